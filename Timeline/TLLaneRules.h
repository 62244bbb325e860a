#pragma once
// The lanes' and clip views' rules as plain values: what a click selects, where the trim zones
// of a clip lie, where an effect object's photo slots go and when a clip shows its times.
// Coordinates are the root view's (y up); indexes are clip indexes, mv::kNotFound for none.

#include <IndexSet.h>

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace TLLaneRules {

struct ClickSelection {
    mv::IndexSet selection;
    int64_t anchor = mv::kNotFound; // where the next Shift-click's range starts
};

// The selection after a click on `index` of a lane with `count` clips. Command adds the clip
// (Command wins over Shift). Shift over a clip selects the range from the anchor to it, held to
// the lane's clips, in place of a non-empty selection; with an empty selection, or with no
// anchor, it acts like a plain click. A plain click keeps a selection that holds the clip (a
// group can be dragged), else selects the clip alone; over empty space it clears the selection.
ClickSelection selectionAfterClick(const mv::IndexSet& selection, int64_t count, int64_t index,
                                   bool command, bool shift, int64_t anchor);

// The selection after the clip `index` left the list: later indexes move down by one.
mv::IndexSet selectionAfterRemoval(const mv::IndexSet& selection, int64_t index);
// The selection after a clip came in at `index`: indexes from there on move up by one.
mv::IndexSet selectionAfterInsertion(const mv::IndexSet& selection, int64_t index);

// The right trim zone: from 5 points left of the right edge, 6 points wide, the clip's height.
bool inRightTrimZone(const QRectF& clip, QPointF point);
// The left trim zone: from the left edge 5 points to the right, at any height.
bool inLeftTrimZone(const QRectF& clip, QPointF point);

// The first clip, of clips ending at the sorted times `ends`, that ends after `time`; -1 when
// none does.
int64_t firstClipEndingAfter(const std::vector<double>& ends, double time);
// The first and last clip of the visible times [from, to]: the first clips ending after each
// time, the last clip standing in for the end when no clip ends after it; (-1, -1) when the
// lane is empty or every clip ends before `from`.
std::pair<int64_t, int64_t> visibleIndexRange(const std::vector<double>& ends, double from, double to);

// Where the visible area's left edge goes so that a clip inserted at `x` can be seen: the
// visible area moves to the page (of the visible width) that holds x when that page ends right
// of it; nothing otherwise.
std::optional<double> scrollForInsertingX(double x, double visibleX, double visibleWidth);

// A clip view shows its start and end times only when it is wider than 165 points.
bool showsTimes(double width);

// Where the photo slot `offset` of an effect object consuming `imageCount` photos lies: its
// frame split into equal parts across the slot zone. When the transition is drawn connected to
// its photos (`connectedTransition`) and consumes two, both slots lose half the frame's width
// and the second moves right by it: they have no width of their own.
QRectF imageRectAtIndex(const QRectF& frame, const QRectF& zone, int64_t imageCount, int64_t offset,
                        bool connectedTransition);

// A thumbnail `thumbWidth` wide laid side by side across [x, x + width) from floor(x): each
// copy at `x` drawn from `sourceX` for `width`; the last one cut to its central part.
struct Tile {
    double x = 0.0;
    double sourceX = 0.0;
    double width = 0.0;
    friend bool operator==(const Tile&, const Tile&) = default;
};
std::vector<Tile> thumbnailTiles(double x, double width, double thumbWidth);

} // namespace TLLaneRules
