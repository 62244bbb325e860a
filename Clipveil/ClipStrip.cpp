/*
 * Holds the geometry and the arithmetic of a strip on which several ranges of a medium are marked.
 * Ranges live as rectangles in points, while the selected one is edited as fractions of the
 * spindle; fractionAt leads from the first form to the second and trimRect back. An edit takes its
 * bounds from limitsOf and passes through movedLeft or movedRight, and timeRanges and
 * rangesFromTimes translate to and from media time. The neighbour lookup relies on a list sorted
 * by x, which insertSorted maintains.
 */
#include "ClipStrip.h"

#include "CaptureRegion.h"

#include <algorithm>
#include <cmath>

namespace ClipStrip {

QRectF spindleRect(QSizeF view, double padding, double backgroundHeight)
{
    return QRectF(padding, (view.height() - backgroundHeight) / 2, view.width() - 2 * padding, backgroundHeight);
}

QRectF trimRect(const QRectF& spindle, double left, double right, double foregroundHeight)
{
    return QRectF(spindle.x() + left * spindle.width(), spindle.y() + (spindle.height() - foregroundHeight) / 2,
                  (right - left) * spindle.width(), foregroundHeight);
}

double fractionAt(const QRectF& spindle, double x)
{
    // A spindle without width, as in a view narrower than its padding, yields 0 instead of a
    // division by zero.
    return spindle.width() > 0 ? (x - spindle.x()) / spindle.width() : 0.0;
}

namespace {

double handleY(QSizeF image, double viewHeight, long trimButtonPosition)
{
    return trimButtonPosition == 1 ? (viewHeight - image.height()) / 2 : 0.0;
}

} // namespace

QRectF leftButtonRect(bool hasRanges, const QRectF& trim, QSizeF image, double viewHeight, long trimButtonPosition)
{
    if (!hasRanges)
        return {};
    return QRectF(trim.x() - image.width(), handleY(image, viewHeight, trimButtonPosition), image.width(),
                  image.height());
}

QRectF rightButtonRect(bool hasRanges, const QRectF& trim, QSizeF image, double viewHeight, long trimButtonPosition)
{
    if (!hasRanges)
        return {};
    return QRectF(trim.x() + trim.width(), handleY(image, viewHeight, trimButtonPosition), image.width(),
                  image.height());
}

QRectF sliderRect(const QRectF& spindle, double current, QSizeF image, double viewHeight)
{
    const double centre = spindle.x() + current * spindle.width();
    return QRectF(centre - image.width() / 2, viewHeight - image.height(), image.width(), image.height());
}

Limits limitsOf(const std::vector<QRectF>& ranges, std::size_t index, const QRectF& spindle)
{
    Limits limits;
    // kNotFound is the largest index, so having no selection also ends here, with the full 0 to 1.
    if (index >= ranges.size())
        return limits;
    // Only the direct neighbours are looked at, which is enough because the list is sorted. On a
    // spindle at 0 of width 100, a previous range ending at 30 gives a left limit of 0.3.
    if (index > 0)
        limits.left = fractionAt(spindle, ranges[index - 1].x() + ranges[index - 1].width());
    if (index + 1 < ranges.size())
        limits.right = fractionAt(spindle, ranges[index + 1].x());
    return limits;
}

Positions movedLeft(double value, const Positions& positions, const Limits& limits, double minValue)
{
    Positions moved = positions;
    double start = std::max(std::min(value, positions.right), limits.left);
    // The minimum length is applied last. With the stop at 0.5 and a minimum of 0.05, a value of
    // 0.48 gives a start of 0.45.
    if (positions.right - start < minValue)
        start = positions.right - minValue;
    moved.left = start;
    moved.current = start;
    return moved;
}

Positions movedRight(double value, const Positions& positions, const Limits& limits, double minValue)
{
    Positions moved = positions;
    double stop = std::min(std::max(value, positions.left), limits.right);
    // Mirror of movedLeft: with the start at 0.5 and a minimum of 0.05, a value of 0.52 gives a
    // stop of 0.55.
    if (stop - positions.left < minValue)
        stop = positions.left + minValue;
    moved.right = stop;
    moved.current = stop;
    return moved;
}

double clampedCurrent(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

Positions selected(const QRectF& range, const QRectF& spindle, const Positions& positions, const Limits& limits,
                   double minValue)
{
    // The stop has to make room first, because movedLeft never passes it. Going from 0.1..0.2 to a
    // range at 0.6..0.8, the start would otherwise be held at 0.2. The play-head ends on the stop,
    // as the last call sets it.
    Positions moved = movedRight(1.0, positions, limits, minValue);
    moved = movedLeft(fractionAt(spindle, range.x()), moved, limits, minValue);
    return movedRight(moved.left + range.width() / spindle.width(), moved, limits, minValue);
}

std::size_t clipIndexAtPoint(const std::vector<QRectF>& ranges, QPointF point)
{
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        // With two touching ranges, a point on the shared edge belongs to the right one.
        if (CaptureRegion::pointInRect(point, ranges[i]))
            return i;
    }
    return kNotFound;
}

std::optional<QRectF> rangeFromPoint(QPointF point, const QRectF& spindle, double minDuration,
                                     std::optional<double> durationSeconds, double padding,
                                     const std::vector<QRectF>& ranges)
{
    // A medium shorter than the minimum length gets a range of the whole strip, never wider.
    const double width = durationSeconds && *durationSeconds > 0
                             ? std::min(std::max(1.0, minDuration * spindle.width() / *durationSeconds),
                                        spindle.width())
                             : padding;
    // Pulling the left edge back keeps the full width on the spindle. With a spindle at 6 of width
    // 600, a 60 second medium and a 2 second minimum, the width is 20, and a click at 600 starts
    // the range at 586.
    const double left = std::min(std::max(point.x(), spindle.x()), spindle.x() + spindle.width() - width);
    const double right = left + width;
    for (const QRectF& range : ranges) {
        const double rangeRight = range.x() + range.width();
        // The strict comparisons let ranges touch: beside one at 100 to 120, a left edge of 120 is
        // accepted and 119 is refused.
        if ((left > range.x() && left < rangeRight) || (right > range.x() && right < rangeRight))
            return std::nullopt;
    }
    return QRectF(left, spindle.y(), width, spindle.height());
}

std::size_t insertSorted(std::vector<QRectF>& ranges, const QRectF& range)
{
    // The list must be sorted already. A range with the same x as existing ones goes after them.
    const auto at = std::upper_bound(ranges.begin(), ranges.end(), range,
                                     [](const QRectF& a, const QRectF& b) { return a.x() < b.x(); });
    const auto inserted = ranges.insert(at, range);
    // Counted from the iterator insert returns, since the insertion may reallocate and invalidate
    // the earlier one.
    return static_cast<std::size_t>(inserted - ranges.begin());
}

std::vector<ClipTimeRange> timeRanges(const std::vector<QRectF>& ranges, const QRectF& spindle,
                                      const ClipTime& duration)
{
    std::vector<ClipTimeRange> times;
    if (spindle.width() <= 0)
        return times;
    for (const QRectF& range : ranges) {
        // The start is measured from the spindle's left edge, the length is a plain ratio. With
        // 6000 ticks over a spindle at 6 of width 600, a range at 156 of width 60 becomes start
        // 1500 and length 600. Each is rounded to a tick on its own.
        times.push_back({duration.multipliedBy(fractionAt(spindle, range.x())),
                         duration.multipliedBy(range.width() / spindle.width())});
    }
    return times;
}

std::vector<QRectF> rangesFromTimes(const std::vector<ClipTimeRange>& times, const ClipTime& duration,
                                    const QRectF& spindle, double foregroundHeight)
{
    std::vector<QRectF> ranges;
    const double total = duration.seconds();
    // An invalid duration counts as 0 seconds, so it gives an empty list too.
    if (total <= 0)
        return ranges;
    const double y = spindle.y() + (spindle.height() - foregroundHeight) / 2;
    for (const ClipTimeRange& time : times) {
        // Going through seconds lets the times and the duration have different time scales.
        ranges.emplace_back(spindle.x() + time.start.seconds() / total * spindle.width(), y,
                            time.duration.seconds() / total * spindle.width(), foregroundHeight);
    }
    return ranges;
}

std::vector<QRectF> rescaled(const std::vector<QRectF>& ranges, const QRectF& from, const QRectF& to,
                             double foregroundHeight)
{
    std::vector<QRectF> scaled;
    // No proportion can be formed from an empty spindle, so the ranges come back untouched, their
    // y and height included.
    if (from.width() <= 0)
        return ranges;
    const double factor = to.width() / from.width();
    const double y = to.y() + (to.height() - foregroundHeight) / 2;
    // Offsets are scaled from the spindle's edge, not from 0: going from width 200 to 400, both at
    // 6, a range at 56 of width 20 lands at 106 with width 40.
    for (const QRectF& range : ranges)
        scaled.emplace_back(to.x() + (range.x() - from.x()) * factor, y, range.width() * factor, foregroundHeight);
    return scaled;
}

double steppedTicks(double ticks, const ClipTime& duration, bool forward)
{
    // kStepsPerSecond is a double, so fractions of a tick survive: a time scale of 600 steps by
    // 24, one of 90 by 3.6. The ticks must be in the duration's own time scale.
    const double step = duration.timescale / kStepsPerSecond;
    if (forward)
        return std::min(ticks + step, static_cast<double>(duration.value));
    return std::max(ticks - step, 0.0);
}

QRectF bubbleFrame(const QRectF& trim, double pointerX, QSizeF bubble)
{
    // The centre is clamped, not the sides, so the bubble may overhang: over a range from 100 to
    // 200, a 94 wide bubble with the pointer at 300 spans 153 to 247.
    const double centre = std::max(trim.x(), std::min(pointerX, trim.x() + trim.width()));
    return QRectF(centre - bubble.width() / 2, trim.y() + trim.height(), bubble.width(), bubble.height());
}

DrawPlan stretchPlan(QSizeF image, const QRectF& frame)
{
    DrawPlan plan;
    const double imageWidth = image.width();
    const double height = image.height();
    if (imageWidth <= 0 || height <= 0 || frame.width() <= 0)
        return plan;
    // Source and destination have the same size, so a piece is copied without scaling.
    const auto piece = [&](double sourceX, double width, double destX) {
        plan.ops.push_back(DrawOp{DrawSource::Image, QRectF(sourceX, 0, width, height),
                                  QRectF(destX, frame.y(), width, height), 1.0});
    };
    if (frame.width() >= imageWidth) {
        const double half = imageWidth / 2;
        const double x = std::floor(frame.x());
        const double rightEnd = imageWidth - half;
        piece(0, half, x);
        const double sliceSource = std::max(0.0, std::min(half - 1, imageWidth - 2));
        const double sliceWidth = std::min(2.0, imageWidth);
        // With a 10 wide image and a frame at 100 of width 100, slices run from 105 to 195. For
        // other widths the last one may reach under the right end, which is therefore added after
        // them.
        for (double at = x + half; at < frame.x() + frame.width() - rightEnd; at += 2)
            piece(sliceSource, sliceWidth, at);
        piece(half, rightEnd, frame.x() + frame.width() - rightEnd);
        return plan;
    }
    // With a 10 wide image and a frame of 6, columns 0 to 3 and 7 to 10 are used and the middle is
    // left out, so both outer ends stay visible.
    const double half = frame.width() / 2;
    const double rest = frame.width() - half;
    piece(0, half, frame.x());
    piece(imageWidth - rest, rest, frame.x() + half);
    return plan;
}

} // namespace ClipStrip
