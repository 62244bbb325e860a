#include <TLLaneRules.h>

#include <optional>

#include <gtest/gtest.h>

namespace {

using TLLaneRules::ClickSelection;
using TLLaneRules::selectionAfterClick;

constexpr int64_t kNone = mv::kNotFound;

TEST(LaneRules, SelectionAfterClick)
{
    struct Case {
        const char* name;
        mv::IndexSet before;
        int64_t index;
        bool command;
        bool shift;
        int64_t anchor;
        mv::IndexSet after;
        int64_t anchorAfter;
    };
    // A lane of 6 clips.
    const Case cases[] = {
        { "plain click on an unselected clip selects it alone", { 1, 2 }, 4, false, false, 1, { 4 }, 4 },
        { "plain click on a selected clip keeps the group", { 1, 2 }, 2, false, false, 1, { 1, 2 }, 2 },
        { "plain click on empty space clears", { 1, 2 }, kNone, false, false, 1, {}, kNone },
        { "command adds", { 1 }, 4, true, false, 1, { 1, 4 }, 4 },
        { "command on a selected clip keeps it", { 1, 4 }, 4, true, false, 1, { 1, 4 }, 4 },
        { "command on empty space adds nothing", { 1 }, kNone, true, false, 1, { 1 }, kNone },
        { "command wins over shift", { 1 }, 4, true, true, 1, { 1, 4 }, 4 },
        { "shift selects the range in place of the selection", { 0, 5 }, 4, false, true, 2, { 2, 3, 4 }, 2 },
        { "shift range runs either way", { 4 }, 1, false, true, 4, { 1, 2, 3, 4 }, 4 },
        { "shift on empty space changes nothing", { 2 }, kNone, false, true, 2, { 2 }, 2 },
        { "shift with an empty selection selects one clip and anchors", {}, 3, false, true, 1, { 3 }, 3 },
        { "shift without an anchor acts like a plain click", { 1 }, 3, false, true, kNone, { 3 }, 3 },
        { "shift from a stale anchor stops at the last clip", { 2 }, 3, false, true, 40, { 3, 4, 5 }, 40 },
        { "a click past the clips is empty space", { 2 }, 6, false, false, 2, {}, kNone },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClickSelection got = selectionAfterClick(c.before, 6, c.index, c.command, c.shift, c.anchor);
        EXPECT_EQ(got.selection, c.after);
        EXPECT_EQ(got.anchor, c.anchorAfter);
    }
}

TEST(LaneRules, SelectionShiftsWithTheList)
{
    EXPECT_EQ(TLLaneRules::selectionAfterRemoval({ 1, 3, 5 }, 3), mv::IndexSet({ 1, 4 }));
    EXPECT_EQ(TLLaneRules::selectionAfterRemoval({ 1, 3, 5 }, 0), mv::IndexSet({ 0, 2, 4 }));
    EXPECT_EQ(TLLaneRules::selectionAfterInsertion({ 1, 3 }, 3), mv::IndexSet({ 1, 4 }));
}

TEST(LaneRules, TrimZoneBoundaries)
{
    const QRectF clip(100, 20, 50, 40); // right edge at 150
    struct Case {
        double x, y;
        bool right, left;
    };
    const Case cases[] = {
        { 145, 30, true, false },  // 5 left of the right edge
        { 144, 30, false, false }, // 6 left of it
        { 150.5, 30, true, false }, // just past the edge, inside the 6-wide zone
        { 151, 30, false, false },
        { 147, 70, false, false }, // above the clip: the right zone has the clip's height
        { 100, 30, false, true },  // on the left edge
        { 104.9, 500, false, true }, // the left zone has any height
        { 105, 30, false, false }, // 5 right of the left edge
        { 99.9, 30, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(TLLaneRules::inRightTrimZone(clip, { c.x, c.y }), c.right);
        EXPECT_EQ(TLLaneRules::inLeftTrimZone(clip, { c.x, c.y }), c.left);
    }
}

TEST(LaneRules, TimesShowOnlyWiderThan165)
{
    EXPECT_FALSE(TLLaneRules::showsTimes(165.0));
    EXPECT_TRUE(TLLaneRules::showsTimes(165.5));
}

TEST(LaneRules, PhotoSlotRectangles)
{
    const QRectF frame(30, 0, 120, 90);
    const QRectF zone(30, 40, 120, 50);
    struct Case {
        int64_t count, offset;
        bool connected;
        QRectF slot;
    };
    const Case cases[] = {
        { 1, 0, false, { 30, 40, 120, 50 } },
        { 2, 0, false, { 30, 40, 60, 50 } },
        { 2, 1, false, { 90, 40, 60, 50 } },
        { 3, 0, false, { 30, 40, 40, 50 } },
        { 3, 2, false, { 110, 40, 40, 50 } },
        { 2, 0, true, { 30, 40, 0, 50 } },  // a transition drawn joined to its photos
        { 2, 1, true, { 150, 40, 0, 50 } },
        { 3, 1, true, { 70, 40, 40, 50 } }, // only transitions are joined
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "/" << c.offset << (c.connected ? " joined" : ""));
        EXPECT_EQ(TLLaneRules::imageRectAtIndex(frame, zone, c.count, c.offset, c.connected), c.slot);
    }
}

TEST(LaneRules, VisibleClipRange)
{
    // Clips end at 2, 4 and 8 s.
    const std::vector<double> ends { 2.0, 4.0, 8.0 };
    struct Case {
        double from, to;
        std::pair<int64_t, int64_t> range;
    };
    const Case cases[] = {
        { 0.0, 3.0, { 0, 1 } },
        { 2.0, 4.0, { 1, 2 } },  // a clip ending exactly at the edge is not counted
        { 3.0, 20.0, { 1, 2 } }, // nothing ends after the right edge: the last clip
        { 9.0, 20.0, { -1, -1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(TLLaneRules::visibleIndexRange(ends, c.from, c.to), c.range);
    }
    EXPECT_EQ(TLLaneRules::visibleIndexRange({}, 0.0, 10.0), std::make_pair(int64_t { -1 }, int64_t { -1 }));
}

TEST(LaneRules, ScrollingToAnInsertedClip)
{
    struct Case {
        double x, visibleX;
        std::optional<double> left;
    };
    // A visible area 400 wide.
    const Case cases[] = {
        { 399.0, 0.0, std::nullopt },  // within the first page
        { 400.0, 0.0, 400.0 },         // the second page begins
        { 950.0, 100.0, 800.0 },       // the third page
        { 500.0, 500.0, std::nullopt }, // its page ends left of the visible area's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(TLLaneRules::scrollForInsertingX(c.x, c.visibleX, 400.0), c.left);
    }
    EXPECT_EQ(TLLaneRules::scrollForInsertingX(10.0, 0.0, 0.0), std::nullopt) << "no visible area";
}

} // namespace
