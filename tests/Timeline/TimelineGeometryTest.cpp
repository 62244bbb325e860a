/*
 * Checks the arithmetic of the timeline without a widget: zoom, view width, play-head limits,
 * press targets, seek times, scrolling and the range of clips in view. The functions take plain
 * numbers and keep no state between calls, so most tests are tables of inputs and wanted results
 * and can run in any order. The odd inputs matter as much as the usual ones: zero, negative and
 * not-a-number values, an index that was not found, and empty lists.
 */
#include <TLTimelineGeometry.h>

#include <IndexSet.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace G = TLTimelineGeometry;

// The zoom slider's ends and the default, at the base the program writes on its first run.
TEST(TimelineGeometry, ZoomTable)
{
    struct Case {
        double progress;
        double ratio;
        double pixelsPerSecond;
    };
    // The ratio is progress / 10 + 2 and the zoom is base / 5 * ratio: for 37 that is 5.7 and 3.6
    // * 5.7 = 20.52. The way back from the ratio must give the same progress.
    const Case cases[] = {
        { 0.0, 2.0, 7.2 },
        { 37.0, 5.7, 20.52 },
        { 64.0, 8.4, 30.24 },
        { 100.0, 12.0, 43.2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        const double ratio = G::zoomRadioByPercent(c.progress);
        EXPECT_DOUBLE_EQ(ratio, c.ratio);
        EXPECT_NEAR(G::pixelsPerSecond(18.0, ratio), c.pixelsPerSecond, 1e-9);
        EXPECT_NEAR(G::zoomSlideProgress(ratio), c.progress, 1e-9);
    }
    // With nothing stored the ratio is 8.4, the same zoom as slider position 64.
    EXPECT_NEAR(G::pixelsPerSecond(18.0, G::usableZoomRatio(std::nullopt)), 30.24, 1e-9);
}

// A stored ratio or base that would make the zoom 0, negative or not a number.
TEST(TimelineGeometry, ZoomNeverReachesZero)
{
    // Ratios are held between 2 and 12, the slider's two ends. Not-a-number has no nearer end, so
    // it falls back to the default 8.4.
    EXPECT_DOUBLE_EQ(G::usableZoomRatio(0.0), 2.0);
    EXPECT_DOUBLE_EQ(G::usableZoomRatio(-3.0), 2.0);
    EXPECT_DOUBLE_EQ(G::usableZoomRatio(50.0), 12.0);
    EXPECT_DOUBLE_EQ(G::usableZoomRatio(std::numeric_limits<double>::quiet_NaN()), 8.4);
    EXPECT_DOUBLE_EQ(G::zoomRadioByPercent(-10.0), 2.0);
    EXPECT_DOUBLE_EQ(G::zoomRadioByPercent(250.0), 12.0);
    // The smallest zoom is a fifth of the base, 25 / 5 = 5. A base of 0 or less is replaced by the
    // 3.6 that belongs to a base of 18.
    EXPECT_DOUBLE_EQ(G::minPixelsPerSecond(0.0), 3.6);
    EXPECT_DOUBLE_EQ(G::minPixelsPerSecond(-18.0), 3.6);
    EXPECT_DOUBLE_EQ(G::minPixelsPerSecond(25.0), 5.0);
    // A zoom of 0 or less gives time 0 instead of a division by zero or a negative time.
    EXPECT_EQ(G::pixel2Time(100.0f, 0.0), 0.0);
    EXPECT_EQ(G::pixel2Time(100.0f, -2.0), 0.0);
    // The expected value starts from the same float, as 151.2f is not exactly 151.2 and the
    // difference would show in a comparison of doubles.
    EXPECT_DOUBLE_EQ(G::pixel2Time(151.2f, 30.24), static_cast<double>(151.2f) / 30.24);
    EXPECT_FLOAT_EQ(G::time2Pixel(5.0, 30.24), 151.2f);
}

TEST(TimelineGeometry, WidthIsAWholeNumberOfVisibleWidthsBeyondTheContent)
{
    struct Case {
        double content;
        double visible;
        double width;
    };
    // The width is (whole visible widths in the content + 1) * visible: 1201 / 400 holds 3, so 4 *
    // 400 = 1600. An exact fit still gets one more, so the view ends beyond the last clip.
    const Case cases[] = {
        { 0.0, 400.0, 400.0 },    // empty: one visible width
        { 399.0, 400.0, 400.0 },
        { 400.0, 400.0, 800.0 },  // exactly one width: one more
        { 1200.0, 400.0, 1600.0 }, // exactly three: four
        { 1201.0, 400.0, 1600.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(G::timelineWidth(c.content, c.visible), c.width);
    }
    EXPECT_FALSE(G::timelineWidth(500.0, 0.0)) << "a visible area without width leaves the view as it is";
    EXPECT_FALSE(G::timelineWidth(500.0, -1.0));
}

TEST(TimelineGeometry, PlayHeadStaysOnTheContent)
{
    // The arguments are the wanted x and the two ends of the content; when both ends are 0, only 0
    // is left.
    EXPECT_EQ(G::clampSliderX(300.0f, 0.0f, 0.0f), 0.0f) << "an empty video lane keeps the play-head at 0";
    EXPECT_EQ(G::clampSliderX(-20.0f, 0.0f, 500.0f), 0.0f);
    EXPECT_EQ(G::clampSliderX(250.0f, 0.0f, 500.0f), 250.0f);
    EXPECT_EQ(G::clampSliderX(900.0f, 0.0f, 500.0f), 500.0f);
}

// Hovering keeps the play-head under the pointer, so a click on a clip always lands on it too.
TEST(TimelineGeometry, APressOnAClipReachesItsLaneEvenUnderThePlayHead)
{
    using T = G::PressTarget;
    // Going by the row names, the flags of `place` are in order: on the ruler, in a lane, on a
    // clip, on the play-head, and play-head draggable. The ruler wins over the rest, then a clip;
    // the play-head gets a press in empty lane space only when it can be dragged.
    struct Case {
        const char* name;
        G::PressPlace place;
        T target;
    };
    const Case cases[] = {
        { "ruler", { true, false, false, true, true }, T::Ruler },
        { "clip under a hover-moved play-head", { false, true, true, true, false }, T::Lane },
        { "clip under a draggable play-head", { false, true, true, true, true }, T::Lane },
        { "clip", { false, true, true, false, false }, T::Lane },
        { "empty lane space under a hover-moved play-head", { false, true, false, true, false }, T::Lane },
        { "empty lane space on a draggable play-head", { false, true, false, true, true }, T::Slider },
        { "empty lane space", { false, true, false, false, true }, T::Lane },
        { "play-head outside the lanes", { false, false, false, true, false }, T::Slider },
        { "nothing", { false, false, false, false, true }, T::None },
    };
    for (const Case& c : cases)
        EXPECT_EQ(G::pressTarget(c.place), c.target) << c.name;
}

TEST(TimelineGeometry, PhotoSlotSeeksToItsShareOfTheObject)
{
    // 10 + 8 * 2 / 4 = 14. A slot that was not found, or a count of 0 that could not be divided
    // by, gives the object's start.
    EXPECT_DOUBLE_EQ(G::slotSeekTime(10.0, 8.0, 2, 4), 14.0);
    EXPECT_DOUBLE_EQ(G::slotSeekTime(10.0, 8.0, 0, 4), 10.0);
    EXPECT_DOUBLE_EQ(G::slotSeekTime(10.0, 8.0, mv::kNotFound, 4), 10.0);
    EXPECT_DOUBLE_EQ(G::slotSeekTime(10.0, 8.0, 1, 0), 10.0) << "an object that needs no photo";
}

TEST(TimelineGeometry, ScrollToMiddle)
{
    // Visible 1000..1400: the middle is 1200.
    EXPECT_EQ(G::scrollToMiddleX(1300.0, 1000.0, 400.0), 1100.0);
    EXPECT_FALSE(G::scrollToMiddleX(1100.0, 1000.0, 400.0)) << "the left half stays";
    EXPECT_FALSE(G::scrollToMiddleX(1200.0, 1000.0, 400.0));
    EXPECT_EQ(G::scrollToMiddleX(300.0, 1000.0, 400.0), 300.0) << "left of the area: x becomes its left edge";
}

TEST(TimelineGeometry, AutoScroll)
{
    EXPECT_FALSE(G::autoScrollTowards(1200.0, 1000.0, 400.0)) << "inside the visible area";
    EXPECT_FALSE(G::autoScrollTowards(5000.0, 1000.0, 0.0)) << "no visible width";

    // 1.5 visible widths to the right: ten ticks a second, a tenth of the distance each.
    const auto right = G::autoScrollTowards(1600.0, 1000.0, 400.0);
    // 1600 is 600 pixels from the left edge at 1000, so each of the ten ticks moves 60.
    ASSERT_TRUE(right);
    EXPECT_TRUE(right->toRight);
    EXPECT_EQ(right->ticksPerSecond, 10);
    EXPECT_EQ(right->deltaX, 60.0f);
    EXPECT_EQ(right->targetX, 1600.0f);
    double x = 1000.0;
    int ticks = 0;
    // The tick limit ends the test with a failure, not a hang, should the scroll never reach its
    // target.
    while (G::autoScrollContinues(*right, x, 400.0, 10000.0) && ticks < 100) {
        x = G::autoScrollStep(*right, x);
        ++ticks;
    }
    EXPECT_EQ(x, 1600.0) << "the last step lands on the target";
    EXPECT_EQ(ticks, 10);
    // In a view 1400 wide, 1000 + 400 is already the right end, so the scroll stops although its
    // target of 1600 was not reached.
    EXPECT_FALSE(G::autoScrollContinues(*right, 1000.0, 400.0, 1400.0)) << "the view ends at the visible area";

    const auto left = G::autoScrollTowards(300.4, 1000.0, 400.0);
    ASSERT_TRUE(left);
    EXPECT_FALSE(left->toRight);
    EXPECT_EQ(left->ticksPerSecond, 10);
    EXPECT_TRUE(G::autoScrollContinues(*left, 1000.0, 400.0, 10000.0));
    // The target 300.4 becomes the whole pixel 300, and one step covers the full 700 pixels.
    EXPECT_EQ(G::autoScrollStep(*left, 1000.0), 300.0) << "a leftward scroll lands at the first tick";
    EXPECT_FALSE(G::autoScrollContinues(*left, 300.0, 400.0, 10000.0));
}

TEST(TimelineGeometry, VisibleObjectsWidenedByOne)
{
    struct Case {
        int64_t begin, end, count;
        int64_t wantBegin, wantEnd;
    };
    // One object is added on each side and the result is kept within 0 and count - 1: 4 to 9 of 10
    // becomes 3 to 9. An end that was not found counts as the last object, but a begin that was
    // not found stays so and the end is then not widened.
    const Case cases[] = {
        { 3, 5, 10, 2, 6 },
        { 0, 2, 10, 0, 3 },
        { 4, 9, 10, 3, 9 },
        { 4, mv::kNotFound, 10, 3, 9 },   // beyond the last object
        { mv::kNotFound, 2, 10, mv::kNotFound, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.begin);
        const G::IndexRange r = G::visibleObjectRange(c.begin, c.end, c.count);
        EXPECT_EQ(r.begin, c.wantBegin);
        EXPECT_EQ(r.end, c.wantEnd);
    }
}

TEST(TimelineGeometry, ClipsInSpanByBinarySearch)
{
    // Clips at 0-4, 4-6, 6-10, 12-14 (a gap from 10 to 12).
    const std::vector<double> starts { 0, 4, 6, 12 };
    // Starts and ends run in parallel and both ascend, as a binary search needs.
    const std::vector<double> ends { 4, 6, 10, 14 };
    struct Case {
        double from, to;
        std::size_t first, last;
    };
    // The result is half open, `first` included and `last` not. For 5 to 7, clip 1 is the first to
    // end after 5 and clip 3 the first to start at 7 or later, which gives 1 and 3. Equal values
    // mean that no clip is in the span.
    const Case cases[] = {
        { 0, 20, 0, 4 },
        { 4, 6, 1, 2 },     // touching ends do not count
        { 5, 7, 1, 3 },
        { 10.5, 11.5, 3, 3 }, // in the gap: nothing
        { 15, 30, 4, 4 },
        { -5, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const G::ClipRange r = G::clipsInSpan(starts, ends, c.from, c.to);
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.last, c.last);
    }
    // Without clips the range is empty and starts no lookup past the end of the lists.
    EXPECT_EQ(G::clipsInSpan({}, {}, 0, 10).last, 0u);
}

} // namespace
