// The preview's rules that need no display: where a seek lands and where its sound goes, what
// a seek loads before and after drawing, which composers are readied ahead of play, which photos
// a template transition borrows, and the frame clock stopped from its own tick and started again.
#include <GFFrameClock.h>
#include <GFPlaybackClock.h>
#include <GFPreloadPolicy.h>
#include <GFTemplateTransitionImages.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

TEST(GFTimelinePlayerViewPolicyTest, SeekTimeAndSoundFraction)
{
    EXPECT_DOUBLE_EQ(GFPlaybackClock::clampSeekTime(3.0, 10.0), 3.0);
    EXPECT_DOUBLE_EQ(GFPlaybackClock::clampSeekTime(12.0, 10.0), 10.0) << "past the end: the video's length";
    EXPECT_DOUBLE_EQ(GFPlaybackClock::clampSeekTime(-1.0, 10.0), 0.0);

    EXPECT_DOUBLE_EQ(GFPlaybackClock::soundSeekFraction(3.0, 12'000'000), 0.25);
    EXPECT_DOUBLE_EQ(GFPlaybackClock::soundSeekFraction(3.0, 0), 0.0) << "no sound";
    EXPECT_DOUBLE_EQ(GFPlaybackClock::soundSeekFraction(20.0, 12'000'000), 1.0) << "sound shorter than the picture";
}

TEST(GFTimelinePlayerViewPolicyTest, ASeekLoadsItsComposerAloneFirstThenTheRest)
{
    struct Case {
        const char* name;
        std::optional<uint64_t> position;
        GFIndexRange loaded;
        bool fullScreen;
        bool playing;
        GFSeekLoadPlan expected;
    };
    const GFIndexRange shown { 2, 4 };
    const Case cases[] = {
        { "already loaded", 3, { 2, 4 }, false, false, {} },
        { "no composer at the time", std::nullopt, { 2, 4 }, false, false, {} },
        { "window: then the range shown", 9, { 2, 4 }, false, false, { GFIndexRange { 9, 1 }, shown } },
        { "full screen, stopped: it and the two after", 9, { 2, 4 }, true, false,
            { GFIndexRange { 9, 1 }, GFIndexRange { 9, 3 } } },
        { "full screen, playing: the loading thread does the rest", 9, { 2, 4 }, true, true,
            { GFIndexRange { 9, 1 }, std::nullopt } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seekLoadPlan(c.position, c.loaded, shown, c.fullScreen, c.playing), c.expected);
    }
}

TEST(GFTimelinePlayerViewPolicyTest, ComposersAheadAreReadiedUpToTheHorizon)
{
    // A motion of 2.4 s, a fade of 0.5 s, a motion, a fade...: at 2.0 s with a 2-second horizon
    // the fade and the motion after it are readied, not the ones starting at 5.3 s and later.
    const std::vector<double> starts { 0.0, 2.4, 2.9, 5.3, 5.8 };
    struct Case {
        std::optional<uint64_t> position;
        double now;
        std::vector<int64_t> expected;
    };
    const Case cases[] = {
        { 0, 2.0, { 1, 2 } },
        { 2, 2.9, { 3 } }, // the next one always, even past the horizon
        { 4, 6.0, {} }, // the last composer
        { std::nullopt, 1.0, {} },
        { 0, 0.0, { 1 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(composersToWarmUp(c.position, starts, c.now, 2.0), c.expected) << c.now;
}

TEST(GFTimelinePlayerViewPolicyTest, TemplateTransitionBorrowsFromThreeAwayThenFartherOut)
{
    // Composer n has photos tagged n (two each); composer 0 is never used.
    std::vector<int64_t> asked;
    const auto photosOf = [&](int64_t index) {
        asked.push_back(index);
        QImage tagged(1, 1, QImage::Format_RGB32);
        tagged.fill(static_cast<uint>(index));
        return std::vector<QImage> { tagged, tagged };
    };
    struct Case {
        const char* name;
        int64_t index, count, missing;
        std::vector<int64_t> expectedAsked;
    };
    const Case cases[] = {
        { "one before is enough", 5, 10, 2, { 2 } },
        { "before then after", 5, 10, 3, { 2, 8 } },
        { "farther out in steps of two", 7, 20, 6, { 4, 10, 2 } },
        { "index 0 never used", 3, 10, 4, { 6, 8 } },
        { "runs out of composers", 4, 6, 8, { 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        const auto images = templateTransitionImages(c.index, c.count, c.missing, photosOf);
        EXPECT_EQ(asked, c.expectedAsked);
        EXPECT_EQ(images.size(), 2 * asked.size());
    }
}

TEST(GFTimelinePlayerViewPolicyTest, FrameClockStoppedFromItsTickRestartsFromNow)
{
    std::atomic<int> ticks { 0 };
    std::atomic<double> lastTick { 0.0 };
    GFFrameClock* self = nullptr;
    GFFrameClock clock(100.0, [&](double t) {
        lastTick = t;
        if (++ticks == 3)
            self->stop(); // the view's delegate stops play from the tick: must not hang
    });
    self = &clock;
    clock.start();
    while (ticks < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ticks, 3) << "no tick after the stop";
    EXPECT_FALSE(clock.isRunning());

    const double restarted = GFFrameClock::now();
    clock.start();
    while (ticks < 4)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    clock.stop();
    EXPECT_GE(lastTick, restarted - 0.001) << "the first tick after a restart is not a stale period boundary";
}

TEST(GFTimelinePlayerViewPolicyTest, FrameClockDestroyedFromItsTickEndsOnItsOwn)
{
    // An application that lets its preview go when play ends does so from the tick.
    std::unique_ptr<GFFrameClock> clock;
    std::atomic<int> ticks { 0 };
    std::atomic<bool> destroyed { false };
    clock = std::make_unique<GFFrameClock>(100.0, [&](double) {
        ++ticks;
        if (!destroyed) {
            clock.reset();
            destroyed = true;
        }
    });
    clock->start();
    while (!destroyed)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ticks, 1) << "no tick after the clock went";
}

} // namespace
