/*
 * Stateless arithmetic for the timeline's zoom, time, scroll and hit rules; callers pass the
 * current visible area and zoom base on each call. Bad input such as a missing ratio, a NaN or a
 * zero width falls back to a default, to 0 or to no value. An auto-scroll is planned once by
 * autoScrollTowards, and its result is what autoScrollContinues and autoScrollStep take for each
 * tick.
 */
#include "TLTimelineGeometry.h"

#include <IndexSet.h>

#include <algorithm>
#include <cmath>

namespace TLTimelineGeometry {

double zoomRadioByPercent(double percent)
{
    // std::clamp would let a NaN through, so it is caught first. Progress 64 gives 64 / 10 + 2 =
    // 8.4.
    if (std::isnan(percent))
        return kDefaultZoomRatio;
    return std::clamp(percent, 0.0, 100.0) / 10.0 + 2.0;
}

double zoomSlideProgress(double ratio)
{
    // The result is not clamped: a ratio outside 2..12 gives a progress outside 0..100.
    return (ratio - 2.0) * 10.0;
}

double usableZoomRatio(std::optional<double> stored)
{
    if (!stored || !std::isfinite(*stored))
        return kDefaultZoomRatio;
    return std::clamp(*stored, kMinZoomRatio, kMaxZoomRatio);
}

double minPixelsPerSecond(double basePixelsPerSecond)
{
    const double base = std::isfinite(basePixelsPerSecond) && basePixelsPerSecond > 0.0
        ? basePixelsPerSecond
        : kFallbackBasePixelsPerSecond;
    // The fallback base 18 gives a unit of 3.6, so ratio 8.4 shows 30.24 pixels per second.
    return base / 5.0;
}

double pixelsPerSecond(double basePixelsPerSecond, double ratio)
{
    return ratio * minPixelsPerSecond(basePixelsPerSecond);
}

double pixel2Time(float x, double pixelsPerSecond)
{
    return pixelsPerSecond > 0.0 ? static_cast<double>(x) / pixelsPerSecond : 0.0;
}

float time2Pixel(double time, double pixelsPerSecond)
{
    return static_cast<float>(time * pixelsPerSecond);
}

std::optional<double> timelineWidth(double contentWidth, double visibleWidth)
{
    // Written as a negation so that a NaN width is refused too.
    if (!(visibleWidth > 0.0))
        return std::nullopt;
    // Content 250 in a 100 wide area gives 300; content of exactly 200 also gives 300, so room
    // always remains after the end.
    return std::trunc(std::floor(std::max(0.0, contentWidth) / visibleWidth) + 1.0) * visibleWidth;
}

float clampSliderX(float x, float viewX, float lastClipRight)
{
    // The right limit is applied last and wins when the last clip ends left of viewX.
    return std::min(std::max(x, viewX), lastClipRight);
}

PressTarget pressTarget(const PressPlace& place)
{
    if (place.inRuler)
        return PressTarget::Ruler;
    if (place.inLane && place.onClip)
        return PressTarget::Lane;
    if (place.onSlider && (place.sliderDrags || !place.inLane))
        return PressTarget::Slider;
    return place.inLane ? PressTarget::Lane : PressTarget::None;
}

double slotSeekTime(double start, double duration, int64_t offset, int64_t needCount)
{
    if (offset == mv::kNotFound || needCount <= 0)
        return start;
    // Slot 1 of 3 in an object at 10 s lasting 6 s seeks to 12 s.
    return start + static_cast<double>(offset) / static_cast<double>(needCount) * duration;
}

std::optional<double> scrollToMiddleX(double x, double visibleX, double visibleWidth)
{
    // With x 700 in an area at 100, 800 wide, d is 200 and the new left edge 300, which centres x.
    const double d = x - visibleX - visibleWidth / 2.0;
    if (d > 0.0)
        return visibleX + d;
    if (x < visibleX)
        return x;
    return std::nullopt;
}

std::optional<AutoScroll> autoScrollTowards(double x, double visibleX, double visibleWidth)
{
    if (!(visibleWidth > 0.0))
        return std::nullopt;
    if (visibleX <= x && x < visibleX + visibleWidth)
        return std::nullopt;
    AutoScroll scroll;
    scroll.toRight = x >= visibleX + visibleWidth;
    scroll.targetX = static_cast<float>(std::trunc(x));
    // Farther targets tick faster: 2500 pixels away with a width of 1000 gives 3 * 5 = 15 ticks
    // per second, each of 166 pixels. The speed is at least 5, so the division below is defined.
    const double speed = std::trunc(std::abs(x - visibleX) / visibleWidth + 1.0) * 5.0;
    scroll.ticksPerSecond = static_cast<int>(speed);
    scroll.deltaX = static_cast<float>(std::trunc((x - visibleX) / speed));
    return scroll;
}

bool autoScrollContinues(const AutoScroll& scroll, double visibleX, double visibleWidth, double viewRight)
{
    // A target near the end may never become the left edge, so reaching viewRight also stops the
    // scroll.
    if (scroll.toRight)
        return scroll.targetX > visibleX && visibleX + visibleWidth < viewRight;
    return visibleX > scroll.targetX;
}

double autoScrollStep(const AutoScroll& scroll, double visibleX)
{
    const double next = visibleX + scroll.deltaX;
    if (scroll.targetX < next + scroll.deltaX)
        return scroll.targetX;
    return next;
}

IndexRange visibleObjectRange(int64_t begin, int64_t end, int64_t count)
{
    if (begin == mv::kNotFound)
        return { mv::kNotFound, end };
    // No object under the right edge means everything up to the last one counts.
    if (end == mv::kNotFound)
        end = count - 1;
    begin = begin > 0 ? begin - 1 : 0;
    end = std::min(end + 1, count - 1);
    return { begin, end };
}

ClipRange clipsInSpan(const std::vector<double>& starts, const std::vector<double>& ends, double from, double to)
{
    // The first clip that ends after `from`, and the first that starts at or after `to`.
    const auto first = std::upper_bound(ends.begin(), ends.end(), from) - ends.begin();
    // Touching ends do not count: with clips 0-5, 5-10 and 10-15, the span 5 to 10 gives [1, 2).
    const auto last = std::lower_bound(starts.begin(), starts.end(), to) - starts.begin();
    const auto f = static_cast<std::size_t>(first);
    // A reversed span would put last before first; it becomes an empty range instead.
    return { f, std::max(f, static_cast<std::size_t>(last)) };
}

} // namespace TLTimelineGeometry
