// The render video track: composers by time, one frame, the preview range, following the
// model's insertions and removals, and its thread pool.
#include "StoryboardFixture.h"

#include <KDEditScope.h>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace storyboard;

namespace {

TEST(GFVideoTrackTime, AtABoundaryTheLaterComposerWins)
{
    Storyboard sb;
    EXPECT_EQ(sb.track->duration(), 0.0);
    EXPECT_EQ(sb.track->indexAtTime(0.0), mv::kNotFound);
    EXPECT_FALSE(sb.track->renderAtTime(0.0, false)) << "an empty track renders nothing";

    sb.add(Storyboard::effect("Zoom", 0, 4, { sb.cell("a") }));
    sb.add(Storyboard::effect("Zoom", 4, 4, { sb.cell("b") }));
    EXPECT_EQ(sb.track->duration(), 8.0);
    struct Case {
        double seconds;
        int64_t index;
    };
    for (const Case& c : { Case { 0.0, 0 }, Case { 3.999, 0 }, Case { 4.0, 1 }, Case { 7.999, 1 },
             Case { 8.0, mv::kNotFound }, Case { -1.0, mv::kNotFound } })
        EXPECT_EQ(sb.track->indexAtTime(c.seconds), c.index) << c.seconds;

    // A failed render must also clear the current composer: 4.0 s sets it to composer 1, and 9.0
    // s, past the end, has to leave null instead of keeping the earlier one.
    sb.loadAll();
    ASSERT_TRUE(sb.track->renderAtTime(4.0, false));
    EXPECT_EQ(sb.track->renderVideoComposer(), sb.composer(1));
    EXPECT_FALSE(sb.track->renderAtTime(9.0, false));
    EXPECT_EQ(sb.track->renderVideoComposer(), nullptr);
}

TEST(GFVideoTrackRange, LoadsTheRangeAndUnloadsWhatLeftIt)
{
    Storyboard sb;
    for (int i = 0; i < 5; ++i)
        sb.add(Storyboard::effect("Zoom", 4.0 * i, 4, { sb.cell(QString::number(i)) }));
    // Asks the track afresh on each call and returns the indices of the composers that hold a
    // renderer, in ascending order, so a whole loaded set can be compared at once.
    const auto loaded = [&] {
        std::vector<int> result;
        for (int i = 0; i < 5; ++i) {
            if (sb.composer(i)->renderer())
                result.push_back(i);
        }
        return result;
    };
    // A range is a first index and a length, so { 1, 2 } means composers 1 and 2, and { 2, 3 }
    // below means 2, 3 and 4.
    sb.track->updateDataFromRange({ 1, 2 }, true);
    EXPECT_EQ(loaded(), (std::vector<int> { 1, 2 }));
    sb.track->updateDataFromRange({ 2, 3 }, true);
    EXPECT_EQ(loaded(), (std::vector<int> { 2, 3, 4 }));
    EXPECT_EQ(sb.track->previewRange(), (GFIndexRange { 2, 3 }));
    // Four renderers and not five: composers 1 and 2 got theirs from the first range, 3 and 4 from
    // the second. Composer 2 lies in both ranges and keeps the one it has.
    EXPECT_EQ(sb.renderersMade("Zoom"), 4);

    sb.track->updateDataFromRange({ 2, 3 }, true);
    EXPECT_EQ(sb.renderersMade("Zoom"), 4) << "the stored range changes nothing";

    // A composer of the range that lost its renderer is loaded again.
    sb.composer(3)->performDestroyData(true);
    // The range may reach past the end of the track: { 3, 10 } loads 3 and 4, the last composers
    // there are.
    sb.track->updateDataFromRange({ 3, 10 }, true);
    EXPECT_EQ(loaded(), (std::vector<int> { 3, 4 }));

    // A length of zero covers no composer, so it unloads the whole track.
    sb.track->updateDataFromRange({ 0, 0 }, true);
    EXPECT_TRUE(loaded().empty());
    EXPECT_FALSE(sb.composer(3)->images().has_value()) << "unloading drops the photo cache";
}

TEST(GFVideoTrackModel, InsertedInsideTheRangeLoadsWithoutTheInsertingThreadWaiting)
{
    Storyboard sb;
    sb.add(Storyboard::effect("Zoom", 0, 4, { sb.cell("a") }));
    // The range is one longer than the track, which has a single composer so far. A composer
    // inserted at index 1 therefore falls inside it, and one at index 2 outside.
    sb.track->updateDataFromRange({ 0, 2 }, true);

    // Every pool thread is held up: an insertion that waited for its loading would never return.
    std::promise<void> gate;
    // The future is shared because every blocking task below keeps its own copy and waits on it.
    auto opened = gate.get_future().share();
    const auto pool = sb.track->renderThreadPool();
    // Passing false queues the task without waiting for it. Waiting here would hang the test,
    // since the gate opens only after the insertions.
    for (int i = 0; i < pool->count(); ++i)
        pool->getThread()->perform([opened] { opened.wait(); }, false);
    sb.add(Storyboard::effect("Zoom", 4, 4, { sb.cell("b") }));
    sb.add(Storyboard::effect("Zoom", 8, 4, { sb.cell("c") })); // outside the range
    gate.set_value();
    // Loading is queued on the pool threads and may still be running once the gate opens, so both
    // composers are drained before their renderers are looked at.
    Storyboard::drain(*sb.composer(1));
    Storyboard::drain(*sb.composer(2));
    EXPECT_NE(sb.composer(1)->renderer(), nullptr);
    EXPECT_EQ(sb.composer(2)->renderer(), nullptr) << "loaded only once the range includes it";
    // Moving the range by one place unloads composer 0 and loads composer 2, which was left
    // without a renderer when it was inserted.
    sb.track->updateDataFromRange({ 1, 2 }, true);
    EXPECT_EQ(sb.composer(0)->renderer(), nullptr);
    EXPECT_NE(sb.composer(2)->renderer(), nullptr);
}

// How often a photo input of a composer was set (a reload clears and sets it again).
int setsOf(const GFRendererPtr& renderer, const char* key)
{
    // The cast is unchecked, so the renderer must be a RecordingRenderer and not null. Its key
    // list holds one entry per set, which is why counting a key gives the number of sets.
    return static_cast<int>(static_cast<RecordingRenderer&>(*renderer).setKeys().count(QString::fromLatin1(key)));
}

// The photo b is Image1 of the first transition, the only photo of the motion and Image0 of the
// second transition. Taking the motion away changes what both neighbours have to show, so each
// must set its copy of b again.
TEST(GFVideoTrackModel, RemovingAMotionBetweenTransitionsReloadsBothOfThem)
{
    Storyboard sb;
    const auto a = sb.cell("a");
    const auto b = sb.cell("b");
    const auto c = sb.cell("c");
    sb.add(Storyboard::effect("Fade", 0, 2, { a, b }));
    sb.add(Storyboard::effect("Zoom", 2, 4, { b }));
    sb.add(Storyboard::effect("Fade", 6, 2, { b, c }));
    sb.loadAll();
    // The renderers are fetched before the removal because the second transition moves from index
    // 2 to 1. The counts before and after must come from the same renderer to be comparable.
    const auto before = sb.composer(0)->renderer();
    const auto after = sb.composer(2)->renderer();
    const int beforeSets = setsOf(before, "Image1");
    const int afterSets = setsOf(after, "Image0");

    sb.model->removeObjectFromMediasAtIndex(1);
    sb.settle();
    EXPECT_GT(setsOf(before, "Image1"), beforeSets);
    EXPECT_GT(setsOf(after, "Image0"), afterSets);
    EXPECT_EQ(sb.track->countOfObjects(), 2);
    // The shared photo now belongs to a live composer: its crop still reaches a transition.
    b->setCropRect(QRectF(0, 0, 0.5, 0.5));
    sb.settle();
    EXPECT_GT(setsOf(after, "Image0"), afterSets + 1);
}

TEST(GFVideoTrackModel, APhotoLeftBehindByAComposerStillReportsItsCropsToTheNeighbourHoldingIt)
{
    // Half way through a change of the model a shared photo may leave one composer before the
    // composer itself goes, or sit inside the neighbour's list rather than at its end.
    struct Case {
        const char* what;
        bool themeFirst; // Theme3 (x, a, b) then Fade (b, d); else Fade (a, b) then Zoom (b)
    };
    for (const Case& c : { Case { "a motion gives up its photo, then goes", false },
             Case { "a theme moves b inside its list, then the transition sharing b goes", true } }) {
        SCOPED_TRACE(c.what);
        Storyboard sb;
        const auto x = sb.cell("x");
        const auto a = sb.cell("a");
        const auto b = sb.cell("b");
        const auto d = sb.cell("d");
        if (c.themeFirst) {
            sb.add(Storyboard::effect("Theme3", 0, 6, { x, a, b }));
            sb.add(Storyboard::effect("Fade", 6, 2, { b, d }));
        } else {
            sb.add(Storyboard::effect("Fade", 0, 2, { a, b }));
            sb.add(Storyboard::effect("Zoom", 2, 4, { b }));
        }
        sb.loadAll();
        // Composer 0 stays in both cases while the object at index 1 is removed, so its renderer
        // can be watched across the whole edit.
        const auto keeper = sb.composer(0)->renderer();
        {
            KDEditScope edit;
            if (c.themeFirst) {
                const auto theme = std::static_pointer_cast<KDQuartzObject>(sb.model->mediaAtIndex(0));
                // Taking out index 0 turns (x, a, b) into (a, b), and inserting d at 2 gives (a,
                // b, d). So b moves from index 2 to 1 and is no longer at the end of the list when
                // the transition sharing it is removed.
                theme->removeObjectFromImagesAtIndex(0);
                theme->insertObjectInImagesAtIndex(d, 2);
            } else {
                // The motion gives up b, its only photo, before it is removed itself. By then the
                // link between b and the motion is gone, yet the transition still holds b as
                // Image1.
                std::static_pointer_cast<KDQuartzObject>(sb.model->mediaAtIndex(1))->removeObjectFromImagesAtIndex(0);
            }
            sb.model->removeObjectFromMediasAtIndex(1);
        }
        sb.settle();
        ASSERT_EQ(sb.track->countOfObjects(), 1);
        // The count is read only after the edit has settled, so that a later increase can come
        // from the crop alone.
        const int sets = setsOf(keeper, "Image1"); // b, in both cases
        b->setCropRect(QRectF(0, 0, 0.5, 0.5));
        sb.settle();
        EXPECT_GT(setsOf(keeper, "Image1"), sets);
    }
}

// The counterpart of removing a motion: the transition holds a and b, but each motion shows just
// its own photo. Removing the transition changes nothing for them, so the counts must stay exactly
// equal.
TEST(GFVideoTrackModel, RemovingATransitionReloadsNeitherMotion)
{
    Storyboard sb;
    const auto a = sb.cell("a");
    const auto b = sb.cell("b");
    sb.add(Storyboard::effect("Zoom", 0, 4, { a }));
    sb.add(Storyboard::effect("Fade", 4, 2, { a, b }));
    sb.add(Storyboard::effect("Zoom", 6, 4, { b }));
    sb.loadAll();
    const auto before = sb.composer(0)->renderer();
    const auto after = sb.composer(2)->renderer();
    const int beforeSets = setsOf(before, "Image0");
    const int afterSets = setsOf(after, "Image0");

    sb.model->removeObjectFromMediasAtIndex(1);
    sb.settle();
    EXPECT_EQ(setsOf(before, "Image0"), beforeSets);
    EXPECT_EQ(setsOf(after, "Image0"), afterSets);
}

// One edit takes two motions out from between transitions and lays the rest back to back: the
// composers follow the removal of both at once, keep their neighbours' shared photos and times.
TEST(GFVideoTrackModel, OneEditRemovingSeveralObjectsKeepsTheComposersInStep)
{
    Storyboard sb;
    const auto a = sb.cell("a");
    const auto b = sb.cell("b");
    const auto c = sb.cell("c");
    const auto d = sb.cell("d");
    sb.add(Storyboard::effect("Zoom", 0, 4, { a }));
    sb.add(Storyboard::effect("Fade", 4, 2, { a, b }));
    sb.add(Storyboard::effect("Zoom", 6, 4, { b }));
    sb.add(Storyboard::effect("Fade", 10, 2, { b, c }));
    sb.add(Storyboard::effect("Zoom", 12, 4, { c }));
    sb.add(Storyboard::effect("Fade", 16, 2, { c, d }));
    sb.add(Storyboard::effect("Zoom", 18, 4, { d }));
    sb.loadAll();
    // The transitions sit at the odd indices 1, 3 and 5, and the motions at 0, 2, 4 and 6. The
    // middle transition loses the motions on both sides, so both of its inputs are counted
    // together.
    const auto fadeAB = sb.composer(1)->renderer();
    const auto fadeBC = sb.composer(3)->renderer();
    const auto fadeCD = sb.composer(5)->renderer();
    const int setsAB = setsOf(fadeAB, "Image1");
    const int setsBC = setsOf(fadeBC, "Image0") + setsOf(fadeBC, "Image1");
    const int setsCD = setsOf(fadeCD, "Image0");

    {
        KDEditScope edit;
        // The higher index goes first. Removing 2 first would shift the second motion from 4 to 3,
        // and index 4 would then name the last transition.
        sb.model->removeObjectFromMediasAtIndex(4);
        sb.model->removeObjectFromMediasAtIndex(2);
        // The first two objects stay and end at 4 + 2 = 6 s. The three after them are laid out
        // from there: the transitions at 6 and 8 s and the last motion at 10 s.
        double t = 6;
        for (int64_t i = 2; i < sb.model->countOfMedias(); ++i) {
            const auto object = sb.model->mediaAtIndex(i);
            object->setTrackStart(t);
            t += object->duration();
        }
    }
    sb.settle();

    ASSERT_EQ(sb.track->countOfObjects(), 5);
    // Each composer is checked against the model object at the same index: what it observes, when
    // it starts, and whether the track finds it by time. Half a second after the start lies inside
    // every object, as the shortest lasts 2 s.
    for (int64_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto object = sb.model->mediaAtIndex(i);
        EXPECT_EQ(sb.composer(i)->observedObj(), object);
        EXPECT_EQ(sb.composer(i)->trackStart(), object->trackStart());
        ASSERT_TRUE(sb.track->renderAtTime(object->trackStart() + 0.5, false));
        EXPECT_EQ(sb.track->renderVideoComposer(), sb.composer(i));
    }
    EXPECT_GT(setsOf(fadeAB, "Image1"), setsAB);
    EXPECT_GT(setsOf(fadeBC, "Image0") + setsOf(fadeBC, "Image1"), setsBC + 1) << "both its photos framed again";
    EXPECT_GT(setsOf(fadeCD, "Image0"), setsCD);
    // The photos the motions shared now belong to live composers: crops still reach both sides.
    const int cropSetsAB = setsOf(fadeAB, "Image1");
    const int cropSetsCD = setsOf(fadeCD, "Image0");
    b->setCropRect(QRectF(0, 0, 0.5, 0.5));
    c->setCropRect(QRectF(0, 0, 0.5, 0.5));
    sb.settle();
    EXPECT_GT(setsOf(fadeAB, "Image1"), cropSetsAB);
    EXPECT_GT(setsOf(fadeCD, "Image0"), cropSetsCD);
}

TEST(GFVideoTrackModel, ReplacementIsLoadedInsideTheRange)
{
    Storyboard sb;
    sb.add(Storyboard::effect("Zoom", 0, 4, { sb.cell("a") }));
    sb.loadAll();
    const auto old = sb.composer(0);
    // Draws once so that the track has a current composer, the one about to be replaced.
    ASSERT_TRUE(sb.track->renderAtTime(1.0, false));
    sb.model->replaceObjectInMediasAtIndex(0, Storyboard::effect("Zoom", 0, 4, { sb.cell("b") }));
    sb.settle();
    const auto replacement = sb.composer(0);
    EXPECT_NE(replacement, old);
    Storyboard::drain(*replacement);
    EXPECT_NE(replacement->renderer(), nullptr);
    // The replaced composer was the current one. The track must let go of it, and has no current
    // composer until another frame is rendered.
    EXPECT_EQ(sb.track->renderVideoComposer(), nullptr);
}

TEST(GFVideoTrackPool, TwiceThePhysicalCoresAndAtLeastTwo)
{
    struct Case {
        int cores;
        int threads;
    };
    // The size is twice the core count but never below 2, so a count of 0, as well as 1, gives 2
    // threads, and 4 cores give 8.
    for (const Case& c : { Case { 0, 2 }, Case { 1, 2 }, Case { 4, 8 } })
        EXPECT_EQ(GFVideoTrack::poolSizeForCoreCount(c.cores), c.threads) << c.cores;
    GFVideoTrack track;
    EXPECT_EQ(track.renderThreadPool()->count(), 2 * GFVideoTrack::getProcessorCount());
}

TEST(GFVideoTrackPool, ClearedPoolThreadsEnd)
{
    GFThreadPool pool(3);
    const auto thread = pool.getThread();
    std::thread::id ranOn;
    // Passing true waits for the task, so ranOn is written before it is read and the captured
    // reference stays valid.
    thread->perform([&] { ranOn = std::this_thread::get_id(); }, true);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    pool.clear();
    thread->perform([&] { ranOn = std::this_thread::get_id(); }, true);
    EXPECT_EQ(ranOn, std::this_thread::get_id()) << "an ended thread's work runs on the caller";
    // Clearing ends the threads but leaves the pool usable: this second request still gets a
    // thread.
    EXPECT_EQ(pool.getThread()->name(), QStringLiteral("GFThreadPool thread 2"));
}

} // namespace

namespace {

// Every composer's render thread is blocked while another thread edits the model in many ways. The
// edits must all return before the gate opens, and the track must match the model afterwards.
TEST(GFVideoTrackModel, ModelChangesReturnWhileEveryRenderThreadIsBusy)
{
    Storyboard sb;
    const auto a = sb.cell("a");
    const auto b = sb.cell("b");
    auto first = Storyboard::effect("Zoom", 0, 4, { a });
    sb.add(first);
    sb.add(Storyboard::effect("Fade", 4, 2, { a, b }));
    sb.add(Storyboard::effect("Zoom", 6, 4, { b }));
    sb.loadAll();
    // Every composer's thread held up, as by a long frame.
    std::promise<void> gate;
    const auto opened = gate.get_future().share();
    for (int64_t i = 0; i < sb.track->countOfObjects(); ++i)
        sb.composer(i)->performOnRenderThread([opened] { opened.wait(); }, false);

    // The edits run on a thread of their own so that the test can give up waiting after 20 s. The
    // gate is opened before get(), so that an edit which did wait for a render thread can finish
    // and the test fails instead of hanging.
    auto edits = std::async(std::launch::async, [&] {
        first->setQuartzName(QStringLiteral("Ken Burns")); // a reload
        first->setInterpolation(2);
        first->setBeginPosition(QRectF(0, 0, 0.5, 0.5));
        b->setCropRect(QRectF(0, 0, 0.5, 0.5));
        // The order matters for the indices: the insertion gives motion a, transition, motion b,
        // c. Removing 1 leaves a, b, c, and replacing 1 puts d in place of b, which makes the
        // three composers expected below.
        sb.model->insertObjectInMediasAtIndex(Storyboard::effect("Zoom", 10, 4, { sb.cell("c") }), 3);
        sb.model->removeObjectFromMediasAtIndex(1);
        sb.model->replaceObjectInMediasAtIndex(1, Storyboard::effect("Zoom", 4, 4, { sb.cell("d") }));
    });
    const bool returned = edits.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    gate.set_value();
    edits.get();
    EXPECT_TRUE(returned) << "a model change waited for a render thread";

    // Once the threads are free, the track shows the model.
    sb.settle();
    EXPECT_EQ(sb.track->countOfObjects(), 3);
    // The rename and the two property changes after it must end in one new renderer, not one for
    // each change.
    EXPECT_EQ(sb.renderersMade(QStringLiteral("Ken Burns")), 1);
    for (const int64_t i : { 0, 1 }) // the one inserted lies outside the loaded range
        EXPECT_NE(sb.composer(i)->renderer(), nullptr) << i;
}

} // namespace
