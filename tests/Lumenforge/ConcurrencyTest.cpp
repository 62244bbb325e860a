// Threads meeting in one process: a preview playing while a movie builds (they share the
// process-wide renderer lock, the picture cache and the thread pools), the model edited while
// the preview plays, and sound tracks edited while the sound device pulls. Run under
// ThreadSanitizer by `./dev test --thread`, which checks every hand-over and lock order here.
#include "FakeAudioReader.h"
#include "GFBuildRenderFixture.h"
#include "PreviewFixture.h"

#include <GFMultipleAudioTracksPlayer.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 30s)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A headless preview of effects, counting the frames it hands over.
struct Preview {
    Preview(int effects, double seconds)
    {
        for (int i = 0; i < effects; ++i) {
            const QColor color = i % 2 ? Qt::red : Qt::green;
            cells.push_back(source.add(QStringLiteral("Ken Burns"), i * seconds, seconds, { source.cell(color) }));
        }
        source.engine.updateData({ 0, static_cast<uint64_t>(effects) });
        source.engine.seekTo(0.0); // loads the first composer
    }
    std::atomic<int> frames { 0 };
    std::vector<KDQuartzObjectPtr> cells;
    playerview::EnginePlayer source { QSize(64, 36), [this] { ++frames; } };
};

TEST(ConcurrencyTest, APreviewPlaysWhileAMovieBuilds)
{
    Preview preview(8, 5.0);
    ASSERT_TRUE(waitFor([&] { return preview.frames > 0; }));
    preview.source.engine.play();

    buildfixture::Project project;
    const int photo = project.addPhoto(Qt::darkCyan);
    for (int i = 0; i < 12; ++i)
        project.composers.push_back({ QStringLiteral("None"), i * 0.1, 0.1, { photo } });
    QTemporaryDir out;
    GFBuildRender builder(out.filePath(QStringLiteral("out.mp4")), QStringLiteral("mp4"), { 32, 32 }, 256);
    buildfixture::Events events;
    builder.setDatasource(&project);
    builder.setDelegate(&events);
    builder.run();
    // The preview is edited meanwhile, from this thread.
    for (int i = 0; i < 6; ++i)
        preview.cells[static_cast<size_t>(i)]->setInterpolation(i % 3);
    const int before = preview.frames;
    builder.waitUntilDone();
    EXPECT_EQ(events.events.back(), QStringLiteral("succeed"));
    EXPECT_TRUE(waitFor([&] { return preview.frames > before + 3; })) << "the preview kept drawing";
    preview.source.engine.stop();
}

TEST(ConcurrencyTest, ModelEditsWhileThePreviewPlaysReachItWithoutStoppingIt)
{
    Preview preview(6, 0.5);
    GFPreviewEngine& engine = preview.source.engine;
    engine.play();
    ASSERT_TRUE(waitFor([&] { return preview.frames > 0; }));
    // Effect changes, deletions and insertions while frames are drawn and composers load.
    for (int round = 0; round < 4; ++round) {
        preview.cells[0]->setQuartzName(round % 2 ? QStringLiteral("Ken Burns") : QStringLiteral("Fade"));
        preview.cells[1]->setBeginPosition(QRectF(0, 0, 0.5 + 0.1 * round, 0.5));
        preview.source.model->removeObjectFromMediasAtIndex(2);
        auto again = std::make_shared<KDQuartzObject>();
        again->setQuartzName(QStringLiteral("Ken Burns"));
        again->setNeedImageCount(1);
        again->setTrackStart(1.0);
        again->setDuration(0.5);
        again->addImages({ preview.source.cell(Qt::blue) });
        preview.source.model->insertObjectInMediasAtIndex(again, 2);
        engine.seekTo(0.25 * round);
    }
    const int before = preview.frames;
    EXPECT_TRUE(waitFor([&] { return preview.frames > before; })) << "frames go on after the edits";
    engine.stop();
    const auto track = engine.videoTrack();
    track->waitForModelChanges();
    EXPECT_EQ(track->countOfObjects(), 6);
    EXPECT_EQ(track->composerAtIndex(0)->quartzName(), QStringLiteral("Ken Burns"));
}

TEST(ConcurrencyTest, SoundTracksEditedWhileTheDevicePullsAreHeardSoon)
{
    auto log = std::make_shared<FakeAudioLog>();
    GFMultipleAudioTracksPlayer player;
    auto track = std::make_shared<GFAudioTrack>(FakeAudioReader::factory(48000, log));
    player.audioSource().addTrack(track);
    player.play();
    std::atomic<bool> heard { false };
    std::atomic<bool> done { false };
    // The device's thread, pulling as fast as it can.
    std::thread device([&] {
        std::vector<uint8_t> buffer(4096);
        while (!done) {
            player.audioDeviceFillBuffer(buffer.data(), int(buffer.size()), nullptr);
            if (std::any_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b != 0; }))
                heard = true;
            std::this_thread::sleep_for(1ms);
        }
    });
    for (int i = 0; i < 20; ++i) {
        tagAudioTrackObject clip;
        clip.path = "1";
        clip.stop_time = 600.0;
        clip.volume = 256;
        track->insertAudio(clip, 0);
        if (i % 2)
            track->removeAudioAtIndex(1);
    }
    EXPECT_TRUE(waitFor([&] { return heard.load(); })) << "the clips added while playing are heard";
    done = true;
    device.join();
    player.stop();
}

} // namespace
