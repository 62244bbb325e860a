/*
 * Checks the frame queue by itself and then the movie object that fills it from a thread of its
 * own. That thread reads frames until the queue is full or the used part ends, and imageAtTime
 * takes them out in order, waiting when none is ready. A seek or a return to the beginning
 * discards what was queued, and destroyData must stop the thread before the reader closes. A
 * reader that logs its calls makes these steps visible.
 */
#include "MovieFixtures.h"

#include <GFImageLink.h>
#include <GFVideo.h>
#include <KDQuartzMovie.h>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

using namespace movies;
using namespace std::chrono_literals;

// The shade goes into the red channel, so a test can tell which picture came out of the queue.
QImage picture(int shade)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(QColor(shade, 0, 0));
    return image;
}

TEST(GFImageLinkTest, FramesComeOutInTheOrderTheyWentIn)
{
    GFImageLink queue;
    std::atomic<bool> finished { false };
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(queue.writeImage(picture(i), i * 100, 100));
    EXPECT_TRUE(queue.writeImage(QImage(), 0, 0)); // an empty write adds nothing
    EXPECT_EQ(queue.count(), 3);
    ASSERT_TRUE(queue.firstNode());
    EXPECT_EQ(queue.firstNode()->pts, 100);
    // Looking at the first node must not take it out.
    EXPECT_EQ(queue.count(), 3);
    for (int i = 1; i <= 3; ++i) {
        GFImageNode node;
        ASSERT_TRUE(queue.readImage(node, finished));
        EXPECT_EQ(node.pts, i * 100);
        EXPECT_EQ(qRed(node.image.pixel(0, 0)), i);
    }
    EXPECT_TRUE(queue.isEmpty());
    queue.writeImage(picture(9), 900, 100);
    queue.clear();
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_FALSE(queue.firstNode());
}

TEST(GFImageLinkTest, AnEmptyFinishedQueueAnswersAtOnceAndAWaitingReaderWakesOnAnyWrite)
{
    GFImageLink queue;
    std::atomic<bool> finished { true };
    GFImageNode node;
    EXPECT_FALSE(queue.readImage(node, finished));

    finished = false;
    auto waiting = std::async(std::launch::async, [&] { return queue.readImage(node, finished); });
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
    // The flag goes up before the write. The other way round, the reader could wake, find the
    // queue empty but unfinished, and go back to waiting for good.
    finished = true;
    queue.writeImage(QImage(), 0, 0); // wakes the reader, who finds the queue finished
    EXPECT_FALSE(waiting.get());

    finished = false;
    waiting = std::async(std::launch::async, [&] { return queue.readImage(node, finished); });
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
    queue.setAbort(true);
    EXPECT_FALSE(waiting.get());
    // Once aborted, the queue also refuses writes, so a late producer cannot fill it again.
    EXPECT_FALSE(queue.writeImage(picture(1), 0, 0));
    EXPECT_EQ(queue.count(), 0);
}

class GFVideoTest : public testing::Test {
protected:
    GFVideoTest()
    {
        video.setPath(indexedMovie());
        video.setTrimStart(0);
        video.setTrimStop(2);
    }

    bool waitFor(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!condition() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        // Asked once more after the loop, so a condition that came true right at the deadline
        // still counts.
        return condition();
    }

    // Declared before the video, whose initialiser uses it. It also outlives the video, since
    // members are destroyed in reverse order.
    std::shared_ptr<ReaderLog> log = std::make_shared<ReaderLog>();
    GFVideo video { SpyReader::factory(log) };
};

TEST_F(GFVideoTest, FramesAreCopiesTakenInOrderFromABoundedQueue)
{
    video.prepareData();
    video.prepareData(); // one reading thread all the same
    ASSERT_TRUE(waitFor([&] { return video.queuedFrameCount() == GFVideo::kQueuedFrames; }));
    // Time for the thread to read one frame too many, if it did not stop at a full queue.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(log->frameCalls, GFVideo::kQueuedFrames); // a full queue reads nothing more

    std::vector<QImage> taken;
    for (int i = 0; i < 30; ++i)
        taken.push_back(video.imageAtTime(i / 25.0));
    // Checked only after the last one was taken. Frames sharing a reused buffer would by then show
    // a later picture.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(frameIndex(taken[size_t(i)]), i); // each still holds its own frame
    // At 25 frames a second a frame lasts 40000 microseconds, so the thirtieth begins at 1160000.
    EXPECT_EQ(video.pts(), 29 * 40000);
    EXPECT_EQ(video.next_pts(), 30 * 40000);
    EXPECT_DOUBLE_EQ(video.duration(), 2.0);
    video.destroyData();
    EXPECT_FALSE(log->readWhileClosing);
    EXPECT_EQ(video.queuedFrameCount(), 0);
    EXPECT_TRUE(video.imageAtTime(0).isNull());
}

TEST_F(GFVideoTest, ASeekEmptiesTheQueueAndLaterFramesComeFromTheNewPlace)
{
    video.prepareData();
    ASSERT_TRUE(waitFor([&] { return video.queuedFrameCount() == GFVideo::kQueuedFrames; }));
    video.seekTo(1.0);
    // Frame 25 is 1.0 s at 25 frames a second. One left in the queue from before the seek would
    // have a lower number.
    EXPECT_EQ(frameIndex(video.imageAtTime(1.0)), 25);
    EXPECT_FALSE(video.seekReq());
    EXPECT_EQ(frameIndex(video.imageAtTime(1.04)), 26);
    EXPECT_EQ(log->seeks(), (std::vector<int64_t> { 1000000 }));

    video.gotoBegin();
    EXPECT_EQ(log->resets, 1);
    EXPECT_EQ(frameIndex(video.imageAtTime(0)), 0);
}

TEST_F(GFVideoTest, TheUsedPartIsReadToItsEndAndAMissingFileGivesNothing)
{
    // The used part from 1.8 to 2.0 s holds frames 45 to 49; frame 50, at 2.0 itself, is outside
    // it.
    video.setTrimStart(1.8);
    video.prepareData();
    std::set<int> seen;
    for (int i = 0; i < 5; ++i)
        seen.insert(frameIndex(video.imageAtTime(0)));
    EXPECT_EQ(seen, (std::set<int> { 45, 46, 47, 48, 49 }));
    ASSERT_TRUE(waitFor([&] { return video.readFinished(); }));

    GFVideo missing;
    missing.setPath(QStringLiteral("/nonexistent/movie.mkv"));
    missing.prepareData();
    ASSERT_TRUE(waitFor([&] { return missing.readFinished(); }));
    EXPECT_TRUE(missing.imageAtTime(0).isNull());
}

TEST_F(GFVideoTest, ThreadsStopBeforeTheReaderCloses)
{
    for (int round = 0; round < 5; ++round) {
        video.prepareData();
        video.imageAtTime(0);
        video.destroyData();
    }
    EXPECT_EQ(log->opened, 5);
    EXPECT_EQ(log->closed, 5);
    EXPECT_FALSE(log->readWhileClosing);

    // A consumer waiting for a frame is let go.
    video.prepareData();
    video.seekTo(0.5);
    auto consumer = std::async(std::launch::async, [&] {
        for (int i = 0; i < 200; ++i)
            video.imageAtTime(0);
    });
    video.destroyData();
    // Would hang here if destroyData left the consumer waiting for a frame that no thread will
    // deliver.
    consumer.get();
}

TEST_F(GFVideoTest, FollowsTheMovieClipsStartAndUsedPart)
{
    auto clip = std::make_shared<KDQuartzMovie>();
    clip->addObserver(&video);
    video.setObservedObj(clip);
    video.prepareData();
    clip->setRealTrackStart(3.0);
    clip->setTrimStop(1.6);
    clip->setTrimStart(1.0);
    EXPECT_DOUBLE_EQ(video.trackStart(), 3.0);
    EXPECT_DOUBLE_EQ(video.duration(), 0.6);
    // Reading had begun at 0, so the change to 1.0 must also drop frames already queued from the
    // old start.
    EXPECT_EQ(frameIndex(video.imageAtTime(0)), 25); // moved to the new start
}

} // namespace
