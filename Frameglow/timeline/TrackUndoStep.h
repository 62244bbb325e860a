#pragma once
// The undo step that gives a whole track back: it keeps a copy of the track as it was and, when
// undone, first registers its own reverse with a fresh copy of the live track (so redo works the
// same way), then lets the live track take over the saved copy's items. The views rebuild from
// the track's removal and insertion reports, gathered into one edit.
//
// Used wherever an edit changes a track in ways no smaller step can give back exactly: deletions,
// moves, trims that push neighbours, themes, imports.

#include <KDSlideshow.h>
#include <UndoManager.h>
#include <functional>

class TrackUndoStep {
public:
    struct Context {
        mv::UndoManager* undoManager = nullptr;
        // The object the steps are registered with (removing its actions drops them).
        mv::UndoManager::Target target = nullptr;
        KDSlideshowPtr slideshow;
        // Runs after each restore; the undo manager tells whether it undid or redid.
        std::function<void()> restored;
    };

    TrackUndoStep() = delete;

    // The live track a saved copy stands for: the video track for a video track, the sound or
    // title track at `trackIndex` for a sound or title track; nothing otherwise.
    static KDTrackPtr liveTrack(const KDSlideshow& slideshow, const KDTrack& saved, int64_t trackIndex);

    // Registers a step holding a copy of `live` as it is now.
    static void registerCopyOf(const Context& context, const KDTrack& live, int64_t trackIndex);
    // Registers a step holding `saved`, a copy made earlier (before the edit).
    static void registerSaved(const Context& context, KDTrackPtr saved, int64_t trackIndex);

private:
    static void restore(const Context& context, const KDTrackPtr& saved, int64_t trackIndex);
};
