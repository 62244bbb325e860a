/*
 * Checks the arithmetic and selection rules of the video lane as plain functions, without a view
 * or a storyboard. The cases cover where a drag scrolls the timeline and by how much at a time,
 * how wide an effect may be scaled, and which photos are selected after a move. Each table row
 * holds the inputs and the result worked out by hand.
 */
#include <TLMediaType.h>
#include <TLVideoLaneRules.h>

#include <gtest/gtest.h>

namespace {

using namespace TLVideoLaneRules;

TEST(VideoLaneRules, DragsScrollTowardsTheLanesOfTheirKind)
{
    // A root view 900 high showing 300 of it; a video lane 120 high, a title lane 40 high.
    const ScrollFrame frame { 900.0, 300.0, 120.0, 40.0 };
    struct Case {
        const char* name;
        int32_t kind;
        bool starts;
        bool up;
        double target;
    };
    const Case cases[] = {
        { "photos go up to the video lane", TLMediaTypeImage, true, true, 600.0 },
        { "movies likewise", TLMediaTypeVideo, true, true, 600.0 },
        { "effects likewise", TLMediaTypeEffect, true, true, 600.0 },
        { "music goes down below the video lane", TLMediaTypeMusic, true, false, 480.0 },
        { "titles go down to the title lanes", TLMediaTypeSubtitle, true, false, 40.0 },
        { "anything else stays", TLMediaTypeNone, false, true, 600.0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startsScroll(c.kind), c.starts) << c.name;
        // The direction and target of a kind that does not scroll are never checked; the values in
        // its row are fillers.
        if (!c.starts)
            continue;
        EXPECT_EQ(scrollsUp(c.kind), c.up) << c.name;
        EXPECT_DOUBLE_EQ(scrollTargetY(c.kind, frame), c.target) << c.name;
    }
}

TEST(VideoLaneRules, AScrollStepsATenthOfTheWayAndStopsAtItsTarget)
{
    // The arguments are direction, target and current position: (600 - 100) / 10 = 50, and
    // downwards (40 - 440) / 10 = -40. At or past the target there is no step, which ends the
    // scroll.
    EXPECT_EQ(scrollStep(true, 600.0, 100.0), std::optional<double>(50.0));
    EXPECT_EQ(scrollStep(false, 40.0, 440.0), std::optional<double>(-40.0));
    EXPECT_FALSE(scrollStep(true, 600.0, 600.0)) << "already there";
    EXPECT_FALSE(scrollStep(true, 600.0, 700.0)) << "past it upwards";
    EXPECT_FALSE(scrollStep(false, 40.0, 10.0)) << "past it downwards";
    EXPECT_TRUE(keepsScrolling(true, 600.0, 599.0));
    EXPECT_FALSE(keepsScrolling(false, 40.0, 40.0));
}

TEST(VideoLaneRules, AScaledEffectObjectStaysBetweenTheMinimumAndWhatANeighbouringMovieLeaves)
{
    struct Case {
        const char* name;
        double w;
        // Holds the present width, the number of photos, and the widths of a movie after and
        // before, where empty means no movie there.
        QuartzScale scale;
        double expected;
    };
    // Minimum 50; a transition 200 wide (2 photos).
    const Case cases[] = {
        { "free", 420.0, { 200.0, 2, {}, {} }, 420.0 },
        { "raised to the minimum", 10.0, { 200.0, 2, {}, {} }, 50.0 },
        { "held by a movie after it", 900.0, { 200.0, 2, 300.0, {} }, 2 * (100.0 + 300.0 - 50.0) },
        { "held by a movie before it", 900.0, { 200.0, 2, {}, 120.0 }, 2 * (100.0 + 120.0 - 50.0) },
        { "the tighter of two movies", 900.0, { 200.0, 2, 300.0, 120.0 }, 340.0 },
        { "a movie leaving less than the minimum wins", 10.0, { 40.0, 1, 30.0, {} }, 20.0 },
    };
    // A movie must keep 50, so with two photos the cap is 2 * (200 / 2 + 300 - 50) = 700, and with
    // a movie of 120 it is 340. With one photo it is 40 + 30 - 50 = 20, which beats the minimum of
    // 50 because the cap is applied last.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(scaledQuartzWidth(c.w, 50.0, c.scale), c.expected) << c.name;
}

TEST(VideoLaneRules, MovedPhotosAreSelectedAgainWhereTheyLanded)
{
    // Dissolve a-b, Ken Burns b, Dissolve b-c, Dissolve c-d.
    const std::vector<SlotClip> k {
        { 2, false, false },
        { 1, true, true },
        { 2, true, false },
        { 2, true, false },
    };
    struct Case {
        const char* name;
        // The place is a clip index and a photo offset within that clip; count is the number of
        // distinct photos to select from there.
        int64_t index, offset, count;
        SlotSelection expected;
    };
    const Case cases[] = {
        { "inside one clip", 0, 0, 2, { { 0 }, { { 0, { 0, 1 } } } } },
        { "a shared photo is counted once and the motion on it dropped", 0, 1, 2, { { 0, 2 }, { { 0, { 1 } }, { 2, { 1 } } } } },
        { "on through the following clips", 0, 0, 4, { { 0, 2, 3 }, { { 0, { 0, 1 } }, { 2, { 1 } }, { 3, { 1 } } } } },
        { "more than the lane holds stops at its end", 3, 1, 5, { { 3 }, { { 3, { 1 } } } } },
        { "a place past the end selects nothing", 4, 0, 2, {} },
    };
    // From clip 0, offset 1, two photos are b and c. Photo b is slot 1 of clip 0, clip 1 only
    // repeats it and is skipped, and slot 0 of clip 2 is b again, so c is slot 1 there.
    for (const Case& c : cases)
        EXPECT_EQ(reselectAfterMove(k, c.index, c.offset, c.count), c.expected) << c.name;
}

} // namespace
