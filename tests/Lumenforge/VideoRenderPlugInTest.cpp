/*
 * Checks which movie frame VideoRenderPlugIn shows at a given time, and how it reads to get there.
 * The fixture's plug-in reads through a SpyReader that logs opens, closes, seeks, resets and frame
 * reads, so tests can compare the route as well as the picture. Frames are told apart by the index
 * that frameIndex() finds in the image. Options travel in the ports handed to each execution, so a
 * changed port takes effect at the next one. The last test reaches the plug-in through a
 * composition instead.
 */
#include "MovieFixtures.h"

#include <Composition.h>
#include <CompositionRenderer.h>
#include <GLContext.h>
#include <IndexSet.h>
#include <VideoRenderPlugIn.h>
#include <gtest/gtest.h>

namespace {

using namespace movies;

// Frames are 40000 microseconds apart, 25 a second: index 10 is at 0.4 s.
double frameTime(int index)
{
    return index * 40000 / 1e6;
}

class VideoRenderPlugInTest : public testing::Test {
protected:
    // Executes at `seconds`; answers the index of the frame shown.
    int shownAt(VideoRenderPlugIn& patch, double seconds)
    {
        EXPECT_TRUE(patch.execute(seconds, ports));
        return frameIndex(patch.outputImage());
    }

    // GoogleTest builds a new fixture for each test, so the counts start from zero. The log must
    // be declared before the patch, whose factory takes it.
    std::shared_ptr<ReaderLog> log = std::make_shared<ReaderLog>();
    VideoRenderPlugIn patch { SpyReader::factory(log) };
    QHash<QString, QVariant> ports { { QStringLiteral("Path"), indexedMovie() } };
};

TEST_F(VideoRenderPlugInTest, SequentialTimesReadInOrderAndAStepBackResetsAndSeeks)
{
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(shownAt(patch, frameTime(i)), i);
    EXPECT_TRUE(log->seeks().empty());
    EXPECT_EQ(log->resets, 0);
    // One read for each of the frames 0 to 20; no frame was read twice or skipped.
    EXPECT_EQ(log->frameCalls, 21);

    EXPECT_EQ(shownAt(patch, frameTime(10)), 10);
    EXPECT_EQ(log->resets, 1);
    // Frame 10 starts at 10 * 40000 = 400000 microseconds. Going on to frame 11 adds no further
    // seek.
    EXPECT_EQ(log->seeks(), (std::vector<int64_t> { 400000 }));
    EXPECT_EQ(shownAt(patch, frameTime(11)), 11);
    EXPECT_EQ(log->seeks().size(), 1u);

    // A forward jump decodes on to the time without seeking.
    EXPECT_EQ(shownAt(patch, frameTime(30)), 30);
    EXPECT_EQ(log->seeks().size(), 1u);
}

// The movie has 50 frames, 0 to 49, and lasts 50 * 40000 = 2000000 microseconds. Later times are
// held at that length.
TEST_F(VideoRenderPlugInTest, ATimePastTheEndShowsTheLastFrameWithoutReadingAgain)
{
    EXPECT_EQ(shownAt(patch, frameTime(5)), 5);
    EXPECT_EQ(shownAt(patch, 10.0), 49);
    EXPECT_EQ(patch.renderTime(), 2000000); // the movie's length
    // Taken after the end was reached, so that a further late time can be shown to cost no read.
    const int calls = log->frameCalls;
    EXPECT_EQ(shownAt(patch, 11.0), 49);
    EXPECT_EQ(log->frameCalls, calls);
    EXPECT_EQ(shownAt(patch, frameTime(3)), 3); // going back reads again

    // Straight past the end at the first execution.
    VideoRenderPlugIn fresh;
    EXPECT_TRUE(fresh.execute(7.5, ports));
    EXPECT_EQ(frameIndex(fresh.outputImage()), 49);
}

// With UseSystemTime off a jump forward seeks as well, where the default mode decodes its way
// there, and a jump back seeks without a reset.
TEST_F(VideoRenderPlugInTest, WithoutSystemTimeEveryJumpOfMoreThanAFrameSeeks)
{
    ports.insert(QStringLiteral("UseSystemTime"), false);
    EXPECT_EQ(shownAt(patch, frameTime(0)), 0);
    EXPECT_EQ(shownAt(patch, frameTime(1)), 1);
    EXPECT_TRUE(log->seeks().empty());
    EXPECT_EQ(shownAt(patch, frameTime(20)), 20);
    EXPECT_EQ(shownAt(patch, frameTime(8)), 8);
    // Frames 20 and 8, at 20 * 40000 and 8 * 40000 microseconds. The step from 0 to 1 is a single
    // frame and causes no seek.
    EXPECT_EQ(log->seeks(), (std::vector<int64_t> { 800000, 320000 }));
    EXPECT_EQ(log->resets, 0);
}

TEST_F(VideoRenderPlugInTest, ANewPathReopensTheMovieAndAMissingFileShowsNothing)
{
    EXPECT_EQ(shownAt(patch, frameTime(4)), 4);
    ports.insert(QStringLiteral("Path"), indexedMovieCopy());
    EXPECT_EQ(shownAt(patch, frameTime(6)), 6);
    // The old reader is closed when the path changes, while the new one stays open.
    EXPECT_EQ(log->opened, 2);
    EXPECT_EQ(log->closed, 1);

    VideoRenderPlugIn missing;
    // A movie that cannot be opened is no failure of execute(): it returns true and leaves the
    // image null.
    EXPECT_TRUE(missing.execute(0.5, { { QStringLiteral("Path"), QStringLiteral("/nonexistent/movie.mkv") } }));
    EXPECT_TRUE(missing.outputImage().isNull());
    // A path that opens later is read at the next execution.
    EXPECT_TRUE(missing.execute(0.5, ports));
    // 0.5 / 0.04 = 12.5: frame 12 at 0.48 s is too early, frame 13 at 0.52 s is the first that
    // fits.
    EXPECT_EQ(frameIndex(missing.outputImage()), 13); // the first frame not older than 0.5 s
}

TEST_F(VideoRenderPlugInTest, SubtitlesOfTheStreamAndOfAFileShowInTheirTimes)
{
    // Plays the same movie without subtitles for comparison. With equal frame indexes, a
    // difference in the bottom band can be put down to the subtitle.
    VideoRenderPlugIn plain;
    const QHash<QString, QVariant> plainPorts { { QStringLiteral("Path"), indexedMovie() },
        { QStringLiteral("SubtitleIndex"), qint64(mv::kNotFound) } };
    auto subtitled = [&](double seconds) {
        EXPECT_TRUE(patch.execute(seconds, ports));
        EXPECT_TRUE(plain.execute(seconds, plainPorts));
        EXPECT_EQ(frameIndex(patch.outputImage()), frameIndex(plain.outputImage())) << seconds;
        return bottomBand(patch.outputImage()) != bottomBand(plain.outputImage());
    };
    // The stream's subtitle is up at 0.72 s, and not at 0.2 s or 1.4 s.
    ports.insert(QStringLiteral("SubtitleIndex"), 1);
    EXPECT_FALSE(subtitled(0.2));
    EXPECT_TRUE(subtitled(0.72));
    EXPECT_FALSE(subtitled(1.4));

    // The file's subtitle is up at 1.4 s, where the stream had none, and missing at 0.72 s, which
    // shows that the two are not combined.
    ports.insert(QStringLiteral("PluginSubtitle"), srtFile()); // takes the stream's place
    EXPECT_TRUE(subtitled(1.4));
    EXPECT_FALSE(subtitled(0.72));
    EXPECT_FALSE(subtitled(1.8));

    ports.insert(QStringLiteral("SubtitleIndex"), -1); // drops the file too
    EXPECT_FALSE(subtitled(1.4));
}

TEST(VideoRenderPatchTest, ACompositionDrawsTheMovieFrameAtItsTime)
{
    // Registered before the composition that names the VideoRender patch is loaded and given a
    // renderer.
    VideoRenderPlugIn::registerPatch();
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>Inputs</key><array>
    <dict><key>Name</key><string>Movie_Location</string><key>Type</key><string>string</string></dict>
  </array>
  <key>Layers</key><array>
    <dict><key>Type</key><string>patch</string><key>Patch</key><string>VideoRender</string>
          <key>Ports</key><dict><key>Path</key><string>Movie_Location</string></dict></dict>
  </array>
</dict></plist>)";
    auto composition = mv::Composition::fromData(xml, QStringLiteral("Movie"));
    ASSERT_TRUE(composition) << composition.error().toStdString();
    auto context = mv::GLContext::create(QSize(320, 240));
    ASSERT_TRUE(context) << context.error().toStdString();
    auto renderer = mv::CompositionRenderer::create(composition.value(), context.value());
    ASSERT_TRUE(renderer) << renderer.error().toStdString();
    // The patch's Path port is bound to this input, so the movie reaches the plug-in through the
    // composition.
    renderer.value()->setValue(indexedMovie(), QStringLiteral("Movie_Location"));
    // Two neighbouring frames, then a jump forward to 12 * 0.04 = 0.48 s.
    for (const int index : { 3, 4, 12 }) {
        ASSERT_TRUE(renderer.value()->renderAtTime(frameTime(index)));
        const QImage frame = renderer.value()->snapshotImage();
        EXPECT_EQ(frameIndex(frame), index);
    }
}

} // namespace
