#pragma once
// The rules of the multi-clip range strip, in the strip's y-up coordinates: where the usable strip
// (the spindle), the selected range and its handles lie, how the handles move within the
// neighbours' edges and the minimum length, where a double click adds a range, and the conversion
// between ranges in points and time ranges of the medium. Positions are fractions 0..1 of the
// spindle's width.

#include "ClipTime.h"

#include <DrawPlan.h>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace ClipStrip {

inline constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();
inline constexpr double kDefaultPadding = 6;
inline constexpr double kDefaultMinDuration = 2.0;
// The bubble arrows step by a 25th of a second.
inline constexpr double kStepsPerSecond = 25;

// The usable strip: `padding` in from each side, the background's height, centred vertically.
QRectF spindleRect(QSizeF view, double padding, double backgroundHeight);
// The selected range as drawn: from `left` to `right` over the spindle, the foreground's height,
// centred on the spindle.
QRectF trimRect(const QRectF& spindle, double left, double right, double foregroundHeight);
// The fraction of the spindle at x (not clamped).
double fractionAt(const QRectF& spindle, double x);

// The handles stand just outside the selected range, each of its image's size: centred
// vertically in the view when `trimButtonPosition` is 1, else at the bottom. No ranges: nothing.
QRectF leftButtonRect(bool hasRanges, const QRectF& trim, QSizeF image, double viewHeight, long trimButtonPosition);
QRectF rightButtonRect(bool hasRanges, const QRectF& trim, QSizeF image, double viewHeight, long trimButtonPosition);
// The play-head: centred on its position over the spindle, its top at the view's top.
QRectF sliderRect(const QRectF& spindle, double current, QSizeF image, double viewHeight);

// How far the selected range's start and stop may move: the neighbours' edges, or the strip's ends.
struct Limits {
    double left = 0;
    double right = 1;
    friend bool operator==(const Limits&, const Limits&) = default;
};
Limits limitsOf(const std::vector<QRectF>& ranges, std::size_t index, const QRectF& spindle);

struct Positions {
    double left = 0;
    double right = 1;
    double current = 0;
    friend bool operator==(const Positions&, const Positions&) = default;
};
// The start moved towards `value`: not past the stop, not before the left limit, and lowered to
// keep the minimum length. The play-head follows it.
Positions movedLeft(double value, const Positions& positions, const Limits& limits, double minValue);
// The stop moved towards `value`: not before the start, not past the right limit, and raised to
// keep the minimum length. The play-head follows it.
Positions movedRight(double value, const Positions& positions, const Limits& limits, double minValue);
double clampedCurrent(double value);
// The positions after selecting `range`: the stop first to the strip's end, then the start to the
// range's left edge and the stop to its right edge.
Positions selected(const QRectF& range, const QRectF& spindle, const Positions& positions, const Limits& limits,
                   double minValue);

// The first range under the point, or kNotFound.
std::size_t clipIndexAtPoint(const std::vector<QRectF>& ranges, QPointF point);
// The range a double click at `point` adds: the minimum length (at least 1 point; the padding
// when the length of the medium is not known), its left edge at the click but kept on the
// spindle, the spindle's height. Nothing when an edge would fall inside an existing range.
std::optional<QRectF> rangeFromPoint(QPointF point, const QRectF& spindle, double minDuration,
                                     std::optional<double> durationSeconds, double padding,
                                     const std::vector<QRectF>& ranges);
// Adds the range, keeps the list sorted by x and answers the range's index.
std::size_t insertSorted(std::vector<QRectF>& ranges, const QRectF& range);

// The time ranges of the medium that the ranges stand for, in list order.
std::vector<ClipTimeRange> timeRanges(const std::vector<QRectF>& ranges, const QRectF& spindle,
                                      const ClipTime& duration);
// The ranges in points of time ranges, centred on the spindle at the foreground's height.
std::vector<QRectF> rangesFromTimes(const std::vector<ClipTimeRange>& times, const ClipTime& duration,
                                    const QRectF& spindle, double foregroundHeight);
// The ranges carried from one spindle to another, x and width in proportion.
std::vector<QRectF> rescaled(const std::vector<QRectF>& ranges, const QRectF& from, const QRectF& to,
                             double foregroundHeight);

// A bubble arrow's step from `ticks` (of the medium's time scale): one 25th of a second back
// (`forward` false) or on, kept between 0 and the duration.
double steppedTicks(double ticks, const ClipTime& duration, bool forward);
// The time bubble: on top of the selected range, centred at the pointer but kept within the
// range's ends.
QRectF bubbleFrame(const QRectF& trim, double pointerX, QSizeF bubble);

// An image stretched over a frame at the image's height: wide enough, its left half, 2-point
// slices of its centre, its right end; narrower, the frame's left half from the image's left and
// the rest from its right end.
DrawPlan stretchPlan(QSizeF image, const QRectF& frame);

} // namespace ClipStrip
