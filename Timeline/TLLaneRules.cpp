/*
 * Computes selections, trim zones, slot and tile positions, visible ranges and scroll targets from
 * plain values. The functions keep no state and leave their arguments alone, so the caller has to
 * store what comes back, the Shift anchor included. The click rules check the clicked index
 * against the clip count; the two functions that shift a selection take theirs unchecked.
 */
#include "TLLaneRules.h"

#include <algorithm>
#include <cmath>

namespace TLLaneRules {

namespace {

bool valid(int64_t index, int64_t count)
{
    return index != mv::kNotFound && index >= 0 && index < count;
}

ClickSelection plainClick(const mv::IndexSet& selection, int64_t count, int64_t index)
{
    // Empty space clears the anchor too, so the next Shift-click has no range start.
    if (!valid(index, count))
        return { {}, mv::kNotFound };
    if (selection.contains(index))
        return { selection, index };
    return { mv::IndexSet { index }, index };
}

} // namespace

ClickSelection selectionAfterClick(const mv::IndexSet& selection, int64_t count, int64_t index,
                                   bool command, bool shift, int64_t anchor)
{
    // This only adds: a clip already selected stays selected. Over empty space the selection is
    // kept, but the anchor becomes the index as given.
    if (command) {
        mv::IndexSet added = selection;
        if (valid(index, count))
            added.insert(index);
        return { added, index };
    }
    if (shift) {
        if (!valid(index, count))
            return { selection, anchor };
        if (anchor == mv::kNotFound || anchor < 0 || selection.empty())
            return plainClick(selection, count, index);
        // An anchor past the last clip is held to the lane: anchor 8, index 2 and 5 clips select 2
        // to 4. The anchor itself is returned unchanged, so the next range starts from the same
        // place.
        const int64_t from = std::min(std::min(anchor, index), count - 1);
        const int64_t to = std::min(std::max(anchor, index), count - 1);
        mv::IndexSet range;
        for (int64_t i = from; i <= to; ++i)
            range.insert(i);
        return { range, anchor };
    }
    return plainClick(selection, count, index);
}

mv::IndexSet selectionAfterRemoval(const mv::IndexSet& selection, int64_t index)
{
    // {1, 3, 5} after the removal of 3 becomes {1, 4}.
    mv::IndexSet shifted;
    for (const int64_t s : selection) {
        if (s != index)
            shifted.insert(s > index ? s - 1 : s);
    }
    return shifted;
}

mv::IndexSet selectionAfterInsertion(const mv::IndexSet& selection, int64_t index)
{
    // {1, 3, 5} after an insertion at 3 becomes {1, 4, 6}; the new clip is not selected.
    mv::IndexSet shifted;
    for (const int64_t s : selection)
        shifted.insert(s >= index ? s + 1 : s);
    return shifted;
}

bool inRightTrimZone(const QRectF& clip, QPointF point)
{
    const double right = clip.x() + clip.width();
    return point.x() >= right - 5.0 && point.x() < right + 1.0 && point.y() >= clip.y()
        && point.y() < clip.y() + clip.height();
}

bool inLeftTrimZone(const QRectF& clip, QPointF point)
{
    return point.x() >= clip.x() && point.x() < clip.x() + 5.0;
}

bool showsTimes(double width)
{
    return width > 165.0;
}

QRectF imageRectAtIndex(const QRectF& frame, const QRectF& zone, int64_t imageCount, int64_t offset,
                        bool connectedTransition)
{
    if (imageCount <= 0)
        return QRectF();
    const double half = connectedTransition ? frame.width() / 2.0 : 0.0;
    const double w = frame.width() / static_cast<double>(imageCount);
    QRectF slot(frame.x() + static_cast<double>(offset) * w, zone.y(), w, zone.height());
    // In a frame 20 wide, the first slot shrinks from 10 to 0 at the left edge and the second
    // moves from 10 to 20.
    if (half > 0.0 && imageCount == 2) {
        if (offset > 0)
            slot.translate(half, 0.0);
        slot.setWidth(slot.width() - half);
    }
    return slot;
}

std::vector<Tile> thumbnailTiles(double x, double width, double thumbWidth)
{
    std::vector<Tile> tiles;
    if (thumbWidth <= 0.0)
        return tiles;
    const double n = width / thumbWidth;
    const double x0 = std::floor(x);
    // For x = 10.5, width 100 and thumbnails of 40, copies start at 10, 50 and 90; the last has
    // room for 20.5 and is drawn from 9.75.
    for (int64_t i = 0; static_cast<double>(i) < n + 1.0; ++i) {
        const double at = x0 + static_cast<double>(i) * thumbWidth;
        const double room = x + width - at;
        if (room <= 0.0)
            break;
        if (thumbWidth > room)
            tiles.push_back({ at, (thumbWidth - room) / 2.0, room });
        else
            tiles.push_back({ at, 0.0, thumbWidth });
    }
    return tiles;
}

int64_t firstClipEndingAfter(const std::vector<double>& ends, double time)
{
    // The ends must be sorted. A clip ending exactly at the time is passed over: {2, 5, 9} at 5
    // gives index 2.
    const auto it = std::upper_bound(ends.begin(), ends.end(), time);
    return it == ends.end() ? -1 : static_cast<int64_t>(it - ends.begin());
}

std::pair<int64_t, int64_t> visibleIndexRange(const std::vector<double>& ends, double from, double to)
{
    const int64_t first = firstClipEndingAfter(ends, from);
    int64_t last = firstClipEndingAfter(ends, to);
    if (last == -1 && first != -1)
        last = static_cast<int64_t>(ends.size()) - 1;
    return { first, last };
}

std::optional<double> scrollForInsertingX(double x, double visibleX, double visibleWidth)
{
    if (visibleWidth <= 0.0)
        return std::nullopt;
    // With a visible width of 100 starting at 0, x = 250 lies on the page from 200 to 300, so the
    // answer is 200.
    const double pageEnd = (std::floor(x / visibleWidth) + 1.0) * visibleWidth;
    if (pageEnd <= visibleX + visibleWidth)
        return std::nullopt;
    return pageEnd - visibleWidth;
}

} // namespace TLLaneRules
