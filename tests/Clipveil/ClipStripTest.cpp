/*
 * Checks the arithmetic behind a strip of trimmed clips. Positions are fractions from 0 to 1 along
 * the spindle, clips are rectangles on it, and times are ticks with a time scale; the functions
 * turn one into another and keep clips from overlapping. They take plain values, so the expected
 * numbers can be worked out by hand.
 */
#include "ClipStrip.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

using namespace ClipStrip;

TEST(ClipStripTest, HandlesStayBetweenTheNeighboursAndKeepTheMinimumLength)
{
    const Limits limits{0.2, 0.8};
    const Positions start{0.3, 0.6, 0.0};
    struct Case {
        const char* what;
        bool left;
        double value;
        Positions moved;
    };
    // The minimum length is 0.1. A start dragged to 0.9 stops at 0.6 - 0.1 = 0.5; a stop dragged
    // to 0.1 stops at 0.3 + 0.1 = 0.4. The current position follows the handle that moved.
    const Case cases[] = {
        {"start inside", true, 0.4, {0.4, 0.6, 0.4}},
        {"start past the stop", true, 0.9, {0.5, 0.6, 0.5}},
        {"start into the left neighbour", true, 0.1, {0.2, 0.6, 0.2}},
        {"stop into the right neighbour", false, 0.95, {0.3, 0.8, 0.8}},
        {"stop before the start", false, 0.1, {0.3, 0.4, 0.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Positions moved = c.left ? movedLeft(c.value, start, limits, 0.1) : movedRight(c.value, start, limits, 0.1);
        EXPECT_NEAR(moved.left, c.moved.left, 1e-9);
        EXPECT_NEAR(moved.right, c.moved.right, 1e-9);
        EXPECT_NEAR(moved.current, c.moved.current, 1e-9);
    }
    EXPECT_EQ(clampedCurrent(-0.5), 0.0);
    EXPECT_EQ(clampedCurrent(1.5), 1.0);
}

TEST(ClipStripTest, LimitsAreTheNeighboursEdgesOrTheEnds)
{
    const QRectF spindle(0, 0, 200, 10);
    const std::vector<QRectF> ranges{{20, 0, 20, 10}, {60, 0, 30, 10}, {150, 0, 20, 10}};
    EXPECT_EQ(limitsOf(ranges, 0, spindle), (Limits{0, 0.3}));
    // The left neighbour ends at 40 and the right one begins at 150 on a spindle of 200, giving
    // 0.2 and 0.75.
    EXPECT_EQ(limitsOf(ranges, 1, spindle), (Limits{0.2, 0.75}));
    EXPECT_EQ(limitsOf(ranges, 2, spindle), (Limits{0.45, 1}));
    EXPECT_EQ(limitsOf(ranges, kNotFound, spindle), (Limits{0, 1}));
}

TEST(ClipStripTest, DoubleClickRangesHaveTheMinimumLengthOnTheSpindleAndNeverOverlapAnEdge)
{
    const QRectF spindle(10, 0, 300, 20);
    const std::vector<QRectF> ranges{{100, 0, 10, 20}};
    struct Case {
        const char* what;
        double x;
        std::optional<double> duration;
        std::optional<QRectF> range;
    };
    // A minimum length of 2 in a medium of 60 takes 2 / 60 of 300 points, so 10. At 305 the range
    // moves back to 300 to end at 310; at 95 it would reach 105 and overlap the clip at 100. With
    // length 6000 the share is 0.1 points, raised to 1.
    const Case cases[] = {
        {"plain", 50, 60.0, QRectF(50, 0, 10, 20)},
        {"near the right end: flush with it", 305, 60.0, QRectF(300, 0, 10, 20)},
        {"left of the spindle", 5, 60.0, QRectF(10, 0, 10, 20)},
        {"right edge inside a range", 95, 60.0, std::nullopt},
        {"touching a range's right edge", 110, 60.0, QRectF(110, 0, 10, 20)},
        {"length unknown: the padding", 50, std::nullopt, QRectF(50, 0, 6, 20)},
        {"a long medium: at least a point", 50, 6000.0, QRectF(50, 0, 1, 20)},
        // A medium shorter than the minimum length: the range is the whole strip, not wider.
        {"a medium shorter than the minimum", 50, 0.5, QRectF(10, 0, 300, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rangeFromPoint({c.x, 10}, spindle, 2.0, c.duration, 6, ranges),
                  c.range);
    }
    std::vector<QRectF> sorted{{20, 0, 5, 5}, {200, 0, 5, 5}};
    EXPECT_EQ(insertSorted(sorted, {100, 0, 5, 5}), 1u);
    EXPECT_EQ(sorted[1].x(), 100);
    // The right edge lies outside a clip: the one at 100 is 5 wide, so 104.9 hits it and 105 does
    // not.
    EXPECT_EQ(clipIndexAtPoint(sorted, {104.9, 0}), 1u);
    EXPECT_EQ(clipIndexAtPoint(sorted, {105, 0}), kNotFound);
}

TEST(ClipStripTest, RangesAndTimeRangesConvertBothWays)
{
    const QRectF spindle(10, 0, 300, 20);
    const ClipTime duration{36000, 600};
    const std::vector<QRectF> ranges{{10, 0, 30, 20}, {160, 0, 60, 20}};
    const std::vector<ClipTimeRange> times = timeRanges(ranges, spindle, duration);
    ASSERT_EQ(times.size(), 2u);
    // 36000 ticks over 300 points make 120 ticks a point: 30 points are 3600 ticks, and a start
    // 150 points from the spindle's left edge is 18000.
    EXPECT_EQ(times[0], (ClipTimeRange{{0, 600}, {3600, 600}}));
    EXPECT_EQ(times[1], (ClipTimeRange{{18000, 600}, {7200, 600}}));
    EXPECT_EQ(rangesFromTimes(times, duration, spindle, 10), (std::vector<QRectF>{{10, 5, 30, 10}, {160, 5, 60, 10}}));
    EXPECT_TRUE(rangesFromTimes(times, ClipTime{}, spindle, 10).empty());
    // A wider strip carries the ranges along in proportion.
    EXPECT_EQ(rescaled(ranges, spindle, QRectF(10, 0, 600, 20), 10),
              (std::vector<QRectF>{{10, 5, 60, 10}, {310, 5, 120, 10}}));
}

TEST(ClipStripTest, BubbleStepsByATwentyFifthOfASecondWithinTheMedium)
{
    const ClipTime duration{6000, 100};
    // At 100 ticks a second a step is 4 ticks. 5998 would reach 6002 and stops at the end; 2 would
    // reach -2 and stops at 0.
    EXPECT_EQ(steppedTicks(100, duration, true), 104);
    EXPECT_EQ(steppedTicks(5998, duration, true), 6000);
    EXPECT_EQ(steppedTicks(6000, duration, true), 6000);
    EXPECT_EQ(steppedTicks(2, duration, false), 0);
    // A time scale of whole seconds still steps.
    EXPECT_DOUBLE_EQ(steppedTicks(10, ClipTime{60, 1}, true), 10.04);

    const QRectF trim(100, 5, 50, 10);
    // The bubble is centred on the position, 120 - 47 = 73. The position is first held within the
    // trim, 100 to 150, so 300 gives 150 - 47 = 103.
    EXPECT_EQ(bubbleFrame(trim, 120, {94, 30}), QRectF(73, 15, 94, 30));
    EXPECT_EQ(bubbleFrame(trim, 300, {94, 30}), QRectF(103, 15, 94, 30));
    EXPECT_EQ(bubbleFrame(trim, 0, {94, 30}), QRectF(53, 15, 94, 30));
}

TEST(ClipStripTest, GeometryOfSpindleRangeHandlesAndPlayHead)
{
    const QRectF spindle = spindleRect({320, 30}, 6, 10);
    // Padding of 6 on both sides leaves 308 of 320. A quarter of that is 77, so the trim below
    // starts at 6 + 77 = 83.
    EXPECT_EQ(spindle, QRectF(6, 10, 308, 10));
    const QRectF trim = trimRect(spindle, 0.25, 0.5, 6);
    EXPECT_EQ(trim, QRectF(83, 12, 77, 6));
    EXPECT_EQ(leftButtonRect(true, trim, {6, 20}, 30, 1), QRectF(77, 5, 6, 20));
    EXPECT_EQ(rightButtonRect(true, trim, {6, 20}, 30, 0), QRectF(160, 0, 6, 20));
    EXPECT_EQ(leftButtonRect(false, trim, {6, 20}, 30, 1), QRectF());
    EXPECT_EQ(sliderRect(spindle, 0.5, {4, 12}, 30), QRectF(158, 18, 4, 12));
}

TEST(ClipStripTest, StretchingKeepsTheEndsAndRepeatsTheCentre)
{
    // The left end is placed at the whole position 3 and reaches 8. Five tiles of 2 would end at
    // 18, short of the right end at 18.5, so a sixth runs on to 20. The right end comes last and
    // covers that surplus, so the order of the operations matters.
    const DrawPlan wide = stretchPlan({10, 4}, QRectF(3.5, 0, 20, 4));
    ASSERT_EQ(wide.ops.size(), 8u);
    EXPECT_EQ(wide.ops.front().source, QRectF(0, 0, 5, 4));
    EXPECT_EQ(wide.ops.front().dest, QRectF(3, 0, 5, 4));
    for (std::size_t i = 1; i < 7; ++i) {
        EXPECT_EQ(wide.ops[i].source, QRectF(4, 0, 2, 4));
        EXPECT_EQ(wide.ops[i].dest, QRectF(8 + 2 * (i - 1), 0, 2, 4));
    }
    EXPECT_EQ(wide.ops.back().source, QRectF(5, 0, 5, 4));
    EXPECT_EQ(wide.ops.back().dest, QRectF(18.5, 0, 5, 4));

    // A width of 6 has no room for two halves of 5, so the outer 3 points of both ends are used
    // and the centre is left out.
    const DrawPlan narrow = stretchPlan({10, 4}, QRectF(0, 0, 6, 4));
    ASSERT_EQ(narrow.ops.size(), 2u);
    EXPECT_EQ(narrow.ops[0].source, QRectF(0, 0, 3, 4));
    EXPECT_EQ(narrow.ops[0].dest, QRectF(0, 0, 3, 4));
    EXPECT_EQ(narrow.ops[1].source, QRectF(7, 0, 3, 4));
    EXPECT_EQ(narrow.ops[1].dest, QRectF(3, 0, 3, 4));
}

} // namespace
