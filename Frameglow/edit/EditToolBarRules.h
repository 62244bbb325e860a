#pragma once
// The edit tool bar's rules, as pure functions: what a click on the timeline selects, what the
// selection allows (delete, trim, settings), where the bar's buttons go, and the media-type
// numbers of the tabs.

#include <IndexSet.h>

#include <QRectF>
#include <QSizeF>

#include <cstdint>

// Media-type numbers: the tabs' tags, the media browser's tab index and "currentMediaTypeTag".
enum class MediaTypeTag : int { Image = 0, Sound = 1, Movie = 2, Effect = 3, Title = 4 };
constexpr int kMediaTypeCount = 5;
bool isMediaTypeTag(int64_t tag);

// What the selection rules need to know of the video track's effect objects.
class SelectionFacts {
public:
    virtual ~SelectionFacts() = default;
    virtual int64_t count() const = 0;
    virtual bool isMovie(int64_t index) const = 0;
    // A one-photo effect that is not "None".
    virtual bool isMotion(int64_t index) const = 0;
    virtual bool isNoneEffect(int64_t index) const = 0;
    virtual int64_t needImageCount(int64_t index) const = 0;
    virtual bool sharesPrev(int64_t index) const = 0;
    virtual bool sharesNext(int64_t index) const = 0;
};

enum class SelectionTrack { Video, Sound, Title };

// What a selected item is, for the abilities.
enum class SelectedKind { None, Movie, Motion, NoneEffect, Effect, PhotoCell, Sound, Title };

struct EditSelection {
    SelectionTrack track = SelectionTrack::Video;
    int64_t trackIndex = 0;
    int64_t index = mv::kNotFound;
    int64_t offset = mv::kNotFound;
    SelectedKind kind = SelectedKind::None;
    bool operator==(const EditSelection&) const = default;
};

// A mouse-down at item `index`, photo `offset` of a track: a photo shared with a motion beside
// it selects that motion; another photo of an effect selects the photo cell.
EditSelection selectionAt(SelectionTrack track, int64_t trackIndex, int64_t index, int64_t offset,
                          const SelectionFacts& video);

struct EditAbilities {
    bool deleteAble = false;
    bool trimAble = false;
    bool settingAble = false;
    bool operator==(const EditAbilities&) const = default;
};
EditAbilities abilitiesOf(const EditSelection& selection);

// Where the zoom slider (0..100) goes when a zoom button at one of its ends is pressed: a tenth
// of its range toward that end, held to the range.
double zoomStepProgress(double progress, bool zoomIn);

// The edit buttons' places (y-up, in the bar), each as large as its own image and centred in the
// bar's height: play and stop either side of the player's centre line, full screen at the
// player's right, then trim 55 after the timeline zoom-in button, settings, delete and record.
struct EditBarImages {
    QSizeF play, stop, fullScreen, trim, setting, deleteButton, record;
};
struct EditBarLayout {
    QRectF play, stop, fullScreen, trim, setting, deleteButton, record;
};
EditBarLayout editBarLayout(double barHeight, const QRectF& playerFrame, double zoomInRightEdge,
                            const EditBarImages& images);

// The top bar: the five tabs' frames by media-type number, and the build menu button's frame.
QRectF topBarTabFrame(MediaTypeTag tag);
QRectF topBarBuildButtonFrame(double barWidth, double barHeight, double firstItemImageWidth);
