/*
 * Checks the timing parts of playback without a player: the playback clock, the choice of
 * composers to preload, the hand-over of seeks and the frame clock. The playback clock is fed
 * made-up output times through ClockDriver, so its tests need no real waiting. The seek and frame
 * clock tests run real threads and bring them to a known state before they check anything.
 */
#include <GFFrameClock.h>
#include <GFPlaybackClock.h>
#include <GFPreloadPolicy.h>
#include <GFSeekHandOver.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Action = GFPlaybackClock::Tick::Action;

// Ticks at 100, 100.5, 101, ... as a display would, recording what the view draws.
struct ClockDriver {
    GFPlaybackClock clock;
    double output = 100.0;
    // Only a tick that asks for drawing reports its time back to the clock, as a view would after
    // drawing the frame.
    GFPlaybackClock::Tick next(double duration = 60.0)
    {
        const auto tick = clock.tick(output, duration);
        output += 0.5;
        if (tick.action == Action::Draw)
            clock.setCurrentTime(tick.time);
        return tick;
    }
};

TEST(GFPlaybackClockTest, PlayStartsAtTheOriginAndAdvancesWithTheTicks)
{
    ClockDriver d;
    d.clock.play();
    EXPECT_DOUBLE_EQ(d.next().time, 0.0);
    EXPECT_DOUBLE_EQ(d.next().time, 0.5);
    EXPECT_DOUBLE_EQ(d.next().time, 1.0);
}

TEST(GFPlaybackClockTest, PlayAfterPauseContinuesAndAfterStopStartsAtZero)
{
    ClockDriver d;
    d.clock.play();
    for (int i = 0; i < 5; ++i)
        d.next();
    d.clock.pause(); // last frame drawn at 2.0
    d.output += 30;  // time passes while paused
    d.clock.play();
    // The 30 s spent paused do not count: playing goes on from the last drawn time, 2.0, and the
    // next tick gives 2.5.
    EXPECT_DOUBLE_EQ(d.next().time, 2.0);
    EXPECT_DOUBLE_EQ(d.next().time, 2.5);
    d.clock.stop();
    d.clock.play();
    EXPECT_DOUBLE_EQ(d.next().time, 0.0);
}

TEST(GFPlaybackClockTest, ASeekWhilePlayingIsDrawnAtTheNextTickWithoutProgress)
{
    ClockDriver d;
    d.clock.play();
    d.next();
    d.next();
    d.clock.requestSeek(10.0);
    const auto seekFrame = d.next();
    EXPECT_DOUBLE_EQ(seekFrame.time, 10.0);
    EXPECT_FALSE(seekFrame.playing);
    EXPECT_FALSE(seekFrame.sendProgress);
    EXPECT_FALSE(d.clock.seekRequested());
    const auto after = d.next();
    EXPECT_TRUE(after.playing);
    EXPECT_TRUE(after.sendProgress);
    // The tick that drew the seek becomes the new origin, so half a second later the time is 10.0
    // + 0.5.
    EXPECT_DOUBLE_EQ(after.time, 10.5);
}

TEST(GFPlaybackClockTest, TicksPastTheEndComplete)
{
    ClockDriver d;
    d.clock.play();
    d.next(1.0);
    d.next(1.0);
    // The ticks fall at 0, 0.5 and 1.0 s, so reaching the duration exactly already completes.
    EXPECT_EQ(d.next(1.0).action, Action::Completed);
    EXPECT_EQ(d.next(1.0).action, Action::Completed) << "on every tick past the end";
}

TEST(GFPreloadPolicyTest, LoadedWindowWhilePlaying)
{
    struct Case {
        const char* name;
        std::optional<uint64_t> position;
        GFIndexRange shown;
        bool fullScreen;
        std::optional<GFIndexRange> expected;
    };
    // In the first case { 2, 3 } covers 2 to 4 but must reach 7, the one after position 6, so its
    // length grows to 6. Full screen ignores the shown window and takes three composers from one
    // before the position: 5 gives 4 to 6, and 0 starts at 0.
    const Case cases[] = {
        {"window reaches the composer after the position", 6, {2, 3}, false, GFIndexRange {2, 6}},
        {"window already covers it", 3, {2, 3}, false, GFIndexRange {2, 3}},
        {"full screen at the start", 0, {2, 3}, true, GFIndexRange {0, 3}},
        {"full screen later", 5, {2, 3}, true, GFIndexRange {4, 3}},
        {"no composer at the position", std::nullopt, {2, 3}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(preloadRangeWhilePlaying(c.position, c.shown, c.fullScreen), c.expected);
    }
}

TEST(GFSeekHandOverTest, TheLastOfSeveralQuickSeeksWins)
{
    GFSeekHandOver handOver;
    std::vector<double> drawn;
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    std::atomic<bool> firstStarted {false};
    std::thread first([&] {
        handOver.request(1.0, [&](double t) {
            drawn.push_back(t);
            if (t == 1.0) {
                firstStarted = true;
                std::unique_lock lock(gate);
                opened.wait(lock, [&] { return open; });
            }
        });
    });
    // The later seeks must arrive while the first is being drawn, so the test waits until that
    // drawing has begun.
    while (!firstStarted)
        std::this_thread::yield();
    EXPECT_TRUE(handOver.isSeeking());
    // Three more arrive while the first is drawn: only the newest is drawn after it.
    for (const double t : {2.0, 3.0, 4.0})
        EXPECT_FALSE(handOver.request(t, [&](double) { ADD_FAILURE() << "drawn by the waiting thread"; }));
    {
        std::lock_guard lock(gate);
        open = true;
    }
    opened.notify_all();
    first.join();
    // The first thread draws 4.0 too, with its own callback, before its request returns. Reading
    // the list needs no lock after the join.
    EXPECT_EQ(drawn, (std::vector<double> {1.0, 4.0}));
    EXPECT_FALSE(handOver.isSeeking());
}

TEST(GFFrameClockTest, TicksWhileRunningAndNotAfterStop)
{
    std::atomic<int> ticks {0};
    std::atomic<double> last {0.0};
    GFFrameClock clock(200.0, [&](double t) {
        EXPECT_GE(t, last.load());
        last = t;
        ++ticks;
    });
    EXPECT_EQ(ticks, 0) << "idle until started";
    clock.start();
    while (ticks < 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    clock.stop();
    const int stopped = ticks;
    // At 200 ticks a second, 30 ms would bring about six more ticks if the clock were still
    // running.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(ticks, stopped);
    EXPECT_FALSE(clock.isRunning());
}

} // namespace
