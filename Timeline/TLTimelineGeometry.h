#pragma once
// The root timeline view's rules as plain numbers: zoom, time <-> pixel, the view's width, where
// the play-head may stand, what a click on a clip seeks to, how the view scrolls and which clips
// lie in the visible area. Coordinates are the timeline's own (y up); times are seconds.

#include <cstdint>
#include <optional>
#include <vector>

namespace TLTimelineGeometry {

// The zoom ratio when none is stored, and the base pixels per second the program writes on its
// first run (used when the stored base is not a positive number).
inline constexpr double kDefaultZoomRatio = 8.4;
inline constexpr double kFallbackBasePixelsPerSecond = 18.0;
inline constexpr double kMinZoomRatio = 2.0;
inline constexpr double kMaxZoomRatio = 12.0;

// p / 10 + 2 for a zoom slider at p (0..100; held to that range, NaN reads as the default).
double zoomRadioByPercent(double percent);
// (ratio - 2) x 10: where the zoom slider stands for a ratio.
double zoomSlideProgress(double ratio);
// A stored ratio as the view uses it: absent or not a number reads 8.4, others held to 2..12.
double usableZoomRatio(std::optional<double> stored);

// The zoom unit: base / 5, with the fallback base when `base` is not positive.
double minPixelsPerSecond(double basePixelsPerSecond);
// ratio x unit.
double pixelsPerSecond(double basePixelsPerSecond, double ratio);

// x / pps; 0 when pps is not positive.
double pixel2Time(float x, double pixelsPerSecond);
// t x pps in single precision.
float time2Pixel(double time, double pixelsPerSecond);

// The width of the view for content `contentWidth` pixels wide and a visible area
// `visibleWidth` wide: (floor(d / w) + 1) x w, always wider than the content by at most one
// visible width. Nothing for a visible width that is not positive.
std::optional<double> timelineWidth(double contentWidth, double visibleWidth);

// Where the play-head may stand: from the view's left edge to the right end of the video
// lane's last clip (0 with no clip).
float clampSliderX(float x, float viewX, float lastClipRight);

// What a press on the root view reaches. A clip takes the press even under the play-head: the
// hover seek keeps the play-head under the pointer, so it would take every click. Elsewhere the
// play-head keeps its grip where it can be dragged (when hovering does not move it).
enum class PressTarget { None, Ruler, Slider, Lane };
struct PressPlace {
    bool inRuler = false;
    bool inLane = false;
    bool onClip = false; // a clip of that lane lies under the pointer
    bool onSlider = false; // within the play-head's grip
    bool sliderDrags = false; // a drag from the play-head moves it
};
PressTarget pressTarget(const PressPlace& place);

// The time a click on a photo slot seeks to: slot `offset` of an object needing `needCount`
// photos takes its share of the object's time; no offset (or no count) seeks to its start.
double slotSeekTime(double start, double duration, int64_t offset, int64_t needCount);

// How `scrollToMiddle` moves the visible area's left edge for play-head x: nothing when x is
// inside the left half.
std::optional<double> scrollToMiddleX(double x, double visibleX, double visibleWidth);

// An auto-scroll towards x: its direction, target, step per tick and ticks per second. Nothing
// when x lies in the visible area or the area has no width.
struct AutoScroll {
    bool toRight = false;
    float targetX = 0.0f;
    float deltaX = 0.0f;
    int ticksPerSecond = 0;
};
std::optional<AutoScroll> autoScrollTowards(double x, double visibleX, double visibleWidth);
// Whether a running auto-scroll takes another step, with the visible area's left edge and the
// view's right end.
bool autoScrollContinues(const AutoScroll& scroll, double visibleX, double visibleWidth, double viewRight);
// The left edge the next step scrolls to (the last step lands on the target).
double autoScrollStep(const AutoScroll& scroll, double visibleX);

// The effect objects reported as visible, widened by one on each side: `begin` and `end` are
// the objects under the visible area's left and right edges (kNotFound for none) among `count`.
struct IndexRange {
    int64_t begin = 0;
    int64_t end = 0;
};
IndexRange visibleObjectRange(int64_t begin, int64_t end, int64_t count);

// The clips a time span [from, to) touches, for clips in time order that do not overlap:
// [first, last) by binary search over their starts and ends.
struct ClipRange {
    std::size_t first = 0;
    std::size_t last = 0;
};
ClipRange clipsInSpan(const std::vector<double>& starts, const std::vector<double>& ends, double from, double to);

} // namespace TLTimelineGeometry
