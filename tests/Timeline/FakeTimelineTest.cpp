/*
 * Pins down the answers of the fake controller that serves timeline views as both datasource and
 * delegate. The first two tests ask the sample storyboards about shared photos, transitions and
 * movies. The last one covers the call log, which records name, arguments and thread, and the
 * members a test sets to change the fake's behaviour.
 */
#include <FakeTimeline.h>

#include <KDVideoTrack.h>
#include <Check.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The storyboards answer as the application does from a real video track, so that the views
// built over them see shared photos and movie placeholders as they will in the program.
TEST(FakeTimeline, StoryboardsShareTheirBoundaryPhotos)
{
    FakeTimelineController k(FakeStoryboard::K());
    struct Case {
        int64_t index;
        bool prev, next, prevTwo, nextTwo;
    };
    // Of three entries, index 0 alone has one two places on and index 2 alone has one two places
    // back, so the middle entry is false in both of the last columns.
    const Case cases[] = {
        { 0, false, true, false, true },
        { 1, true, true, false, false },
        { 2, true, false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(k.timelineHasSameImageWithPrevQuartzObjectAtIndex(c.index), c.prev);
        EXPECT_EQ(k.timelineHasSameImageWithNextQuartzObjectAtIndex(c.index), c.next);
        EXPECT_EQ(k.timelineHasSameImageWithPrevTwoQuartzObjectAtIndex(c.index), c.prevTwo);
        EXPECT_EQ(k.timelineHasSameImageWithNextTwoQuartzObjectAtIndex(c.index), c.nextTwo);
    }
    EXPECT_EQ(k.timelineImageCount(), 3);
    EXPECT_EQ(k.timelineDuration(), 12.0);
    EXPECT_TRUE(k.timelineHasMotionAtQuartzIndex(1));

    FakeTimelineController t(FakeStoryboard::T());
    EXPECT_EQ(t.timelineNeedImageCountOfQuartzAtIndex(0), 2);
    EXPECT_FALSE(t.timelineHasSameImageWithPrevQuartzObjectAtIndex(0));
    EXPECT_FALSE(t.timelineHasSameImageWithNextQuartzObjectAtIndex(0));
    EXPECT_TRUE(t.timelineHasTransitionAtImageIndex(0));
    // Index 5 yields a default time range instead of a failure.
    EXPECT_EQ(t.timelineQuartzObjectTrackStart(5), TLTimeRange {});
}

TEST(FakeTimeline, MovieBesideATransition)
{
    FakeTimelineController m(FakeStoryboard::M());
    EXPECT_TRUE(m.timelineIsVideoAtIndex(0));
    EXPECT_FALSE(m.timelineIsVideoAtIndex(1));

    // Preset to -1, so that the 0 expected below proves the index was written and not left over.
    int64_t actual = -1;
    EXPECT_TRUE(m.timelineIsVideoAtIndex(0, mv::kNotFound, &actual));
    EXPECT_EQ(actual, 0);
    actual = -1;
    // The second argument picks a slot of the transition at index 1. Slot 0 leads back to the
    // movie at index 0, which is the index reported; slot 1 is no video. With kNotFound, as above,
    // the entry itself is asked about.
    EXPECT_TRUE(m.timelineIsVideoAtIndex(1, 0, &actual)) << "the transition's first slot shows the movie";
    EXPECT_EQ(actual, 0);
    // The out pointer is optional; null leaves the answer unchanged.
    EXPECT_TRUE(m.timelineIsVideoAtIndex(1, 0, nullptr));
    EXPECT_FALSE(m.timelineIsVideoAtIndex(1, 1, &actual));
    EXPECT_FALSE(m.timelineIsVideoAtIndex(2, 0, nullptr));
}

TEST(FakeTimeline, RecordsEveryCallWithItsThread)
{
    FakeTimelineController fake(FakeStoryboard::T());
    fake.timelineGotoTime(1.5);
    // Joined before the log is read, so both calls are complete and the reference to the fake
    // stays valid throughout the thread. It also fixes the order: the seek to 1.5 comes first.
    std::thread([&fake] {
        fake.timelineGotoTime(2.5);
        fake.timelineVideoTrackAddMedias({ QStringLiteral("/p/x.jpg") }, 1, 0);
    }).join();

    const auto seeks = fake.callsNamed(QStringLiteral("timelineGotoTime"));
    ASSERT_EQ(seeks.size(), 2u);
    EXPECT_TRUE(seeks[0].onMainThread());
    EXPECT_EQ(seeks[0].args, QVariantList { 1.5 });
    EXPECT_FALSE(seeks[1].onMainThread());
    const auto adds = fake.callsNamed(QStringLiteral("timelineVideoTrackAddMedias"));
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].args, (QVariantList { QStringList { "/p/x.jpg" }, qint64 { 1 }, qint64 { 0 } }));
    // Two seeks and one add; the log keeps calls of different names and threads together.
    EXPECT_EQ(fake.calls().size(), 3u);

    // A fake answering a request says so, as the timeline checks before it sends it.
    EXPECT_FALSE(fake.timelineRespondsTo(TLDelegateRequest::VideoTrackAddMedias));
    // A request counts as answered once it is in this set.
    fake.answeredRequests.insert(TLDelegateRequest::VideoTrackAddMedias);
    EXPECT_TRUE(fake.timelineRespondsTo(TLDelegateRequest::VideoTrackAddMedias));

    // The destination of a photo move may be rewritten, as the application does.
    fake.moveDestination = [](int64_t& index, int64_t& offset) {
        index = 2;
        offset = 0;
    };
    int64_t toIndex = 0;
    int64_t toOffset = 1;
    // Called through the delegate interface, as a view would do it. Index and offset go in by
    // reference, so the hook's values, 2 and 0 in place of 0 and 1, come back to the caller.
    TimelineDelegate& delegate = fake;
    delegate.timelineMoveImages(KDMoveSelection { {}, { { 0, { 1 } } } }, toIndex, toOffset);
    EXPECT_EQ(toIndex, 2);
    EXPECT_EQ(toOffset, 0);
    fake.clearCalls();
    EXPECT_TRUE(fake.calls().empty());
}

} // namespace
