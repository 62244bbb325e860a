/*
 * Checks the arithmetic behind sound and title lanes on plain numbers, with no view or datasource:
 * the waveform samples to draw, the length text, the limits of a dragged edge, the places of moved
 * clips and the steps of a lane scroll. The tests share no state and can run in any order. The
 * scroll test alone chains two functions, feeding the step from laneScrollDelta to laneScrollNext
 * until the target is reached.
 */
#include <TLSoundTitleRules.h>

#include <cmath>

#include <gtest/gtest.h>

namespace {

using TLSoundTitleRules::Span;
using TLSoundTitleRules::WaveWindow;

TEST(SoundTitleRules, WaveformWindowFollowsTheUsedPart)
{
    struct Case {
        const char* name;
        double start, stop, perSecond;
        int64_t samples;
        // First sample and number of samples, not first and last: 2 s .. 5 s at 10 a second is {
        // 20, 30 }. The number is held to what is left after the first sample, so a start at 120
        // of 100 gives -20, and a negative number means nothing to draw.
        WaveWindow window;
    };
    const Case cases[] = {
        { "whole file", 0.0, 10.0, 10.0, 100, { 0, 100 } },
        { "trimmed both ends", 2.0, 5.0, 10.0, 100, { 20, 30 } },
        { "stop past the samples is held to them", 2.0, 20.0, 10.0, 100, { 20, 80 } },
        { "fractions truncate", 0.25, 1.29, 10.0, 100, { 2, 10 } },
        { "start past the samples draws nothing", 12.0, 15.0, 10.0, 100, { 120, -20 } },
        { "no samples", 0.0, 10.0, 10.0, 0, { 0, 0 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TLSoundTitleRules::waveWindow(c.start, c.stop, c.perSecond, c.samples), c.window) << c.name;
    }
}

TEST(SoundTitleRules, LengthText)
{
    // Minutes are padded only after an hour, and a negative length has one sign in front of the
    // whole text.
    const std::pair<int64_t, const char*> cases[] = {
        { 75, "1:15" }, { 45, "45s" }, { 0, "0s" }, { 185, "3:05" }, { 3599, "59:59" },
        { 3600, "1:00:00" }, { 3725, "1:02:05" }, { -45, "-45s" }, { -65, "-1:05" },
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(TLSoundTitleRules::lengthText(seconds), QString::fromLatin1(text)) << seconds;
    }
}

TEST(SoundTitleRules, EdgeStaysWithinItsLimits)
{
    EXPECT_DOUBLE_EQ(TLSoundTitleRules::limitEdge(50, 10, 100), 50);
    EXPECT_DOUBLE_EQ(TLSoundTitleRules::limitEdge(5, 10, 100), 10);
    EXPECT_DOUBLE_EQ(TLSoundTitleRules::limitEdge(150, 10, 100), 100);
    // Reversed limits put the edge at the maximum, wherever the pointer is.
    EXPECT_DOUBLE_EQ(TLSoundTitleRules::limitEdge(5, 100, 40), 40);
    // The minimum is applied before the maximum, so the maximum wins: 70 is raised to 100, then
    // lowered to 40. std::clamp is undefined for such limits.
    EXPECT_DOUBLE_EQ(TLSoundTitleRules::limitEdge(70, 100, 40), 40);
}

TEST(SoundTitleRules, CopiesMoveAsATrain)
{
    // Clips at 0..50, 50..100, 100..150, 160..200 and 300..350.
    const std::vector<Span> lane = { { 0, 50 }, { 50, 50 }, { 100, 50 }, { 160, 40 }, { 300, 50 } };
    struct Case {
        const char* name;
        mv::IndexSet selected;
        double dx;
        std::vector<double> xs;
    };
    // Each clip is held by its neighbour's new place, so a gap inside a train can close. In the
    // leftward train, clip 3 stops at 150 against clip 2; clip 4 would go to 100 but stops at 150
    // + 40 = 190.
    const Case cases[] = {
        { "two clips +30 with a neighbour 10 away move +10", { 1, 2 }, 30, { 60, 110 } },
        { "free room: the whole distance", { 3 }, 30, { 190 } },
        { "stops against the next clip", { 3 }, 200, { 260 } },
        { "last clip stops at the lane's end", { 4 }, 500, { 350 } },
        { "leftwards stops against the previous clip", { 3 }, -30, { 150 } },
        { "leftwards stops at the lane's start", { 0 }, -30, { 0 } },
        { "a gap between selected clips: each keeps to its own neighbours", { 2, 4 }, 30, { 110, 330 } },
        { "a train leftwards", { 3, 4 }, -200, { 150, 190 } },
        { "no move", { 1, 2 }, 0, { 50, 100 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TLSoundTitleRules::trainPositions(lane, c.selected, c.dx, 0, 400), c.xs) << c.name;
    }
}

TEST(SoundTitleRules, LaneScrollMovesByWholePixelsAndStopsAtItsTarget)
{
    using TLSoundTitleRules::laneScrollDelta;
    using TLSoundTitleRules::laneScrollNext;
    EXPECT_DOUBLE_EQ(laneScrollDelta(0, 200), 20);
    EXPECT_DOUBLE_EQ(laneScrollDelta(200, 0), -20);
    // A target 4 pixels away: a step of 0.4 would never move a whole-pixel scroll position.
    EXPECT_DOUBLE_EQ(laneScrollDelta(100, 104), 1);
    EXPECT_DOUBLE_EQ(laneScrollDelta(104, 100), -1);
    EXPECT_DOUBLE_EQ(laneScrollDelta(50, 50), 0);

    struct Case {
        double from, to;
    };
    // The distance of 205 tests the rounding of the step: ten steps of 20 would reach only 200 and
    // miss the limit of 10 ticks.
    for (const Case c : { Case { 0, 200 }, Case { 200, 0 }, Case { 100, 104 }, Case { 7, 3 }, Case { 0, 205 } }) {
        const double delta = laneScrollDelta(c.from, c.to);
        double y = c.from;
        int ticks = 0;
        // The cap of 100 ticks ends the loop if the target is never met. Exact comparison works
        // because the last step is cut to land on the target.
        while (y != c.to && ticks < 100) {
            y = laneScrollNext(std::round(y), c.to, delta);
            ++ticks;
        }
        EXPECT_EQ(y, c.to) << c.from << " -> " << c.to;
        EXPECT_LE(ticks, 10) << c.from << " -> " << c.to;
    }
}

} // namespace
