#pragma once
// The video lane's rules as plain values: the answer a drag gets, where the lane scrolls the
// timeline while something is dragged over it, how far a right-bound scale may go, and which
// photo slots a move of selected photos selects again. Coordinates are the root view's (y up).

#include <IndexSet.h>

#include <QRectF>
#include <Qt>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace TLVideoLaneRules {

// The answer to a drag update: copy for photos and movies, private for an effect, generic for a
// move inside the lane, none for a refusal.
enum class DragOperation : int { None = 0, Copy = 1, Generic = 4, Private = 8 };

// The Qt action a drag event is answered with. Qt knows no private operation: an effect is
// taken as a copy, which every drag source of the program offers.
Qt::DropAction dropAction(DragOperation operation);

// ---- vertical auto-scroll while dragging ------------------------------------------------------

// What the timeline's vertical scroll is measured against.
struct ScrollFrame {
    double rootHeight = 0.0;    // the root view's height
    double visibleHeight = 0.0; // the height of its visible part
    double videoHeight = 0.0;   // the video lane's height
    double titleHeight = 0.0;   // the first title lane's height
};

// Whether a drag of `kind` scrolls up towards the video lane (photos, movies, effects) rather
// than down towards the lanes of its own kind.
bool scrollsUp(int32_t kind);
// Where the visible part's bottom edge goes for a drag of `kind`: the top for what the video
// lane takes, the sound lanes for music, the title lanes for titles.
double scrollTargetY(int32_t kind, const ScrollFrame& frame);
// Whether a drag of `kind` starts a scroll at all: the video lane's kinds, music and titles.
bool startsScroll(int32_t kind);
// The step of each tick, a tenth of the way from the visible bottom `visibleY` to `targetY`;
// nothing when the visible part is already there (or past it) in the scroll's direction.
std::optional<double> scrollStep(bool up, double targetY, double visibleY);
// Whether a running scroll goes on: up while below its target, down while above it.
bool keepsScrolling(bool up, double targetY, double visibleY);

// ---- right-bound scaling -------------------------------------------------------------------------

// An effect object's clip scaled to width `w`: raised to `minWidth`, then lowered to the limit
// that a movie clip sharing its last (first) photo sets, so that the movie keeps its own minimum:
// k x (clip width / k + movie width - minimum), k being the object's photo count.
struct QuartzScale {
    double clipWidth = 0.0;
    int64_t imageCount = 1;
    std::optional<double> nextMovieWidth; // the next clip's width, when it is a movie sharing a photo
    std::optional<double> prevMovieWidth; // the previous clip's, likewise
};
double scaledQuartzWidth(double w, double minWidth, const QuartzScale& scale);

// ---- selecting again after a move of photos ----------------------------------------------------

// One clip as the re-selection walks it.
struct SlotClip {
    int64_t slotCount = 0;      // its photo slot views
    bool sharesPrevious = false; // its first photo is the previous clip's last
    bool oneImage = false;      // a one-photo object
};

struct SlotSelection {
    mv::IndexSet clips;
    std::map<int64_t, mv::IndexSet> offsets;
    friend bool operator==(const SlotSelection&, const SlotSelection&) = default;
};

// The `count` photos that now stand from (index, offset) on, slot by slot through each clip and
// on at offset 0 of the next. A first slot shared with the previous clip was counted there and
// is skipped; a one-photo clip whose only photo is skipped so leaves the selection.
SlotSelection reselectAfterMove(const std::vector<SlotClip>& clips, int64_t index, int64_t offset, int64_t count);

} // namespace TLVideoLaneRules
