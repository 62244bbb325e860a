/*
 * Runs GFBuildLoop against fakes for its three collaborators, so timing, event order and outcomes
 * are checked without encoding a movie. FakeSource supplies frames and sound, FakeSink notes what
 * would be written, and Recorder keeps the sequence of reports. Most tests call run() on the test
 * thread. The pause tests run it on a second thread, and they join that thread before reading the
 * plain, unsynchronised vectors and flags of the fakes.
 */
#include <GFBuildLoop.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <thread>

namespace {

// Keeps only the times and the order of writes, never the pixels or samples. createOK and endOK
// have to be set before run() to make opening or closing the file fail.
struct FakeSink final : GFMovieSink {
    bool createOK = true;
    bool endOK = true;
    std::vector<int64_t> videoTimes;
    std::vector<int64_t> audioTimes;
    std::vector<char> order; // 'v' and 'a' in the order written
    bool discarded = false;
    bool ended = false;
    bool createOutputFile(const QString&, QString* error) override
    {
        if (!createOK)
            *error = QStringLiteral("disk full");
        return createOK;
    }
    bool writeVideoFrame(const uint8_t*, int64_t t) override
    {
        videoTimes.push_back(t);
        order.push_back('v');
        return true;
    }
    bool writeAudioSamples(const uint8_t*, int bytes, int64_t t) override
    {
        EXPECT_EQ(bytes, 4096);
        audioTimes.push_back(t);
        order.push_back('a');
        return true;
    }
    bool endOfFile() override
    {
        // Set even when endOK is false: it tells that the end of the file was attempted, not that
        // it succeeded.
        ended = true;
        return endOK;
    }
    void discard(const QString&) override { discarded = true; }
};

struct FakeSource final : GFBuildSource {
    double length = 1.0;
    int64_t soundUs = 0;
    // Atomic because the cancel test reads it while the build thread is still rendering.
    std::atomic<int> framesRendered {0};
    int failAtFrame = -1;
    std::function<void(int)> onFrame;
    bool readable = true;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(16, 0x7F);
    void prepare() override {}
    double pictureLengthSeconds() override { return length; }
    int64_t soundLengthUs() override { return soundUs; }
    Frame renderFrame(double seconds) override
    {
        // The picture ends by time and not by a frame count, and a frame starting exactly at the
        // length is already past the end.
        if (seconds >= length)
            return Frame::End;
        // Taking the number before the increment makes n zero-based, so the count is n + 1 by the
        // time onFrame runs. The hook runs on the build's own thread, before the frame is
        // answered.
        const int n = framesRendered++;
        if (onFrame)
            onFrame(n);
        return n == failAtFrame ? Frame::Failed : Frame::Rendered;
    }
    size_t frameBytes() override { return pixels.size(); }
    bool readFrame(uint8_t* bgra) override
    {
        std::copy(pixels.begin(), pixels.end(), bgra);
        return readable;
    }
    int mixSound(int64_t timeUs, std::vector<uint8_t>& buffer) override
    {
        // A chunk that starts before the end of the sound is answered full, even if the sound ends
        // inside it. Zero means that nothing is left.
        return timeUs < soundUs ? static_cast<int>(buffer.size()) : 0;
    }
    void finish() override {}
};

struct Recorder final : GFBuildRenderDelegate {
    std::vector<QString> events;
    std::optional<QString> failure;
    std::vector<double> percents;
    // Optional: without it a report of 100 is written down as plain "100", since the end of the
    // file cannot be looked up.
    const FakeSink* sink = nullptr;
    void renderBegin() override { events.push_back(QStringLiteral("begin")); }
    void renderTitle(const QString&) override { events.push_back(QStringLiteral("title")); }
    void renderAtPercent(double p) override
    {
        EXPECT_GE(p, 0.0);
        EXPECT_LE(p, 100.0);
        EXPECT_TRUE(percents.empty() || p > percents.back()) << "progress only grows";
        percents.push_back(p);
        // The whole is reported once, and only for a finished file.
        if (p == 100.0)
            events.push_back(sink && sink->ended ? QStringLiteral("100 after the file") : QStringLiteral("100"));
    }
    void renderEnd() override { events.push_back(QStringLiteral("end")); }
    void renderSucceed(const QString&) override { events.push_back(QStringLiteral("succeed")); }
    void renderFailed(const std::optional<QString>& error) override
    {
        events.push_back(QStringLiteral("failed"));
        failure = error;
    }
    void renderCanceled() override { events.push_back(QStringLiteral("canceled")); }
};

TEST(GFBuildLoopTest, FrameTimesAreExactAndStrictlyIncreasing)
{
    EXPECT_EQ(GFBuildLoop::frameTimeUs(0), 0);
    // One frame lasts 1001/30000 s, or 33,366.67 us, rounded here to 33,367. Adding up that
    // rounded step would be 10,000 us too late at frame 30000, so each time has to come from the
    // frame number itself.
    EXPECT_EQ(GFBuildLoop::frameTimeUs(1), 33367);
    EXPECT_EQ(GFBuildLoop::frameTimeUs(3), 100100);
    EXPECT_EQ(GFBuildLoop::frameTimeUs(30000), 1001000000) << "no drift after 1000 s";
    const int64_t hour = 107892; // frames in one hour
    EXPECT_NEAR(static_cast<double>(GFBuildLoop::frameTimeUs(hour)), hour * 1001.0 / 30000.0 * 1e6, 1.0);
    for (int64_t n = 1; n < 5000; ++n)
        ASSERT_GT(GFBuildLoop::frameTimeUs(n), GFBuildLoop::frameTimeUs(n - 1));
    // 10 s × 30000 / 1001 is 299.7, and the unfinished frame is dropped.
    EXPECT_EQ(GFBuildLoop::frameCount(10.0), 299);
    EXPECT_EQ(GFBuildLoop::frameCount(0.0), 0);
}

TEST(GFBuildLoopTest, SoundFollowsThePictureAndRunsOnAfterIt)
{
    FakeSink sink;
    FakeSource source;
    source.length = 0.2;      // 6 frames: 0 .. 166,835 us
    // Chunk 19 starts at about 384,000 us, still inside the sound, and the next would start at
    // about 405,333 us, where mixSound answers 0. That gives the 19 chunks expected below.
    source.soundUs = 400000;  // sound twice as long as the picture
    Recorder delegate;
    delegate.sink = &sink;
    GFBuildLoop(sink, source, delegate).run(QStringLiteral("/tmp/out.mp4"), QStringLiteral("Writing"));

    ASSERT_EQ(sink.videoTimes.size(), 6u);
    for (size_t n = 0; n < sink.videoTimes.size(); ++n)
        EXPECT_EQ(sink.videoTimes[n], GFBuildLoop::frameTimeUs(static_cast<int64_t>(n)));
    // Chunks of 21,333 us until the mix answers nothing.
    EXPECT_EQ(sink.audioTimes.size(), 19u);
    EXPECT_EQ(sink.audioTimes[1] - sink.audioTimes[0], 21333);
    // Before each frame, the sound has caught up with the picture.
    int64_t lastSound = -1;
    size_t a = 0;
    size_t v = 0;
    for (const char kind : sink.order) {
        if (kind == 'a') {
            lastSound = sink.audioTimes[a++];
        } else {
            const int64_t picture = sink.videoTimes[v++];
            // The frame at 0 may come before any sound. For a later one, the end of the last chunk
            // must reach the frame: at 33,367 us one chunk (to 21,333) is too little and two (to
            // 42,666) are enough.
            if (picture > 0) {
                EXPECT_GE(lastSound + 21333, picture);
            }
        }
    }
    EXPECT_TRUE(sink.ended);
    EXPECT_FALSE(sink.discarded);
    // Each frame reports its share of the picture before it is drawn; the whole comes after the
    // sound's tail, once the file is complete.
    EXPECT_EQ(delegate.events, (std::vector<QString> {"begin", "title", "end", "100 after the file", "succeed"}));
    // Six reports for the six frames, then the final 100. Index 5 is the last frame, which must
    // stay below the whole.
    ASSERT_EQ(delegate.percents.size(), 7u);
    EXPECT_LT(delegate.percents[5], 100.0);
}

TEST(GFBuildLoopTest, PicturesOnlyWithoutSound)
{
    FakeSink sink;
    FakeSource source;
    // Frames start at 0, 33,367 and 66,733 us. The fourth would start at 100,100 us, past the end,
    // so three are written.
    source.length = 0.1;
    Recorder delegate;
    GFBuildLoop(sink, source, delegate).run(QStringLiteral("/tmp/out.mp4"), QString());
    EXPECT_EQ(sink.videoTimes.size(), 3u);
    EXPECT_TRUE(sink.audioTimes.empty());
}

TEST(GFBuildLoopTest, DelegateSequencesForEachOutcome)
{
    struct Case {
        const char* name;
        std::function<void(FakeSink&, FakeSource&)> setUp;
        std::vector<QString> events;
        bool discarded;
    };
    // A file that cannot be created fails before "begin", while the later failures still report
    // "end" ahead of "failed". All four must discard the output.
    const Case cases[] = {
        {"the file cannot be created", [](FakeSink& s, FakeSource&) { s.createOK = false; }, {"failed"}, true},
        {"the end of the file fails", [](FakeSink& s, FakeSource&) { s.endOK = false; }, {"begin", "title", "end", "failed"}, true},
        {"a frame fails to render", [](FakeSink&, FakeSource& s) { s.failAtFrame = 2; }, {"begin", "title", "end", "failed"}, true},
        {"a frame cannot be read", [](FakeSink&, FakeSource& s) { s.readable = false; }, {"begin", "title", "end", "failed"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSink sink;
        FakeSource source;
        c.setUp(sink, source);
        Recorder delegate;
        GFBuildLoop(sink, source, delegate).run(QStringLiteral("/tmp/out.mp4"), QString());
        EXPECT_EQ(delegate.events, c.events);
        EXPECT_EQ(sink.discarded, c.discarded);
    }
    // The table compares only the events, so the text of the error gets a run of its own.
    FakeSink sink;
    sink.createOK = false;
    FakeSource source;
    Recorder delegate;
    GFBuildLoop(sink, source, delegate).run(QStringLiteral("/tmp/out.mp4"), QString());
    EXPECT_EQ(delegate.failure, QStringLiteral("disk full")) << "the writer's error reaches the delegate";
}

TEST(GFBuildLoopTest, CancelWhilePausedEndsTheBuildAndRemovesTheFile)
{
    FakeSink sink;
    FakeSource source;
    source.length = 10.0;
    Recorder delegate;
    GFBuildLoop loop(sink, source, delegate);
    std::atomic<bool> pausedAtFrame {false};
    source.onFrame = [&](int n) {
        if (n == 3) {
            // Called from inside frame 3, so that frame still completes and the pause takes hold
            // before the next one. Frames 0 to 3 make the four counted below.
            loop.pause();
            // Raised only after pause() has returned, so a thread that sees the flag knows the
            // pause was already requested.
            pausedAtFrame = true;
        }
    };
    std::thread build([&] { loop.run(QStringLiteral("/tmp/out.mp4"), QString()); });
    while (!pausedAtFrame)
        std::this_thread::yield();
    // Gives a loop that ignored the pause time to render further frames and be caught.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(source.framesRendered, 4) << "no frame while paused";
    loop.cancel();
    build.join();
    EXPECT_EQ(delegate.events, (std::vector<QString> {"begin", "title", "end", "canceled"}));
    EXPECT_TRUE(sink.discarded);
    EXPECT_FALSE(sink.ended);
}

TEST(GFBuildLoopTest, ResumeContinuesAfterPause)
{
    FakeSink sink;
    FakeSource source;
    source.length = 0.3;
    Recorder delegate;
    GFBuildLoop loop(sink, source, delegate);
    std::atomic<bool> paused {false};
    source.onFrame = [&](int n) {
        // Pauses at one frame only, so a single resume() is enough to reach the end.
        if (n == 1) {
            loop.pause();
            paused = true;
        }
    };
    std::thread build([&] { loop.run(QStringLiteral("/tmp/out.mp4"), QString()); });
    while (!paused)
        std::this_thread::yield();
    // Must come after the wait above: a resume() that ran ahead of pause() would leave the build
    // paused and join() waiting for ever.
    loop.resume();
    build.join();
    // Frame 8 starts at 266,933 us and frame 9 would start at 300,300 us, so nine frames fit in
    // 0.3 s and none was lost to the pause.
    EXPECT_EQ(sink.videoTimes.size(), 9u);
    EXPECT_EQ(delegate.events.back(), QStringLiteral("succeed"));
}

} // namespace
