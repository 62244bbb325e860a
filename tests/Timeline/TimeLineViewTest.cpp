/*
 * Drives a real TLTimeLineView, shown in a scroll area, with a fake controller that is both its
 * datasource and its delegate and records the calls it gets. A test builds the view from a
 * storyboard, acts on it with mouse, keys, wheel or direct calls, then reads the view's state and
 * the recorded calls. Some seeks are made on another thread, so tests that expect them wait and
 * let the main event loop run meanwhile. Pixel numbers follow from a base of 18 and the default
 * ratio 8.4, which give 30.24 pixels per second.
 */
#include <FakeTimeline.h>

#include <KDSlideshow.h>
#include <TLConfig.h>
#include <TLTimeLineView.h>
#include <UserDefaults.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The fake's lanes stacked from the bottom, in widget (y-down) rows of a view 260 high.
constexpr int kViewHeight = 260;
// The unit of the width rule: the view's width is a whole number of these, so the tests compare
// widths against multiples of 400.
constexpr int kVisibleWidth = 400;
// The rows below are heights at which a click lands inside the band of that name; the tests pick a
// lane by y alone and a clip by x.
constexpr int kRulerRow = 10;
constexpr int kVideoRow = 80;
constexpr int kFirstSoundRow = 140;
constexpr int kSecondSoundRow = 180;

// Polls instead of blocking, because what a test waits for may need the main thread's event loop.
// It gives false after about `ms` milliseconds and asserts nothing itself, so the caller's EXPECT
// or ASSERT reports the place. A condition that already holds returns true without handling a
// single event.
bool waitFor(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents comes back at once when nothing is pending; the short sleep keeps the loop
        // from spinning and leaves time to the worker threads.
        QThread::msleep(2);
    }
    return true;
}

// A storyboard with music on the first sound track.
FakeStoryboard withMusic(FakeStoryboard s)
{
    // The two clips leave gaps: a click at 2 s meets the first, which starts at 1 s, and one at
    // 5.5 s meets the second, which starts at 5 s. The storyboard must already have a first sound
    // track.
    s.audioTracks[0] = {
        FakeAudioItem { 1.0, 0.0, 3.0, 10.0, QStringLiteral("/music/a.mp3") },
        FakeAudioItem { 5.0, 0.0, 2.0, 10.0, QStringLiteral("/music/b.mp3") },
    };
    return s;
}

// Owns the fake and the scroll area, and the scroll area owns the view. The view keeps plain
// pointers to the fake and the fake's visibleArea closure holds one to the view, so the two are
// built and taken down in a fixed order.
class TimeLineViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh in-memory store for each test: the zoom writes its ratio to the defaults, and a
        // ratio left by an earlier test would change the pixel numbers here. It has to be in place
        // before the base is set on the next line.
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        TLConfig::setPixelsPerSecond(18.0);
    }

    void TearDown() override
    {
        // The view goes first, since it still points to the fake as its datasource and delegate.
        area_.reset(); // the view goes with its scroll area
        fake_.reset();
    }

    // The view in a scroll area `kVisibleWidth` wide, built and laid out as the application
    // does, its lanes holding the storyboard's clips.
    TLTimeLineView& build(FakeStoryboard storyboard, const std::function<void(FakeTimelineController&)>& tune = {})
    {
        // A test may build several times, so the old view is destroyed before the fake it points
        // to is replaced below.
        area_.reset();
        fake_ = std::make_unique<FakeTimelineController>(std::move(storyboard));
        // Runs before the view exists, so that what it sets already holds when loadView asks the
        // fake for its tracks.
        if (tune)
            tune(*fake_);
        area_ = std::make_unique<QScrollArea>();
        area_->setFrameShape(QFrame::NoFrame);
        area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* view = new TLTimeLineView;
        view->resize(kVisibleWidth, kViewHeight);
        view->setDatasource(fake_.get());
        view->setDelegate(fake_.get());
        // The scroll area takes ownership of the view here; view_ is only a way to reach it.
        area_->setWidget(view);
        area_->resize(kVisibleWidth, kViewHeight);
        area_->show();
        view_ = view;
        // The closure holds a bare pointer to the view and is good only as long as area_ keeps
        // that view.
        fake_->visibleArea = [view] { return view->visibleRect(); };
        // The order counts: loadView makes the lanes, fillLanes reaches into them, and the update
        // then lays the view out with the clip times known.
        view->loadView();
        fillLanes();
        view->updateTimelineView();
        return *view;
    }

    // Hands the storyboard's times to the lanes the view has. The loops count lanes, not tracks,
    // because the two can differ: a view whose track counts were not answered has one sound lane
    // for a storyboard of two.
    void fillLanes()
    {
        view_->videoTrackView()->setClipTimes(fake_->storyboard.objectTimes());
        const auto sounds = view_->audioTrackGroup();
        for (size_t i = 0; i < sounds.size(); ++i)
            sounds[i]->setClipTimes(fake_->storyboard.audioTimes(static_cast<int64_t>(i)));
        const auto titles = view_->titleTrackGroup();
        for (size_t i = 0; i < titles.size(); ++i)
            titles[i]->setClipTimes(fake_->storyboard.titleTimes(static_cast<int64_t>(i)));
    }

    // The times of the recorded seeks in the order they were recorded; the time is the first
    // argument of the call.
    std::vector<double> seeks() const
    {
        std::vector<double> times;
        for (const FakeCall& call : fake_->callsNamed(QStringLiteral("timelineGotoTime")))
            times.push_back(call.args[0].toDouble());
        return times;
    }

    // Waits for the last seek to be `time`.
    bool seekArrives(double time) const
    {
        // Only the newest seek is compared, so earlier ones may come and go while waiting. The
        // tolerance takes up the rounding of a time that went through a float pixel position.
        return waitFor([&] {
            const auto all = seeks();
            return !all.empty() && std::abs(all.back() - time) < 1e-3;
        });
    }

    // Declared before area_, so that member destruction, which runs in reverse, also removes the
    // view ahead of the fake.
    std::unique_ptr<FakeTimelineController> fake_;
    std::unique_ptr<QScrollArea> area_;
    TLTimeLineView* view_ = nullptr;
};

TEST_F(TimeLineViewTest, BuildsItsLanesOnce)
{
    // `answers` says whether the fake answers the question for the track counts; `sounds` and
    // `titles` are what the storyboard has, the last two what the view should build.
    struct Case {
        bool answers;
        int sounds, titles;
        size_t wantSounds, wantTitles;
    };
    const Case cases[] = {
        { true, 2, 2, 2, 2 },
        { false, 2, 2, 1, 1 }, // not answered: one of each
        { true, 0, 3, 0, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answers << c.sounds << c.titles);
        FakeStoryboard s = FakeStoryboard::K();
        s.audioTracks.resize(static_cast<size_t>(c.sounds));
        s.titleTracks.resize(static_cast<size_t>(c.titles));
        // Each row gets a new view and a new fake, so the call counts below start from zero.
        TLTimeLineView& view = build(s, [&](FakeTimelineController& f) { f.answersTrackCounts = c.answers; });
        ASSERT_EQ(view.audioTrackGroup().size(), c.wantSounds);
        ASSERT_EQ(view.titleTrackGroup().size(), c.wantTitles);
        EXPECT_TRUE(view.enabled());
        EXPECT_EQ(fake_->countOf(QStringLiteral("timelineVideoTrackViewDidCreated")), 1);
        const auto made = fake_->callsNamed(QStringLiteral("timelineAudioTrackViewDidCreated"));
        ASSERT_EQ(made.size(), c.wantSounds);
        // The delegate is told of the sound lanes in track order, with the index as second
        // argument, and the lane itself carries the same index.
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i].args[1].toLongLong(), static_cast<qint64>(i));
            EXPECT_EQ(view.audioTrackGroup()[i]->trackIndex(), static_cast<int64_t>(i));
        }
        EXPECT_EQ(fake_->countOf(QStringLiteral("timelineTitleTrackViewDidCreated")), static_cast<int>(c.wantTitles));

        view.loadView();
        EXPECT_EQ(fake_->countOf(QStringLiteral("timelineVideoTrackViewDidCreated")), 1) << "built once";
        EXPECT_EQ(view.audioTrackGroup().size(), c.wantSounds);
    }
}

TEST_F(TimeLineViewTest, ZoomKeepsThePlayHeadOnItsTime)
{
    TLTimeLineView& view = build(FakeStoryboard::Long(20)); // 118 s
    // 18 / 5 * 8.4 = 30.24. The slider shows the same ratio as (8.4 - 2) * 10 = 64.
    EXPECT_NEAR(view.pixelsPerSecond(), 30.24, 1e-9) << "no stored ratio: 8.4";
    EXPECT_NEAR(view.zoomSlideProgress(), 64.0, 1e-9);
    view.zoomBySliderProgress(80.0);
    EXPECT_EQ(view.currentTime(), 0.0) << "a play-head never moved stays at 0";
    EXPECT_EQ(view.sliderView().centreX(), 0.0f);
    view.moveSliderToTime(50.0);
    EXPECT_NEAR(view.currentTime(), 50.0, 1e-4);

    // Both ends of the slider and then a value between them; the last one, 37, is the one whose
    // ratio is looked up in the defaults after the loop.
    for (const double progress : { 100.0, 0.0, 37.0 }) {
        SCOPED_TRACE(progress);
        view.zoomBySliderProgress(progress);
        // 3.6 is a fifth of the base 18. At progress 0 the zoom is 7.2, which puts 50 s at pixel
        // 360; at 100 it is 43.2, and the same time lies at pixel 2160.
        EXPECT_NEAR(view.pixelsPerSecond(), 3.6 * (progress / 10.0 + 2.0), 1e-9);
        EXPECT_NEAR(view.currentTime(), 50.0, 1e-3);
        EXPECT_NEAR(view.pixel2Time(view.sliderView().centreX()), 50.0, 1e-3);
        EXPECT_NEAR(view.zoomSlideProgress(), progress, 1e-9);
        // The width rule at the new zoom, and the play-head not right of the middle.
        const QRectF visible = view.visibleRect();
        // At progress 0 the content is 118 * 7.2 = 849.6 pixels, so the view is 1200 wide: three
        // visible widths, more than the content but by no more than one width.
        EXPECT_EQ(view.width() % kVisibleWidth, 0);
        EXPECT_GT(view.width(), 118.0 * view.pixelsPerSecond());
        EXPECT_LE(view.width(), 118.0 * view.pixelsPerSecond() + kVisibleWidth);
        // Pixel 360 lies right of the middle of an unscrolled view, 200, so the view has to scroll
        // to 160 to bring it there. The extra pixel allows for rounding of the scroll position.
        EXPECT_LE(view.sliderView().centreX(), visible.center().x() + 1.0);
        EXPECT_GE(view.sliderView().centreX(), visible.left());
    }
    // What is stored is the ratio, 37 / 10 + 2 = 5.7, not the slider's progress.
    ASSERT_TRUE(mv::UserDefaults::standard().object(QStringLiteral("KTimelineZoomRadio")));
    EXPECT_NEAR(mv::UserDefaults::standard().doubleForKey(QStringLiteral("KTimelineZoomRadio")), 5.7, 1e-9);
}

TEST_F(TimeLineViewTest, AnEmptyTimelineIsOneVisibleWidthAndKeepsThePlayHeadAtZero)
{
    TLTimeLineView& view = build(FakeStoryboard {});
    EXPECT_EQ(view.width(), kVisibleWidth);
    // 250 is inside the view but past the content, which has no length, so the play-head is held
    // at 0.
    view.updateTimelineSliderPosition(250.0f);
    EXPECT_EQ(view.currentTime(), 0.0);
    EXPECT_EQ(view.sliderView().centreX(), 0.0f);
}

TEST_F(TimeLineViewTest, ANewVisibleWidthKeepsTheWidthRule)
{
    TLTimeLineView& view = build(FakeStoryboard::K()); // 12 s, 362.9 pixels
    EXPECT_EQ(view.width(), kVisibleWidth);
    area_->resize(300, kViewHeight);
    // 362.9 pixels no longer fit in one width of 300, so the view takes two.
    EXPECT_EQ(view.width(), 600);
    area_->resize(500, kViewHeight);
    EXPECT_EQ(view.width(), 500);
    // A wider viewport widens a view that was narrower than it.
    area_->resize(900, kViewHeight);
    EXPECT_EQ(view.width(), 900);
}

// The play-head never goes past the last clip, and neither does the seek.
TEST_F(TimeLineViewTest, SeeksGoToTheTimeThePlayHeadShows)
{
    TLTimeLineView& view = build(FakeStoryboard::K()); // 12 s, 362.9 pixels
    // Pixel 380 would be 12.57 s. It is inside the 400 pixel view but beyond the last clip, which
    // ends at pixel 362.9.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(380, kRulerRow));
    // No waiting here: the ruler's seek is made on the main thread before mouseClick returns. The
    // play-head's seeks further down need seekArrives.
    ASSERT_FALSE(seeks().empty());
    EXPECT_NEAR(seeks().back(), 12.0, 1e-4) << "the ruler click is held to the content";
    EXPECT_TRUE(fake_->callsNamed(QStringLiteral("timelineGotoTime")).back().onMainThread());
    EXPECT_NEAR(view.currentTime(), 12.0, 1e-4);

    view.sliderDidMoveToPosition(QPointF(900.0, 100.0));
    ASSERT_TRUE(seekArrives(12.0));
    view.sliderDidMoveToPosition(QPointF(3.0 * 30.24, 100.0));
    ASSERT_TRUE(seekArrives(3.0));
    EXPECT_FALSE(fake_->callsNamed(QStringLiteral("timelineGotoTime")).back().onMainThread())
        << "the play-head's seeks leave the main thread";
}

// Holds the first seek inside the delegate, asks for three more, and checks that the ones
// overtaken meanwhile are dropped instead of queued.
TEST_F(TimeLineViewTest, TheNewestSeekWins)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    TLTimeLineView& view = build(FakeStoryboard::K(), [&](FakeTimelineController& f) {
        f.onGotoTime = [&](double) {
            std::unique_lock lock(mutex);
            // Only the first seek blocks; later ones find `entered` set and return at once.
            if (entered)
                return;
            entered = true;
            changed.notify_all();
            // The wait gives up the mutex while it sleeps, which lets the test read `entered` and
            // later set `released`.
            changed.wait(lock, [&] { return released; });
        };
    });
    const double pps = view.pixelsPerSecond();
    view.sliderDidMoveToPosition(QPointF(1.0 * pps, 100.0));
    {
        std::unique_lock lock(mutex);
        // The test goes on only when the first seek is surely inside the delegate; otherwise a
        // later request could replace it before it started, and the count below would be wrong.
        // Blocking the main thread is fine, as the seek runs on the worker.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return entered; }));
    }
    // While the first seek is on its way, three more: only the last one follows it.
    for (const double t : { 2.0, 3.0, 4.0 })
        view.sliderDidMoveToPosition(QPointF(t * pps, 100.0));
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    ASSERT_TRUE(seekArrives(4.0));
    const std::vector<double> all = seeks();
    // Seeks 1 and 4: the requests for 2 and 3 s were replaced while the worker was held.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NEAR(all[0], 1.0, 1e-4);
    const auto calls = fake_->callsNamed(QStringLiteral("timelineGotoTime"));
    EXPECT_EQ(calls[0].thread, calls[1].thread) << "one worker, in order";
}

TEST_F(TimeLineViewTest, AClickOnAClipSeeksToItsStart)
{
    FakeStoryboard s;
    s.objects = {
        FakeEffectObject { QStringLiteral("Ken Burns"), 0.0, 10.0, 1, { QStringLiteral("/photos/a.jpg") } },
        FakeEffectObject { QStringLiteral("Theme Grid"), 10.0, 8.0, 4,
                           { QStringLiteral("/photos/a.jpg"), QStringLiteral("/photos/b.jpg"),
                             QStringLiteral("/photos/c.jpg"), QStringLiteral("/photos/d.jpg") } },
    };
    TLTimeLineView& view = build(withMusic(s));
    TLTrackView* video = view.videoTrackView();

    // The object starts at 10 s and lasts 8 s, so slot 2 of 4 begins at 10 + 8 * 2 / 4 = 14.
    // Without a slot, as in the next call, the seek goes to the object's start.
    view.subViewGotoIndex(video, 1, 2);
    EXPECT_TRUE(seekArrives(14.0)) << "slot 2 of 4 on 10 s + 8 s";
    EXPECT_DOUBLE_EQ(view.currentTime(), 14.0);
    view.subViewGotoIndex(video, 1, mv::kNotFound);
    EXPECT_TRUE(seekArrives(10.0));

    // With the mouse: a sound clip at 5 s, then the second effect object.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(static_cast<int>(5.5 * view.pixelsPerSecond()), kFirstSoundRow));
    EXPECT_TRUE(seekArrives(5.0));
    // 12 s is pixel 362 after truncation, 11.97 s, which is inside the second object, so its start
    // at 10 s is expected and not the pointer's time.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(static_cast<int>(12 * view.pixelsPerSecond()), kVideoRow));
    EXPECT_TRUE(seekArrives(10.0));
    EXPECT_EQ(view.selectedTrackView(), video);
    EXPECT_EQ(video->selectedIndexSet(), mv::IndexSet({ 1 }));

    // While the preview plays a click is a plain seek to the pointer, and selects nothing.
    fake_->running = true;
    // Pixel 75, about 2.48 s, lies on the first sound clip. Outside playback this click would seek
    // to that clip's start at 1 s, so the expected time tells the two behaviours apart.
    const int x = static_cast<int>(2.5 * view.pixelsPerSecond());
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(x, kFirstSoundRow));
    EXPECT_TRUE(seekArrives(view.pixel2Time(static_cast<float>(x))));
    EXPECT_EQ(view.selectedTrackView(), video);
}

// Walks one view through clicks and keys in sequence; each step relies on the selection the step
// before left behind.
TEST_F(TimeLineViewTest, SelectionStaysInOneLane)
{
    TLTimeLineView& view = build(withMusic(FakeStoryboard::K()));
    TLTrackView* video = view.videoTrackView();
    TLTrackView* music = view.audioTrackGroup()[0];
    const double pps = view.pixelsPerSecond();

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(static_cast<int>(5 * pps), kVideoRow));
    EXPECT_EQ(view.selectedTrackView(), video);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(static_cast<int>(2 * pps), kFirstSoundRow));
    EXPECT_EQ(video->selectedCount(), 0) << "the video lane let go of its selection";
    EXPECT_EQ(view.selectedTrackView(), music);
    EXPECT_EQ(music->selectedIndexSet(), mv::IndexSet({ 0 }));

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(music->selectedIndexSet(), mv::IndexSet({ 0, 1 }));

    // Delete refused: not allowed, or while playing.
    view.setDeleteAble(false);
    // Backspace is tried with deleting switched off, then Delete and select-all with it on but the
    // preview running. The one count and the unchanged two clips below cover these refusals.
    QTest::keyClick(&view, Qt::Key_Backspace);
    view.setDeleteAble(true);
    fake_->running = true;
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(fake_->countOf(QStringLiteral("timelineDeleteSelectedMediasAtTrackView")), 0);
    EXPECT_EQ(music->selectedCount(), 2);
    fake_->running = false;

    QTest::keyClick(&view, Qt::Key_Delete);
    // One report for the whole selection of two clips, followed by one request to refresh the
    // player.
    EXPECT_EQ(fake_->countOf(QStringLiteral("timelineDeleteSelectedMediasAtTrackView")), 1);
    EXPECT_EQ(fake_->countOf(QStringLiteral("timelineUpdatePlayerView")), 1);
    EXPECT_FALSE(view.existSelected());

    // Nothing selected: Delete and select-all do nothing.
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(fake_->countOf(QStringLiteral("timelineDeleteSelectedMediasAtTrackView")), 1);
    EXPECT_FALSE(view.existSelected());

    // A click on the second sound lane's empty band clears the first one.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(static_cast<int>(2 * pps), kFirstSoundRow));
    ASSERT_EQ(view.selectedTrackView(), music);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(static_cast<int>(2 * pps), kSecondSoundRow));
    EXPECT_FALSE(view.existSelected());
}

// With the whole lane selected and the play-head at 5 s, starting playback leaves only object 1
// selected.
TEST_F(TimeLineViewTest, PlayCollapsesAMultipleSelectionToTheClipUnderThePlayHead)
{
    TLTimeLineView& view = build(FakeStoryboard::K());
    TLTrackView* video = view.videoTrackView();
    video->selectAllSubViews();
    view.moveSliderToTime(5.0);
    view.beginRun();
    EXPECT_EQ(video->selectedIndexSet(), mv::IndexSet({ 1 }));
}

TEST_F(TimeLineViewTest, LanesAreAddedWhenTheSlideshowGainsTracks)
{
    TLTimeLineView& view = build(FakeStoryboard::K());
    KDSlideshow slideshow;
    slideshow.addObserver(&view);
    // Forgets the lanes reported while building, so the counts below are those of the added tracks
    // alone.
    fake_->clearCalls();

    std::thread worker([&] {
        slideshow.addSoundTrack();
        slideshow.addTitleTrack();
        slideshow.removeObjectFromAudioTracksAtIndex(0);
    });
    // The event loop must run while the worker changes the slideshow, so joining comes only after
    // the wait: a plain join would stop the main thread from handling anything posted to it.
    EXPECT_TRUE(waitFor([&] { return fake_->countOf(QStringLiteral("timelineTitleTrackViewDidCreated")) == 1; }));
    // The wait ends at the new title lane, while the removal may still be going on; the join makes
    // sure it is over before the observer is taken off and the lanes are counted.
    worker.join();
    slideshow.removeObserver(&view);

    ASSERT_EQ(view.audioTrackGroup().size(), 3u) << "a removal takes no lane away";
    // The view started with two sound lanes, so the new one gets index 2.
    EXPECT_EQ(view.audioTrackGroup()[2]->trackIndex(), 2);
    ASSERT_EQ(view.titleTrackGroup().size(), 3u);
    const auto made = fake_->callsNamed(QStringLiteral("timelineAudioTrackViewDidCreated"));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].args[1].toLongLong(), 2);
    EXPECT_FALSE(made[0].onMainThread()) << "told on the thread that changed the slideshow";
}

TEST_F(TimeLineViewTest, VisibleObjectsAndScrolling)
{
    TLTimeLineView& view = build(FakeStoryboard::Long(20));
    QScrollBar* bar = area_->horizontalScrollBar();
    bar->setValue(1000);
    // Drops whatever the scroll itself reported, so that exactly one report, the one from
    // updateTimelineData, is left to check.
    fake_->clearCalls();
    view.updateTimelineData();
    // 1000..1400 pixels is 33.1..46.3 s: objects 10 to 15, one more each side.
    const auto reported = fake_->callsNamed(QStringLiteral("timelineScrollToBeginIndex"));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].args[0].toLongLong(), 9);
    EXPECT_EQ(reported[0].args[1].toLongLong(), 16);
    EXPECT_EQ(view.videoTrackView()->frame().x(), 1000.0) << "the lanes follow the scroll";

    // A vertical wheel turn scrolls sideways.
    QWheelEvent down(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &down);
    // One wheel notch down, an angle of -120, moves the bar one single step to the right.
    EXPECT_EQ(bar->value(), 1000 + bar->singleStep());

    // Auto-scroll: inside the visible area nothing; beyond it a timer lands on the target.
    bar->setValue(0);
    view.scrollToX(200.0f);
    EXPECT_FALSE(view.isAutoScrolling());
    // Pixel 600 is one and a half visible widths from the left edge, which makes ten steps of 60
    // pixels at ten a second. That is about one second, well within waitFor's limit.
    view.scrollToX(600.0f);
    EXPECT_TRUE(view.isAutoScrolling());
    EXPECT_TRUE(waitFor([&] { return !view.isAutoScrolling(); }));
    EXPECT_EQ(bar->value(), 600);
}

} // namespace
