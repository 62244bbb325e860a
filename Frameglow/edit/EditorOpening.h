#pragma once
// Which editor a command of the edit tool bar or a menu of the timeline opens, as pure functions:
// the trim and settings buttons (by the selection), the photo pop-up menu and the effect pop-up
// menu. The plain bar and the edition's bar choose differently; the edition's bar, the one the
// main window uses, edits a photo shared with a motion next to it as that motion.

#include "EditToolBarRules.h"

#include <cstdint>

// What the choice needs to know of the video track's effect objects beyond the selection rules.
class EditorFacts : public SelectionFacts {
public:
    virtual bool isKenburns(int64_t index) const = 0;
    // Whether photo `cell` of object `index` has a crop rectangle.
    virtual bool isCroped(int64_t index, int64_t cell) const = 0;
};

enum class ToolBarForm { Base, Edition };

enum class EditorKind { None, MovieTrim, MusicTrim, Title, KenBurns, Crop, Fit };

// An editor to open: for a movie, Ken Burns, crop or fit, effect object `index` of the video
// track and its photo `offset`; for a sound clip or a title, item `index` of sound or title track
// `trackIndex`. `kenBurnsOffered` tells crop and fit whether they may switch to Ken Burns.
struct EditorRequest {
    EditorKind kind = EditorKind::None;
    int64_t index = 0;
    int64_t offset = 0;
    bool kenBurnsOffered = false;
    int64_t trackIndex = 0;
    bool operator==(const EditorRequest&) const = default;
};

// The trim button: a movie or sound clip is trimmed, a photo cell cropped (the edition's bar
// fits a photo that has no crop rectangle).
EditorRequest trimRequest(ToolBarForm form, const EditSelection& selection, const EditorFacts& video);
// The settings button: the Ken Burns motion and titles (the edition's bar crops or fits the other
// motions, with Ken Burns offered).
EditorRequest settingRequest(ToolBarForm form, const EditSelection& selection, const EditorFacts& video);
// The pop-up menu of photo `offset` of effect object `index`.
EditorRequest photoMenuRequest(ToolBarForm form, int64_t index, int64_t offset, const EditorFacts& video);
// The pop-up menu of effect object `index`: Ken Burns, or crop or fit of "None" with Ken Burns
// offered; nothing for the other effects.
EditorRequest effectMenuRequest(int64_t index, const EditorFacts& video);
