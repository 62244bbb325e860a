/*
 * Exercises the timeline's video lane by feeding it small storyboards and checking what it shows,
 * selects and asks of the application. The storyboard lives in a fake controller that is both data
 * source and delegate and records the requests made of it, so a test changes the storyboard, tells
 * the lane which index changed, then reads lane state or recorded calls. A photo shared by
 * neighbouring clips is one slot named through the earliest clip that holds it, and many expected
 * index and offset pairs rest on that rule. Tests either call a lane directly or send Qt drag
 * events to the root view, which passes them to a lane of its own. Photo drops finish on a worker
 * thread, so they must be waited for before the recorded calls are read.
 */
#include <FakeTimeline.h>
#include <FileDropData.h>

#include <TLConfig.h>
#include <TLImageView.h>
#include <TLQuartzView.h>
#include <TLTimeLineView.h>
#include <TLVideoTrackView.h>
#include <Localization.h>
#include <TLMediaType.h>
#include <TLPasteboard.h>
#include <UserDefaults.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A controller that may forbid removing effects.
class Controller : public FakeTimelineController {
public:
    using FakeTimelineController::FakeTimelineController;
    // Answer to whether an effect may be taken off a clip. It starts as true, so deletions go
    // through unless a test withdraws the permission.
    bool effectRemovable = true;
    // Empty means the application gives no answer about movie import. The lane then takes movies
    // just as if the answer were yes, and only an explicit false makes it refuse them.
    std::optional<bool> videoImport;
    bool timelineEffectRemovedAble() override { return effectRemovable; }
    std::optional<bool> timelineSupportVideoImport() override { return videoImport; }
    // One image serves motions and transitions alike, so a test need not care which kind of clip
    // it selected. Left empty, the controller offers no background at all.
    std::optional<QImage> selectedBackground;
    std::optional<QImage> timelineImageForSelectedMotionBackground() override { return selectedBackground; }
    std::optional<QImage> timelineImageForSelectedTransitionBackground() override { return selectedBackground; }
    // Handed out for the normal and the selected state alike, so selecting a photo does not change
    // the background behind it. It is a null image until a test fills it.
    QImage photoBackground;
    QImage timelineNormalImageBackground() override { return photoBackground; }
    QImage timelineSelectedImageBackground() override { return photoBackground; }
    // Gives two made-up effects a fixed number of photos. Theme4 wants more photos than the
    // two-photo storyboard holds, which lets tests see how a span is cut short. Other names keep
    // the base class's count.
    int64_t timelineNeedImageCountForQuartz(const QString& name) override
    {
        if (name == QLatin1String("Theme4"))
            return 4;
        if (name == QLatin1String("Wipe2"))
            return 2;
        return FakeTimelineController::timelineNeedImageCountForQuartz(name);
    }
};

// A video track that reports what a test tells it to.
class ScriptedTrack : public mv::Observable {
public:
    // The same key that send() notifies under; the two must stay equal for an observer of this
    // track to hear of its edits.
    QStringList observedKeys() const override { return { "medias" }; }
    // The notification carries a kind and indexes but no objects. The lane has to fetch the
    // content from its data source, so a test must edit fake_.storyboard before it calls this.
    void send(mv::ChangeKind kind, std::vector<int64_t> indexes)
    {
        mv::Change change;
        change.kind = kind;
        change.indexes = std::move(indexes);
        notify(QStringLiteral("medias"), change);
    }
};

// Holds a lane that tests drive directly, lane_, beside the one view_ makes for itself, reached
// through rootLane(). The two do not share clips: load() fills lane_, while the root's lane is
// filled on the first call of rootLane().
class VideoTrackViewTest : public ::testing::Test {
protected:
    // Runs before each test. The settings backend is replaced first, so values written by an
    // earlier test are gone before the view and lane are set up. The time scale is then fixed, and
    // tests convert seconds through time2Pixel instead of writing pixel numbers down.
    void SetUp() override
    {
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        TLConfig::setPixelsPerSecond(50.0);
        view_.resize(1000, 260);
        // The view gets its data source and delegate before loadView(), so both are in place while
        // it builds its lanes.
        view_.setDatasource(&fake_);
        view_.setDelegate(&fake_);
        view_.loadView();
        view_.updateTimelineView();
        // lane_ is attached to the finished view by hand and laid out once, so it has a frame
        // before the first clip goes in.
        lane_.setTimelineView(&view_);
        lane_.resizeTrackView();
    }

    // The lane follows the storyboard's objects inserted one by one, in order.
    void load(FakeStoryboard storyboard)
    {
        // The lane must be empty here, because the indexes below count from 0 and would otherwise
        // push in ahead of old clips. The whole storyboard is in place before the first insertion,
        // so the lane can already see later objects while it adds earlier ones.
        fake_.storyboard = std::move(storyboard);
        for (size_t i = 0; i < fake_.storyboard.objects.size(); ++i)
            lane_.insertSubviewAtIndex(static_cast<int64_t>(i));
        // Drops whatever the insertions made the lane ask for, so a test counts only the calls it
        // causes itself.
        fake_.clearCalls();
    }

    // A point at `fraction` of clip `index`'s width, half way up.
    QPointF at(int64_t index, double fraction) const
    {
        // The index must name an existing clip, as the result is used without a check. A fraction
        // of 1.0 is exactly the right edge, and 1.5 lies half a clip width beyond it, which is how
        // tests aim past the last clip.
        const QRectF f = lane_.quartzViewAtIndex(index)->frame();
        return { f.left() + fraction * f.width(), f.center().y() };
    }

    // Offsets of the photos selected inside one clip. It stays empty when the clip is selected as
    // a whole, and also when its selected photo is shared and so recorded under an earlier clip.
    mv::IndexSet offsetsOf(int64_t index) const { return lane_.quartzViewAtIndex(index)->selectedIndexs(); }

    // Empties the lane, then follows `storyboard`.
    void reload(FakeStoryboard storyboard)
    {
        // Clears the selection while the old clips still exist, so that none of it carries over to
        // the next storyboard.
        lane_.unHightlightAll();
        // Taking the last clip each time leaves the other indexes as they were: three clips go as
        // 2, 1, 0.
        while (lane_.clipCount() > 0)
            lane_.removeSubviewAtIndex(lane_.clipCount() - 1);
        load(std::move(storyboard));
    }

    // The root view's widget point (y down) of a lane point.
    QPointF widgetPoint(QPointF p) const { return { p.x(), view_.height() - p.y() }; }

    // The root view's own video lane, made to follow the storyboard `load` set.
    TLVideoTrackView& rootLane()
    {
        auto* lane = dynamic_cast<TLVideoTrackView*>(view_.videoTrackView());
        EXPECT_NE(lane, nullptr) << "the root view makes a video lane";
        // Fills the lane only while it is empty, so later calls neither duplicate clips nor wipe
        // the calls recorded since. For the same reason a storyboard changed after the first call
        // is not picked up here.
        if (lane && lane->clipCount() == 0) {
            for (size_t i = 0; i < fake_.storyboard.objects.size(); ++i)
                lane->insertSubviewAtIndex(static_cast<int64_t>(i));
            fake_.clearCalls();
        }
        return *lane;
    }
    // The root view's widget point at `fraction` of clip `index` of its video lane.
    QPointF rootAt(int64_t index, double fraction)
    {
        // Goes through rootLane(), so the first use in a test also fills the root's lane and
        // clears the recorded calls. The lane's y grows upwards and the widget's downwards: in a
        // view 260 high, a lane y of 200 becomes a widget y of 60.
        const QRectF f = rootLane().quartzViewAtIndex(index)->frame();
        return widgetPoint({ f.left() + fraction * f.width(), f.center().y() });
    }
    // Delivery is synchronous, so a test can read the event's accepted state as soon as this
    // returns. The event stays the caller's.
    void send(QEvent& event) { QCoreApplication::sendEvent(&view_, &event); }
    // A drop reaches the root view once a drag has entered it.
    void enterAndSend(QDropEvent& event)
    {
        // The enter event repeats the position, actions and data of the event that follows, so
        // both describe the same drag. QDragMoveEvent derives from QDropEvent, which lets this one
        // helper serve moves and drops.
        QDragEnterEvent enter(event.position().toPoint(), event.possibleActions(), event.mimeData(), Qt::LeftButton,
                              Qt::NoModifier);
        send(enter);
        send(event);
    }

    // A point in the effect band of clip `index`, below its photo slots.
    QPointF inEffectBand(int64_t index, double fraction) const
    {
        // In lane coordinates y grows upwards, so top(), the smaller y, is the clip's lower edge.
        // The point lies 4 pixels above that edge.
        const QRectF f = lane_.quartzViewAtIndex(index)->frame();
        return { f.left() + fraction * f.width(), f.top() + 4.0 };
    }

    // The names of the recorded calls among `names`, in order.
    std::vector<QString> sequenceOf(const QStringList& names) const
    {
        // Keeps the order between calls of different names, which looking calls up by a single
        // name cannot show.
        std::vector<QString> seen;
        for (const FakeCall& call : fake_.calls()) {
            if (names.contains(call.name))
                seen.push_back(call.name);
        }
        return seen;
    }

    // Members are destroyed in reverse order, so the lane goes before the view it is attached to,
    // and the view before the controller it points at. Keep this order.
    Controller fake_;
    TLTimeLineView view_;
    TLVideoTrackView lane_;
};

// Photo b can be reached as (0,1), (1,0) and (2,0), and all three must return the same view
// object. Locating that object answers with the earliest place, (0,1).
TEST_F(VideoTrackViewTest, AMotionBetweenTwoTransitionsSharesOneSlotAcrossThreeClips)
{
    // Dissolve a-b, Ken Burns b, Dissolve b-c.
    load(FakeStoryboard::K());
    ASSERT_EQ(lane_.clipCount(), 3);
    TLImageView* b = lane_.imageViewAtQuartzViewIndex(0, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(1, 0), b);
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(2, 0), b);
    EXPECT_EQ(lane_.locateImageView(b), std::make_pair(int64_t { 0 }, int64_t { 1 }));
    EXPECT_EQ(lane_.indexOfClipView(lane_.quartzViewAtIndex(2)), 2);
    // A motion holds one photo, so offset 1 in clip 1 does not exist, and neither does clip 3.
    // Both lookups answer null.
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(1, 1), nullptr);
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(3, 0), nullptr);

    EXPECT_TRUE(lane_.hasSameImageWithPrevQuartzObjectAtIndex(1));
    EXPECT_TRUE(lane_.hasSameImageWithNextQuartzObjectAtIndex(1));
    // The "Two" forms look across the clip in the middle: clip 2 is compared with clip 0, which
    // both hold b.
    EXPECT_TRUE(lane_.hasSameImageWithPrevTwoQuartzObjectAtIndex(2));
    EXPECT_TRUE(lane_.hasSameImageWithNextTwoQuartzObjectAtIndex(0));
    EXPECT_FALSE(lane_.hasSameImageWithPrevQuartzObjectAtIndex(0));
    EXPECT_FALSE(lane_.hasSameImageWithNextQuartzObjectAtIndex(2));
    // An index beyond the last clip answers false.
    EXPECT_FALSE(lane_.hasSameImageWithPrevTwoQuartzObjectAtIndex(7));
    // The shared slot spans from the first clip's last slot to the last clip's first.
    EXPECT_DOUBLE_EQ(b->frame().left(), lane_.quartzViewAtIndex(0)->imageRectAtIndex(1).left());
    EXPECT_DOUBLE_EQ(b->frame().right(), lane_.quartzViewAtIndex(2)->imageRectAtIndex(0).right());
}

// A shared slot must outlive any one of its clips. The same view object is followed while clips
// are added around it and then while the clip that first named it is removed.
TEST_F(VideoTrackViewTest, RemovingAClipLeavesTheSharedSlotWithItsNeighbours)
{
    load(FakeStoryboard::T());
    FakeStoryboard k = FakeStoryboard::K();
    fake_.storyboard.objects.push_back(k.objects[2]); // Dissolve b-c after Dissolve a-b
    lane_.insertSubviewAtIndex(1);
    TLImageView* b = lane_.imageViewAtQuartzViewIndex(0, 1);
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(1, 0), b) << "the new clip takes the slot it shares";

    // A Ken Burns on b comes in between them: all three hold b.
    fake_.storyboard.objects.insert(fake_.storyboard.objects.begin() + 1, k.objects[1]);
    fake_.storyboard.objects[2].start = 8;
    lane_.insertSubviewAtIndex(1);
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(1, 0), b);
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(2, 0), b);

    fake_.storyboard.objects.erase(fake_.storyboard.objects.begin());
    // As with insertions, the storyboard is edited first and the lane told afterwards. Two clips
    // still hold b, so its view stays, and its place moves from (0,1) to (0,0) because the old
    // clip 0 is gone.
    lane_.removeSubviewAtIndex(0);
    ASSERT_EQ(lane_.clipCount(), 2);
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(0, 0), b);
    EXPECT_EQ(lane_.locateImageView(b), std::make_pair(int64_t { 0 }, int64_t { 0 }));
}

// Here the lane learns of edits as an observer of the track, with no direct insert or remove calls
// from the test.
TEST_F(VideoTrackViewTest, TheLaneFollowsTheTracksEdits)
{
    ScriptedTrack track;
    lane_.setObservered(&track);
    fake_.storyboard = FakeStoryboard::K();
    // All three objects are already in the storyboard when the first notification goes out, so
    // each notification makes the lane follow just the index it names.
    for (int64_t i = 0; i < 3; ++i)
        track.send(mv::ChangeKind::Insertion, { i });
    ASSERT_EQ(lane_.clipCount(), 3);
    EXPECT_EQ(lane_.quartzViewAtIndex(1)->quartzName(), QStringLiteral("Ken Burns"));

    // The motion becomes a transition b-d, then both dissolves leave in one edit.
    fake_.storyboard.objects[1] = fake_.storyboard.objects[0];
    fake_.storyboard.objects[1].start = 4;
    fake_.storyboard.objects[1].imagePaths = QStringList { "/photos/b.jpg", "/photos/d.jpg" };
    track.send(mv::ChangeKind::Replacement, { 1 });
    ASSERT_EQ(lane_.clipCount(), 3);
    EXPECT_EQ(lane_.quartzViewAtIndex(1)->quartzName(), QStringLiteral("Dissolve"));
    EXPECT_EQ(lane_.imageViewAtQuartzViewIndex(1, 1)->foregroundImagePath(), QStringLiteral("/photos/d.jpg"));

    TLQuartzView* middle = lane_.quartzViewAtIndex(1);
    // The braced list copies the element before the assignment replaces the container it is taken
    // from.
    fake_.storyboard.objects = { fake_.storyboard.objects[1] };
    // Both indexes refer to the lane as it was before this edit. If 2 were read after 0 had gone,
    // it would point past the two clips left. The middle clip must survive as the same view
    // object, now at index 0.
    track.send(mv::ChangeKind::Removal, { 0, 2 });
    ASSERT_EQ(lane_.clipCount(), 1);
    EXPECT_EQ(lane_.quartzViewAtIndex(0), middle);
    EXPECT_EQ(lane_.clipTime(0).start, 4.0);
    // The track is local to this test while the lane belongs to the fixture and outlives it, so
    // the lane has to let go before the track is destroyed.
    lane_.setObservered(nullptr);
}

// An edit that moves or lengthens clips away from the edited index reaches every clip: their
// times and frames follow the track.
TEST_F(VideoTrackViewTest, ClipTimesFollowTheTrackAfterAnInsertionAndARelayout)
{
    load(FakeStoryboard::K());
    // ASSERT_EQ leaves only this lambda, so a wrong clip count skips the loop, which would index
    // missing clips, but does not end the test.
    const auto expectTimesOfTheTrack = [this](const char* when) {
        const std::vector<TLTimeRange> times = fake_.storyboard.objectTimes();
        ASSERT_EQ(lane_.clipCount(), static_cast<int64_t>(times.size())) << when;
        for (size_t i = 0; i < times.size(); ++i) {
            const auto index = static_cast<int64_t>(i);
            EXPECT_DOUBLE_EQ(lane_.clipTime(index).start, times[i].start) << when << " clip " << i;
            EXPECT_DOUBLE_EQ(lane_.clipTime(index).duration, times[i].duration) << when << " clip " << i;
            // Compared in float, where EXPECT_FLOAT_EQ tolerates the last few bits of rounding,
            // because the width comes from converting seconds to pixels.
            EXPECT_FLOAT_EQ(static_cast<float>(lane_.quartzViewAtIndex(index)->frame().width()),
                            lane_.time2Pixel(times[i].duration)) << when << " clip " << i;
        }
    };
    // A first object of 2 s pushes every later one.
    FakeEffectObject first = fake_.storyboard.objects[0];
    first.duration = 2.0;
    // The new object was copied before this loop, so it keeps the old opening start while the
    // existing objects move 2 s later.
    for (FakeEffectObject& object : fake_.storyboard.objects)
        object.start += first.duration;
    fake_.storyboard.objects.insert(fake_.storyboard.objects.begin(), first);
    // Only index 0 is named, yet the times of the clips behind it changed too. The lane must read
    // them again and not keep what it stored.
    lane_.insertSubviewAtIndex(0);
    expectTimesOfTheTrack("after the insertion");

    // Durations set after the objects were inserted.
    double start = 0.0;
    // Starts are rebuilt as a running sum. The first object grows from 2 s to 3 s, so the second
    // now starts at 3, and each later one is pushed on by all the growth before it.
    for (FakeEffectObject& object : fake_.storyboard.objects) {
        object.start = start;
        object.duration += 1.0;
        start += object.duration;
    }
    // No index is named this time: a layout pass alone has to bring in the new durations.
    lane_.resizeAllSubViews();
    expectTimesOfTheTrack("after the new durations");
}

TEST_F(VideoTrackViewTest, InsertPlacesNameASharedSlotThroughTheEarlierClip)
{
    load(FakeStoryboard::K());
    // The clip and fraction say where the pointer is; the index and offset say which place the
    // lane should name for an insertion there.
    struct Case {
        int64_t clip;
        double fraction;
        int64_t index, offset;
    };
    // A transition shows two photos side by side, so 0.25 hits the first and 0.75 the second.
    // Photo b under clip 2 is traced back over the motion to clip 0 and becomes (0,1), while c
    // belongs to clip 2 alone and stays (2,1).
    const Case cases[] = {
        { 0, 0.25, 0, 0 }, // photo a
        { 0, 0.75, 0, 1 }, // photo b, as the first clip's last slot
        { 1, 0.5, 0, 1 },  // the Ken Burns on b
        { 2, 0.25, 0, 1 }, // b again, two clips back
        { 2, 0.75, 2, 1 }, // photo c
    };
    for (const Case& c : cases) {
        const QPointF p = at(c.clip, c.fraction);
        EXPECT_EQ(lane_.insertIndexAtPoint(p), c.index) << c.clip << " at " << c.fraction;
        EXPECT_EQ(lane_.insertOffsetAtPoint(p), c.offset) << c.clip << " at " << c.fraction;
    }
    // Half a clip width past the end there is no clip to find, but there is still a place to
    // insert: index 3, the clip count, with offset 0, meaning append.
    const QPointF past = at(2, 1.5);
    EXPECT_EQ(lane_.indexOfSubviewAtPoint(past), mv::kNotFound);
    EXPECT_EQ(lane_.insertIndexAtPoint(past), 3);
    EXPECT_EQ(lane_.insertOffsetAtPoint(past), 0);
    // Exactly on a transition's right edge: past its slots.
    EXPECT_EQ(lane_.imageOffsetOfQuartzViewAtIndex(0, at(0, 1.0)), 2);
    EXPECT_EQ(lane_.insertOffsetAtPoint(at(0, 1.0)), 2);
    // Clip 5 does not exist, so the answer is kNotFound even though the point itself lies on a
    // clip.
    EXPECT_EQ(lane_.imageOffsetOfQuartzViewAtIndex(5, at(0, 0.5)), mv::kNotFound);
}

// existNextImageViewForQuartzIndex steps from one photo to the next different one. It changes the
// index and offset it is given, and at the end returns false and leaves them alone.
TEST_F(VideoTrackViewTest, TheSlotWalkVisitsEachPhotoOnce)
{
    struct Case {
        const char* name;
        FakeStoryboard storyboard;
        std::vector<std::pair<int64_t, int64_t>> places;
    };
    // In K the walk goes from b at (0,1) straight to c at (2,1), because (1,0) and (2,0) are b
    // again. In M it passes over (1,0), where the transition shares the movie's slot.
    const Case cases[] = {
        { "K", FakeStoryboard::K(), { { 0, 0 }, { 0, 1 }, { 2, 1 } } },
        { "M", FakeStoryboard::M(), { { 0, 0 }, { 1, 1 } } },
        { "T", FakeStoryboard::T(), { { 0, 0 }, { 0, 1 } } },
    };
    for (const Case& c : cases) {
        while (lane_.clipCount() > 0)
            lane_.removeSubviewAtIndex(lane_.clipCount() - 1);
        load(c.storyboard);
        // Seeded with the starting place, since the walk reports only the places it moves to.
        std::vector<std::pair<int64_t, int64_t>> seen { { 0, 0 } };
        int64_t index = 0;
        int64_t offset = 0;
        while (lane_.existNextImageViewForQuartzIndex(index, offset))
            seen.emplace_back(index, offset);
        EXPECT_EQ(seen, c.places) << c.name;
        EXPECT_EQ(std::make_pair(index, offset), c.places.back()) << c.name << ": the end leaves the place";
    }
}

TEST_F(VideoTrackViewTest, ClickingASharedSlotSelectsItAsTheEarlierClipsLastPhoto)
{
    load(FakeStoryboard::K());
    // Asks for b through the last clip. The selection is stored as clip 0, offset 1, so clip 2
    // does not appear in the selected set at all.
    lane_.selectIndex(2, 0);
    EXPECT_EQ(lane_.selectedIndexSet(), (mv::IndexSet { 0 }));
    EXPECT_EQ(offsetsOf(0), (mv::IndexSet { 1 }));
    EXPECT_TRUE(lane_.imageViewAtQuartzViewIndex(0, 1)->isSelected());
    EXPECT_TRUE(lane_.containIndex(1, 0)) << "the Ken Burns's photo is the same slot";
    EXPECT_TRUE(lane_.containIndex(2, 0));
    EXPECT_FALSE(lane_.containIndex(2, 1));

    lane_.unHightlightAll();
    EXPECT_TRUE(lane_.selectedIndexSet().empty());
    EXPECT_TRUE(offsetsOf(0).empty());
    EXPECT_FALSE(lane_.imageViewAtQuartzViewIndex(0, 1)->isSelected());

    // kNotFound as the offset selects the clip itself and no photo in it. Such a clip counts as
    // one slot.
    lane_.selectIndex(1, mv::kNotFound);
    EXPECT_TRUE(lane_.isSingleQuartzViewSelected());
    EXPECT_TRUE(lane_.quartzViewAtIndex(1)->isSelected());
    EXPECT_EQ(lane_.selectedSlotCount(), 1);
}

// Covers the order in which the lane picks the drag image: the selected photo, then the selected
// clip's background, then a 40 by 40 placeholder when nothing is selected.
TEST_F(VideoTrackViewTest, AMovedClipDragsItsSelectedPhotoElseItsSelectedBackground)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("red.png"));
    // The photo is written to disk because the timeline loads it by path. Its plain red differs
    // from the blue and white backgrounds, so the centre pixel tells which image was used.
    QImage red(300, 200, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(photo));
    QImage blue(70, 50, QImage::Format_ARGB32_Premultiplied);
    blue.fill(Qt::blue);
    fake_.selectedBackground = blue;
    fake_.photoBackground = QImage(60, 44, QImage::Format_ARGB32_Premultiplied);
    fake_.photoBackground.fill(Qt::white);
    FakeStoryboard board = FakeStoryboard::Grid(1);
    board.objects[0].imagePaths = QStringList { photo };
    load(board);

    lane_.selectIndex(0, 0);
    ASSERT_EQ(offsetsOf(0), (mv::IndexSet { 0 }));
    // The timeline reads the photo off the main thread when it is first asked for, as when the
    // clip is drawn before it is dragged.
    (void)lane_.draggedImage();
    // The first request only starts the read. The wait keeps the event loop running until no
    // thumbnails are being read, giving up after 5 seconds; asking again before then could return
    // the placeholder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view_.readingPhotoThumbnails(); }, 5000));
    const QImage dragged = lane_.draggedImage();
    ASSERT_FALSE(dragged.isNull());
    EXPECT_NE(dragged.size(), QSize(40, 40)) << "the photo, not the empty stand-in";
    EXPECT_EQ(dragged.pixelColor(dragged.width() / 2, dragged.height() / 2), QColor(Qt::red));
    // The image shown under the pointer is the dragged one at half opacity, so the alpha is about
    // 128 of 255, give or take rounding.
    EXPECT_NEAR(qAlpha(lane_.dragImage().pixel(dragged.width() / 2, dragged.height() / 2)), 128, 2);

    lane_.unHightlightAll();
    lane_.selectIndex(0, mv::kNotFound);
    ASSERT_TRUE(offsetsOf(0).empty());
    EXPECT_EQ(lane_.draggedImage(), blue) << "no photo chosen: the clip's selected background";

    fake_.selectedBackground.reset();
    lane_.unHightlightAll();
    EXPECT_EQ(lane_.draggedImage().size(), QSize(40, 40)) << "nothing selected";
}

// The three clips have five photo places between them, but b fills three of those, so three slots
// are selected and clip 1 contributes none of its own.
TEST_F(VideoTrackViewTest, SelectAllRecordsEachSharedPhotoOnce)
{
    load(FakeStoryboard::K());
    lane_.selectAllSubViews();
    EXPECT_EQ(lane_.selectedIndexSet(), (mv::IndexSet { 0, 2 })) << "the Ken Burns holds only a shared photo";
    EXPECT_EQ(offsetsOf(0), (mv::IndexSet { 0, 1 }));
    EXPECT_EQ(offsetsOf(2), (mv::IndexSet { 1 }));
    EXPECT_EQ(lane_.selectedSlotCount(), 3) << "a, b and c";
    for (int64_t i = 0; i < 3; ++i)
        EXPECT_TRUE(lane_.imageViewAtQuartzViewIndex(0, i < 2 ? i : 1)->isSelected());
    EXPECT_TRUE(lane_.imageViewAtQuartzViewIndex(2, 1)->isSelected());
}

// Clips are removed from the highest index down, so removing one does not shift those still
// waiting. Each index is selected with kNotFound, and the selections add up instead of replacing
// one another.
TEST_F(VideoTrackViewTest, DeletingClipsReportsProgressFromTheHighestDown)
{
    load(FakeStoryboard::K());
    for (int64_t i = 0; i < 3; ++i)
        lane_.selectIndex(i, mv::kNotFound);
    lane_.deleteSelectedViews();

    std::vector<int64_t> removed;
    for (const FakeCall& call : fake_.callsNamed(QStringLiteral("timelineSpinOffQuartzObjectAtIndex")))
        removed.push_back(call.args[0].toLongLong());
    EXPECT_EQ(removed, (std::vector<int64_t> { 2, 1, 0 }));
    const auto progress = fake_.callsNamed(QStringLiteral("timelineSetProgressValue"));
    ASSERT_EQ(progress.size(), 3u);
    // Progress is the share of clips finished after each removal: 1 of 3 gives 33.3, 2 of 3 gives
    // 66.7, and the last gives 100.
    EXPECT_NEAR(progress[0].args[0].toDouble(), 100.0 / 3, 1e-9);
    EXPECT_NEAR(progress[1].args[0].toDouble(), 200.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(progress[2].args[0].toDouble(), 100.0);
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineStartProgress")), 1);
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineEndProgress")), 1);
    // A deletion is announced as one that cannot be cancelled, unlike the adding of dropped
    // photos, which passes true here.
    EXPECT_FALSE(fake_.callsNamed(QStringLiteral("timelineNeedCancel")).front().args[0].toBool());
    EXPECT_TRUE(lane_.selectedIndexSet().empty());
}

// With photos selected, the lane asks for single images to be removed and leaves the clips to the
// application. Going down by clip and then by offset keeps (0,0) valid after (0,1) has gone, and b
// is removed once although three clips show it.
TEST_F(VideoTrackViewTest, DeletingSelectedPhotosRemovesThemHighestOffsetFirst)
{
    load(FakeStoryboard::K());
    lane_.selectAllSubViews();
    lane_.deleteSelectedViews();
    std::vector<std::pair<int64_t, int64_t>> removed;
    for (const FakeCall& call : fake_.callsNamed(QStringLiteral("timelineRemoveImageAtIndex")))
        removed.emplace_back(call.args[0].toLongLong(), call.args[1].toLongLong());
    EXPECT_EQ(removed, (std::vector<std::pair<int64_t, int64_t>> { { 2, 1 }, { 0, 1 }, { 0, 0 } }));
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineSpinOffQuartzObjectAtIndex")), 0);
    const auto texts = fake_.callsNamed(QStringLiteral("timelineSetProgressText"));
    ASSERT_EQ(texts.size(), 3u);
    // The first text names c.jpg because the highest place goes first. The file name must have
    // taken the place of the %@ marker in the localized text.
    EXPECT_TRUE(texts[0].args[0].toString().contains(QLatin1String("c.jpg"))) << texts[0].args[0].toString().toStdString();
    EXPECT_FALSE(texts[0].args[0].toString().contains(QLatin1String("%@")));
    EXPECT_TRUE(offsetsOf(0).empty());
}

// Deleting a clip selected as a whole needs the application's permission, and a clip named None
// stays even with it.
TEST_F(VideoTrackViewTest, AnEffectAloneIsKeptWhenTheApplicationForbidsRemovingIt)
{
    struct Case {
        const char* name;
        const char* quartz;
        bool removable;
        bool deleted;
    };
    const Case cases[] = {
        { "transition, forbidden", "Dissolve", false, false },
        { "transition, allowed", "Dissolve", true, true },
        { "None", "None", true, false },
    };
    for (const Case& c : cases) {
        while (lane_.clipCount() > 0)
            lane_.removeSubviewAtIndex(lane_.clipCount() - 1);
        FakeStoryboard t = FakeStoryboard::T();
        t.objects[0].quartzName = QString::fromUtf8(c.quartz);
        load(t);
        fake_.effectRemovable = c.removable;
        lane_.selectIndex(0, mv::kNotFound);
        lane_.deleteSelectedViews();
        EXPECT_EQ(fake_.countOf(QStringLiteral("timelineSpinOffQuartzObjectAtIndex")), c.deleted ? 1 : 0) << c.name;
        // A refused deletion must not open a progress display either, so the start count follows
        // the removal count.
        EXPECT_EQ(fake_.countOf(QStringLiteral("timelineStartProgress")), c.deleted ? 1 : 0) << c.name;
        // The clips are removed by hand at the top of the loop, which does not clear the
        // selection, so it is cleared here before the next case.
        lane_.unHightlightAll();
    }
}

TEST_F(VideoTrackViewTest, WhichEffectDropsAreTaken)
{
    struct Case {
        const char* name;
        FakeStoryboard storyboard;
        const char* quartz;
        int64_t clip;
        double fraction;
        bool taken;
    };
    // In K, clip 1 already has a transition on both sides, so another is refused, and b under clip
    // 2 already carries the motion, while c is free. A theme needing four photos is still taken
    // where two remain, because its span may be cut short.
    const Case cases[] = {
        { "transition on a transition", FakeStoryboard::T(), "Dissolve", 0, 0.25, true },
        { "transition on a joined photo", FakeStoryboard::K(), "Dissolve", 1, 0.5, false },
        { "motion on a movie", FakeStoryboard::M(), "Ken Burns", 0, 0.5, false },
        { "motion on a motion", FakeStoryboard::K(), "Ken Burns", 1, 0.5, true },
        { "motion on a photo that has one", FakeStoryboard::K(), "Ken Burns", 2, 0.25, false },
        { "motion on a free last photo", FakeStoryboard::K(), "Ken Burns", 2, 0.75, true },
        { "theme over a movie", FakeStoryboard::M(), "Theme Album", 0, 0.5, false },
        { "theme after the movie", FakeStoryboard::M(), "Theme Album", 1, 0.75, true },
        { "four-photo theme where two remain", FakeStoryboard::T(), "Theme4", 0, 0.25, true },
    };
    for (const Case& c : cases) {
        while (lane_.clipCount() > 0)
            lane_.removeSubviewAtIndex(lane_.clipCount() - 1);
        load(c.storyboard);
        EXPECT_EQ(lane_.canQuartzDropAtPoint(QString::fromUtf8(c.quartz), at(c.clip, c.fraction)), c.taken) << c.name;
    }
    // The lane still holds the last case's single clip, so this point is beyond the only
    // transition there is.
    EXPECT_FALSE(lane_.canQuartzDropAtPoint(QStringLiteral("Dissolve"), at(0, 1.5))) << "past the end";
}

// Here the effect is applied directly, without asking first whether the place takes it. The merge
// request names its span as first clip, first offset, last clip, last offset.
TEST_F(VideoTrackViewTest, AnEffectDropSendsOneRequestForItsSpan)
{
    load(FakeStoryboard::T());
    lane_.applyQuartzToPoint(QStringLiteral("Theme4"), at(0, 0.25));
    const auto merges = fake_.callsNamed(QStringLiteral("timelineMergeQuartzFromIndex"));
    ASSERT_EQ(merges.size(), 1u);
    std::vector<int64_t> span;
    for (int k = 0; k < 4; ++k)
        span.push_back(merges[0].args[k].toLongLong());
    // Theme4 wants four photos but only a and b follow from (0,0), so the span stops at (0,1).
    EXPECT_EQ(span, (std::vector<int64_t> { 0, 0, 0, 1 })) << "the span ends at the last photo";

    lane_.applyQuartzToPoint(QStringLiteral("Wipe"), at(0, 0.75));
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineInsertMotion")), 1);
    lane_.applyQuartzToPoint(QStringLiteral("Dissolve"), at(0, 0.25));
    const auto replaced = fake_.callsNamed(QStringLiteral("timelineReplaceQuartzAtIndex"));
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0].args[0].toLongLong(), 0);
}

// ---- drops ------------------------------------------------------------------------------------

std::unique_ptr<QMimeData> effectDrag(const QString& name)
{
    // Builds the drag data a media browser would supply for one effect: its type, a path made from
    // the name, and the name itself.
    auto data = std::make_unique<QMimeData>();
    QVariantMap effect;
    effect.insert(QStringLiteral("qtztype"), QStringLiteral("effect"));
    effect.insert(QStringLiteral("path"), QStringLiteral("/fx/%1.qtz").arg(name));
    effect.insert(QStringLiteral("qtzname"), name);
    TLSetMediaBrowserItems(*data, { effect });
    return data;
}

// Describes a drag directly, without mime data, for calls to the lane's own drag handling.
TLDragDescription describe(int32_t kind, QStringList paths = {}, QStringList names = {})
{
    TLDragDescription d;
    // One kind for each path, but at least one, so a drag without paths still says what it
    // carries: three paths give three entries and none gives one. This must run before the paths
    // are moved away below.
    for (int k = 0; k < std::max<qsizetype>(paths.size(), 1); ++k)
        d.fileTypes.append(kind);
    d.filePaths = std::move(paths);
    d.quartzNames = std::move(names);
    return d;
}

// The place is worked out when the drop is performed and handed to a worker, which makes the
// requests. The test checks the place, the order of the calls and the thread they come from.
TEST_F(VideoTrackViewTest, PhotosDroppedPastTheEndAreAddedOnAWorkerAtThePlaceReadBeforeIt)
{
    load(FakeStoryboard::K());
    // The fake answers an optional request only if it is listed here. The end of this test shows
    // that without the listing a drop does not even start a progress display.
    fake_.answeredRequests.insert(TLDelegateRequest::VideoTrackAddMedias);
    lane_.selectIndex(1, mv::kNotFound);
    const QStringList photos { "/in/x.jpg", "/in/y.jpg", "/in/z.png" };
    const auto data = fileDropData(photos);
    // The drag holds a plain pointer to the mime data, so data has to stay alive while drop is in
    // use.
    const TLLaneDrag drop { data.get(), at(2, 1.5), false };
    EXPECT_TRUE(lane_.prepareForDragOperation(drop) && lane_.performDragOperation(drop));
    lane_.concludeDragOperation();
    EXPECT_TRUE(lane_.selectedIndexSet().empty()) << "a drop clears every lane's selection";
    // Blocks until the worker is done. Reading the recorded calls earlier could miss some of them.
    lane_.waitForDrops();

    const QStringList progress { "timelineStartProgress", "timelineNeedCancel", "timelineVideoTrackAddMedias",
                                 "timelineEndProgress" };
    EXPECT_EQ(sequenceOf(progress), std::vector<QString>(progress.begin(), progress.end()));
    const auto adds = fake_.callsNamed(QStringLiteral("timelineVideoTrackAddMedias"));
    ASSERT_EQ(adds.size(), 1u);
    // The arguments are the files in the order they were dropped, then clip index and offset. Past
    // three clips that is 3 and 0, an append.
    EXPECT_EQ(adds[0].args, (QVariantList { photos, 3, 0 }));
    const FakeCall start = fake_.callsNamed(QStringLiteral("timelineStartProgress")).front();
    EXPECT_EQ(start.args, (QVariantList { mv::localizedString(QStringLiteral("Lan_AddingPhotoTip")),
                                          mv::localizedString(QStringLiteral("Lan_AddingPhotoTitle")), false }));
    EXPECT_TRUE(fake_.callsNamed(QStringLiteral("timelineNeedCancel")).front().args[0].toBool()) << "cancel allowed";
    // Progress calls must come from the worker too, and from the same thread as the add itself.
    for (const QString& name : progress) {
        for (const FakeCall& call : fake_.callsNamed(name)) {
            EXPECT_FALSE(call.onMainThread()) << name.toStdString();
            EXPECT_EQ(call.thread, adds[0].thread) << name.toStdString();
        }
    }

    // Without the add request answered a drop sends nothing.
    fake_.clearCalls();
    fake_.answeredRequests.clear();
    lane_.dropMedias(photos, at(0, 0.75));
    // Waits even though nothing is expected, so a request sent late by a worker would still be
    // counted.
    lane_.waitForDrops();
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineStartProgress")), 0);
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineVideoTrackAddMedias")), 0);
}

// The pointer is over b as shown by the last clip, but the request must name b's own place, (0,1),
// so the new photo lands between a and b.
TEST_F(VideoTrackViewTest, PhotosDroppedOnASharedPhotoGoBeforeItInTheEarlierClip)
{
    load(FakeStoryboard::K());
    fake_.answeredRequests.insert(TLDelegateRequest::VideoTrackAddMedias);
    lane_.dropMedias({ "/in/x.jpg" }, at(2, 0.25));
    lane_.waitForDrops();
    const auto adds = fake_.callsNamed(QStringLiteral("timelineVideoTrackAddMedias"));
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].args[1].toLongLong(), 0);
    EXPECT_EQ(adds[0].args[2].toLongLong(), 1);
}

TEST_F(VideoTrackViewTest, DragFeedbackAndItsAnswer)
{
    using Op = TLVideoTrackView::DragOperation;
    load(FakeStoryboard::K());
    // Photo c: the line stands at its slot's left edge, 4 wide, across the photo strip.
    EXPECT_EQ(lane_.mediaDraggingUpdated(describe(TLMediaTypeImage, { "/in/x.jpg" }), at(2, 0.75)), Op::Copy);
    const QRectF c = lane_.imageViewAtQuartzViewIndex(2, 1)->frame();
    EXPECT_DOUBLE_EQ(lane_.insertView().frame().x(), c.left());
    EXPECT_DOUBLE_EQ(lane_.insertView().frame().width(), 4.0);
    // With y growing upwards, the photo strip starts where the effect band at the bottom of the
    // lane ends, so the line begins one band height above the lane's lower edge.
    EXPECT_DOUBLE_EQ(lane_.insertView().frame().y(), lane_.frame().y() + fake_.timelineFrameForEffectTrackView().height());
    // Past the end: after the last photo.
    EXPECT_EQ(lane_.mediaDraggingUpdated(describe(TLMediaTypeImage, { "/in/x.jpg" }), at(2, 1.5)), Op::Copy);
    // The line moves to the right edge of the last photo, which is where an appended one would
    // start.
    EXPECT_DOUBLE_EQ(lane_.insertView().frame().x(), c.right());

    // An effect outlines what it would cover: a transition dropped on a transition, the clip.
    EXPECT_EQ(lane_.mediaDraggingUpdated(describe(TLMediaTypeEffect, { "" }, { "Dissolve" }), at(0, 0.25)), Op::Private);
    EXPECT_EQ(lane_.promptView().frame(), lane_.quartzViewAtIndex(0)->frame());
    // A refused place answers none and leaves the outline where it was.
    EXPECT_EQ(lane_.mediaDraggingUpdated(describe(TLMediaTypeEffect, { "" }, { "Ken Burns" }), at(2, 0.25)), Op::Private);
    // The outline still frames clip 0 although the pointer is now over clip 2. Both effects expect
    // the same answer here, so the unmoved outline is what shows that this place was not taken.
    EXPECT_EQ(lane_.promptView().frame(), lane_.quartzViewAtIndex(0)->frame());
    lane_.draggingExited();
    EXPECT_TRUE(lane_.promptView().frame().isNull());
    EXPECT_TRUE(lane_.insertView().frame().isNull());

    EXPECT_EQ(lane_.mediaDraggingUpdated(describe(TLMediaTypeMusic, { "/in/a.mp3" }), at(0, 0.5)), Op::None);
    // videoImport is still unset at this point, and without an answer from the application movies
    // are taken.
    EXPECT_EQ(lane_.mediaDraggingUpdated(describe(TLMediaTypeVideo, { "/in/m.mov" }), at(0, 0.5)), Op::Copy);
    fake_.videoImport = false;
    EXPECT_EQ(lane_.mediaDraggingUpdated(describe(TLMediaTypeVideo, { "/in/m.mov" }), at(0, 0.5)), Op::None)
        << "the application takes no movies";

    // A drag over the lane clears its selection.
    lane_.selectIndex(0, 0);
    lane_.mediaDraggingUpdated(describe(TLMediaTypeImage, { "/in/x.jpg" }), at(0, 0.5));
    EXPECT_TRUE(lane_.selectedIndexSet().empty());
}

TEST_F(VideoTrackViewTest, DragEventsOnTheRootViewReachTheVideoLaneAndAreRefusedWhilePlaying)
{
    load(FakeStoryboard::K());
    // Drag events keep only a pointer to the mime data, so this object must live until the last
    // event has been sent.
    const auto data = effectDrag(QStringLiteral("Ken Burns"));
    QDragMoveEvent taken(rootAt(2, 0.75).toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    enterAndSend(taken);
    EXPECT_TRUE(taken.isAccepted());
    EXPECT_FALSE(rootLane().promptView().frame().isNull()) << "the outline of what the motion covers";
    QDropEvent drop(rootAt(2, 0.75), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    enterAndSend(drop);
    EXPECT_TRUE(drop.isAccepted());
    // The same place received a move and then a drop. One request in total shows that moving over
    // it sends nothing.
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineInsertMotion")), 1);
    EXPECT_TRUE(rootLane().promptView().frame().isNull()) << "the drop clears the outline";

    QDropEvent refused(rootAt(2, 0.25), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    enterAndSend(refused);
    EXPECT_FALSE(refused.isAccepted()) << "a motion on a photo that has one";

    // Playback is the only thing changed: the pointer goes back to the place that was accepted at
    // the start.
    fake_.running = true;
    QDragMoveEvent playing(rootAt(2, 0.75).toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    enterAndSend(playing);
    EXPECT_FALSE(playing.isAccepted());
}

TEST_F(VideoTrackViewTest, PhotoFilesDroppedOnTheRootViewAreAddedWhereThePointerIs)
{
    struct Case {
        const char* name;
        int64_t clip;
        double fraction;
        int64_t index;
        int64_t offset;
    };
    const Case cases[] = {
        { "past the end", 2, 1.5, 3, 0 },
        { "on a shared photo: before it, in the earlier clip", 2, 0.25, 0, 1 },
    };
    load(FakeStoryboard::K());
    // Room past the last clip.
    fake_.visibleArea = [] { return QRectF(0, 0, 1400, 0); };
    // The view and then its lane are laid out again after the visible area grows. The point half a
    // clip past the end has to fall inside the lane for the drop to be an append.
    view_.resize(1400, 260);
    view_.updateTimelineView();
    rootLane().resizeTrackView();
    fake_.answeredRequests.insert(TLDelegateRequest::VideoTrackAddMedias);
    const QStringList photos { "/in/x.jpg", "/in/y.png" };
    const auto data = fileDropData(photos);
    ASSERT_TRUE(data->hasFormat(QStringLiteral("text/uri-list")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case expects exactly one add request, so those of the previous case must be gone
        // first.
        fake_.clearCalls();
        QDragMoveEvent over(rootAt(c.clip, c.fraction).toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton,
                            Qt::NoModifier);
        enterAndSend(over);
        EXPECT_TRUE(over.isAccepted());
        QDropEvent drop(rootAt(c.clip, c.fraction), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        enterAndSend(drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        // The drop was handled by the root's own lane, so that lane's worker is the one to wait
        // for, not lane_'s.
        rootLane().waitForDrops();
        const auto adds = fake_.callsNamed(QStringLiteral("timelineVideoTrackAddMedias"));
        ASSERT_EQ(adds.size(), 1u);
        ASSERT_EQ(adds[0].args.size(), 3);
        EXPECT_EQ(adds[0].args[0].toStringList(), photos);
        EXPECT_EQ(adds[0].args[1].toLongLong(), c.index);
        EXPECT_EQ(adds[0].args[2].toLongLong(), c.offset);
        EXPECT_TRUE(rootLane().insertView().frame().isNull()) << "the drop clears the insertion line";
    }
}

TEST_F(VideoTrackViewTest, WhereAMovieMayBeDropped)
{
    // Makes a single 6 s theme with room for three photos, while the list passed in may be
    // shorter. The cases use this to tell a complete theme from one with empty slots.
    const auto theme = [](QStringList photos) {
        FakeStoryboard s;
        s.objects = { { QStringLiteral("Theme Album"), 0, 6, 3, std::move(photos), false } };
        return s;
    };
    struct Case {
        const char* name;
        FakeStoryboard storyboard;
        double fraction;
        bool taken;
    };
    // With three slots, 0.5 is the middle one and 0.9 the last. A movie may take the last slot
    // once the two before it are filled, so two photos of three are enough past the end, but one
    // of three is not.
    const Case cases[] = {
        { "on a transition", FakeStoryboard::T(), 0.5, true },
        { "past a complete clip", FakeStoryboard::T(), 1.5, true },
        { "on a theme's middle photo", theme({ "/photos/a.jpg", "/photos/b.jpg", "/photos/c.jpg" }), 0.5, false },
        { "on a theme's last photo", theme({ "/photos/a.jpg", "/photos/b.jpg", "/photos/c.jpg" }), 0.9, true },
        { "on the last slot of a theme short of photos", theme({ "/photos/a.jpg" }), 0.9, false },
        { "past a theme short of photos", theme({ "/photos/a.jpg" }), 1.5, false },
        { "past a theme missing only its last photo", theme({ "/photos/a.jpg", "/photos/b.jpg" }), 1.5, true },
    };
    for (const Case& c : cases) {
        reload(c.storyboard);
        EXPECT_EQ(lane_.canVideodropAtPoint(at(0, c.fraction)), c.taken) << c.name;
    }
    reload({});
    // There is no clip to measure from, so the point is written out instead of taken from at().
    EXPECT_TRUE(lane_.canVideodropAtPoint(QPointF(10, lane_.frame().center().y()))) << "an empty lane";
}

TEST_F(VideoTrackViewTest, EachEffectDropSendsItsOwnRequest)
{
    // Two motions next to each other that share no photo, which leaves a gap between a and b for a
    // transition to fill.
    FakeStoryboard twoMotions;
    twoMotions.objects = { { QStringLiteral("Ken Burns"), 0, 4, 1, { "/photos/a.jpg" }, false },
                           { QStringLiteral("Ken Burns"), 4, 4, 1, { "/photos/b.jpg" }, false } };
    struct Case {
        const char* name;
        FakeStoryboard storyboard;
        const char* quartz;
        int64_t clip;
        double fraction;
        const char* request;
        QVariantList args;
    };
    // Insert requests carry the name first, then the from and to places: joining a to b gives 0,
    // 0, 1, 0. The merge request puts the places first and the name last, and in K its span from a
    // to c is 0, 0, 2, 1.
    const Case cases[] = {
        { "a transition on a transition replaces it", FakeStoryboard::T(), "Wipe2", 0, 0.5,
          "timelineReplaceQuartzAtIndex", { 0, "Wipe2" } },
        { "Ken Burns on a motion", FakeStoryboard::K(), "Ken Burns", 1, 0.5, "timelineApplyKenburns", { "Ken Burns", 1 } },
        { "a transition joins the previous clip's last photo to this one", twoMotions, "Dissolve", 1, 0.5,
          "timelineInsertTransition", { "Dissolve", 0, 0, 1, 0 } },
        { "a motion on a free photo", FakeStoryboard::K(), "Zoom", 2, 0.75, "timelineInsertMotion", { "Zoom", 2, 1, 2, 1 } },
        { "a theme merges the photos from the one under the pointer", FakeStoryboard::K(), "Theme Album", 0, 0.25,
          "timelineMergeQuartzFromIndex", { 0, 0, 2, 1, "Theme Album" } },
    };
    for (const Case& c : cases) {
        reload(c.storyboard);
        // The last argument says whether the effect goes to every object; with false, only the
        // place under the pointer counts.
        lane_.dropQuartz(QString::fromUtf8(c.quartz), at(c.clip, c.fraction), false);
        const auto sent = fake_.callsNamed(QString::fromUtf8(c.request));
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].args, c.args) << c.name;
    }

    // Applied to every object: only the effect is named, under an indeterminate progress.
    reload(FakeStoryboard::K());
    lane_.dropQuartz(QStringLiteral("Dissolve"), at(0, 0.5), true);
    const QStringList all { "timelineStartProgress", "timelineApplyAllQuartzWithTransition", "timelineEndProgress" };
    EXPECT_EQ(sequenceOf(all), std::vector<QString>(all.begin(), all.end()));
    EXPECT_TRUE(fake_.callsNamed(QStringLiteral("timelineStartProgress")).front().args[2].toBool());
    EXPECT_EQ(fake_.callsNamed(QStringLiteral("timelineApplyAllQuartzWithTransition")).front().args,
              (QVariantList { "Dissolve" }));

    // Refused at drop time: nothing is sent.
    reload(FakeStoryboard::M());
    // The drop checks the place itself: a motion on a movie is refused without any earlier drag
    // move having been asked about it.
    lane_.dropQuartz(QStringLiteral("Zoom"), at(0, 0.5), false);
    EXPECT_TRUE(sequenceOf({ "timelineInsertMotion", "timelineReplaceQuartzAtIndex", "timelineApplyKenburns" }).empty());
}

// Needs a timeline inside a scroll area, which the fixture's view is not, so the test builds a
// second view on the same controller.
TEST_F(VideoTrackViewTest, ADragScrollsTheTimelineTowardsTheLanesOfItsKind)
{
    QScrollArea area;
    area.setAttribute(Qt::WA_DontShowOnScreen);
    // setWidget() below hands the view to the scroll area, which deletes it, so nothing here frees
    // it.
    auto* view = new TLTimeLineView;
    view->setDatasource(&fake_);
    view->setDelegate(&fake_);
    area.setWidget(view);
    area.resize(1000, 200);
    area.show();
    view->loadView();
    // Three times the height of the area, so there is something to scroll. It comes after
    // loadView(), so the test's size is the one that holds.
    view->resize(1000, 600);
    auto* lane = dynamic_cast<TLVideoTrackView*>(view->videoTrackView());
    ASSERT_NE(lane, nullptr) << "the root view makes a video lane of its own";
    lane->resizeTrackView();
    QScrollBar* bar = area.verticalScrollBar();
    bar->setValue(bar->maximum());
    const double visibleHeight = view->visibleRect().height();
    // The bar is at its maximum, the bottom of the widget. The visible rectangle's y is measured
    // upwards, so it is 0 here and grows as the view scrolls up.
    ASSERT_DOUBLE_EQ(view->visibleRect().y(), 0.0);

    // Runs the event loop until the scroll stops, for 5 seconds at the most, and returns false if
    // it is still going then.
    const auto settle = [lane] {
        QElapsedTimer clock;
        clock.start();
        while (lane->isAutoScrolling() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !lane->isAutoScrolling();
    };
    // Photos: up to the top, where the video lane is.
    lane->mediaDraggingUpdated(describe(TLMediaTypeImage, { "/in/x.jpg" }), QPointF(10, 10));
    // Checked before any events are processed: the call only starts the scroll, and the movement
    // happens in the event loop.
    EXPECT_TRUE(lane->isAutoScrolling());
    ASSERT_TRUE(settle());
    // At the very top the visible part ends at 600, so its lower edge is 600 less the visible
    // height; with 200 visible that would be 400.
    EXPECT_DOUBLE_EQ(view->visibleRect().y(), 600.0 - visibleHeight);
    // Titles: down to the title lanes.
    lane->mediaDraggingUpdated(describe(TLMediaTypeSubtitle, { "" }, { "Banner" }), QPointF(10, 10));
    ASSERT_TRUE(settle());
    // The scroll rests with the visible part's lower edge one title lane's height up, not at the
    // bottom of the timeline.
    EXPECT_DOUBLE_EQ(view->visibleRect().y(), fake_.timelineFrameForTitleTrackViewAtIndex(0).height());
    // Leaving stops a scroll under way.
    bar->setValue(bar->maximum());
    lane->mediaDraggingUpdated(describe(TLMediaTypeEffect, { "" }, { "Dissolve" }), QPointF(10, 10));
    // No events are processed between the update and this call, so the scroll must end at once and
    // not run on to its target.
    lane->draggingExited();
    EXPECT_FALSE(lane->isAutoScrolling());
}

// ---- moves --------------------------------------------------------------------------------------

TEST_F(VideoTrackViewTest, WhereAnEffectObjectMayMove)
{
    // A moved transition lands before the clip under the pointer, so dropping object 1 on clip 2
    // would leave it where it stands, and that is refused.
    struct Case {
        const char* name;
        FakeStoryboard storyboard;
        int64_t from;
        int64_t to; // clip under the point; the clip count for past the end
        bool taken;
    };
    // Grid(3): Ken Burns p0, Dissolve p0-p1, Ken Burns p1, Dissolve p1-p2, Ken Burns p2.
    const Case cases[] = {
        { "onto itself", FakeStoryboard::Grid(3), 1, 1, false },
        { "onto the clip after it", FakeStoryboard::Grid(3), 1, 2, false },
        { "a transition onto the first clip", FakeStoryboard::Grid(3), 1, 0, false },
        { "a transition onto a joined clip", FakeStoryboard::Grid(3), 1, 4, true },
        { "a transition past the end", FakeStoryboard::Grid(3), 1, 5, false },
        { "a motion past the end", FakeStoryboard::Grid(3), 0, 5, true },
        { "a motion between photos", FakeStoryboard::Grid(3), 0, 3, true },
        { "a movie anywhere", FakeStoryboard::M(), 0, 2, true },
        { "a motion onto a movie first", FakeStoryboard::M(), 2, 0, false },
        { "a theme anywhere", FakeStoryboard::K(), 0, 2, true },
    };
    for (const Case& c : cases) {
        reload(c.storyboard);
        // A target equal to the clip count is not a clip, so the point is taken half a width past
        // the last one. In Grid(3) that is a target of 5.
        const QPointF p = c.to < lane_.clipCount() ? at(c.to, 0.5) : at(lane_.clipCount() - 1, 1.5);
        EXPECT_EQ(lane_.canQuartzViewDropAtPoint(c.from, p), c.taken) << c.name;
    }
}

TEST_F(VideoTrackViewTest, MovingOneEffectObjectShowsWhereItLandsAndSelectsItThere)
{
    using Op = TLVideoTrackView::DragOperation;
    load(FakeStoryboard::Grid(3));
    // A motion on a shared photo lands on a one-photo clip: the outline shows it.
    lane_.selectIndex(2, mv::kNotFound);
    // Only a point is passed, so the lane takes the moved object from its selection. Exactly one
    // clip has to be selected beforehand, which is why the selection is cleared between the two
    // halves.
    EXPECT_EQ(lane_.moveDraggingUpdated(at(4, 1.5)), Op::Generic);
    EXPECT_EQ(lane_.promptView().frame(), lane_.quartzViewAtIndex(4)->frame());
    lane_.unHightlightAll();
    // A transition goes before the clip under the pointer: the line shows it.
    lane_.selectIndex(1, mv::kNotFound);
    lane_.moveDraggingUpdated(at(4, 0.5));
    EXPECT_TRUE(lane_.promptView().frame().isNull());
    EXPECT_DOUBLE_EQ(lane_.insertView().frame().x(), lane_.quartzViewAtIndex(4)->frame().left());

    lane_.dragQuartzView(1, at(4, 0.5));
    const auto moves = fake_.callsNamed(QStringLiteral("timelineDragQuarztObject"));
    ASSERT_EQ(moves.size(), 1u);
    // The request uses the positions before the move: object 1 goes before clip 4. Taking it out
    // shifts clips 2 to 4 down by one, so it ends up at 3, and that is the index to select.
    EXPECT_EQ(moves[0].args, (QVariantList { 1, 4 }));
    EXPECT_EQ(lane_.selectedIndexSet(), (mv::IndexSet { 3 })) << "the object now stands before the old clip 4";
    EXPECT_TRUE(lane_.isSingleQuartzViewSelected());
    EXPECT_TRUE(lane_.quartzViewAtIndex(3)->isSelected());
}

// The lane hands over which photos move and where to, and the application may put them somewhere
// else. The new selection must follow the place it reports back.
TEST_F(VideoTrackViewTest, MovingSelectedPhotosHandsOverTheSelectionAndSelectsThemWhereTheyLand)
{
    load(FakeStoryboard::K());
    // Gives a an image already in memory, so there is something for the lane to keep while its
    // clip is rebuilt.
    lane_.imageViewAtQuartzViewIndex(0, 0)->setForegroundImage(QImage(4, 4, QImage::Format_RGB32));
    lane_.selectIndex(0, 0);
    lane_.selectIndex(2, 1);
    bool cacheDuringMove = false;
    // Runs inside the move request, the moment at which the kept images can be seen. The two
    // references carry the real landing place back to the lane: b, and not the end that was asked
    // for.
    fake_.moveDestination = [&](int64_t& toIndex, int64_t& toOffset) {
        const auto* kept = lane_.movingimagesDictionary();
        cacheDuringMove = kept && kept->contains(QStringLiteral("/photos/a.jpg"));
        toIndex = 0; // the application puts them at b
        toOffset = 1;
    };
    EXPECT_FALSE(lane_.canExchangeImageAtPoint(at(0, 0.25))) << "onto a moved photo";
    EXPECT_FALSE(lane_.canExchangeImageAtPoint(at(0, 0.75))) << "onto the photo after a moved one";
    EXPECT_FALSE(lane_.canExchangeImageAtPoint(at(2, 1.5))) << "outside the lane";
    // The same point was refused above as outside the lane. Widening the visible area takes effect
    // once the lane is laid out again.
    fake_.visibleArea = [] { return QRectF(0, 0, 3000, 260); };
    lane_.resizeTrackView();
    EXPECT_TRUE(lane_.canExchangeImageAtPoint(at(2, 1.5)));
    lane_.dropSelectedImagesAtPoint(at(2, 1.5));

    const auto moves = fake_.callsNamed(QStringLiteral("timelineMoveImages"));
    ASSERT_EQ(moves.size(), 1u);
    // The request lists the clips first, then a map from clip index, as text, to the offsets
    // selected in it, and last the target. Photos a and c give 0 with offset 0 and 2 with offset
    // 1.
    QVariantMap images;
    images.insert(QStringLiteral("0"), QVariantList { 0 });
    images.insert(QStringLiteral("2"), QVariantList { 1 });
    EXPECT_EQ(moves[0].args, (QVariantList { QVariantList { 0, 2 }, images, 3, 0 }));
    EXPECT_TRUE(cacheDuringMove);
    // The kept images are needed only during the move, and the lane must drop them afterwards.
    EXPECT_EQ(lane_.movingimagesDictionary(), nullptr);
    // Two photos from b on: b (counted once, the motion on it left out) and c.
    EXPECT_EQ(lane_.selectedIndexSet(), (mv::IndexSet { 0, 2 }));
    EXPECT_EQ(offsetsOf(0), (mv::IndexSet { 1 }));
    EXPECT_EQ(offsetsOf(2), (mv::IndexSet { 1 }));
    EXPECT_FALSE(lane_.imageViewAtQuartzViewIndex(0, 0)->isSelected());
    EXPECT_TRUE(lane_.imageViewAtQuartzViewIndex(2, 1)->isSelected());
}

TEST_F(VideoTrackViewTest, ShiftSelectsThePhotosBetweenTwoPlaces)
{
    load(FakeStoryboard::K());
    // The starting point of a Shift selection, passed by reference. While it is not set, the first
    // call takes the clicked place as the start; the second call then selects from c back to b, so
    // the range works in either direction.
    int64_t memIndex = mv::kNotFound;
    int64_t memOffset = mv::kNotFound;
    lane_.shitSelectIndex(2, 1, memIndex, memOffset);
    EXPECT_EQ(std::make_pair(memIndex, memOffset), std::make_pair(int64_t { 2 }, int64_t { 1 }));
    lane_.shitSelectIndex(0, 1, memIndex, memOffset);
    EXPECT_EQ(lane_.selectedIndexSet(), (mv::IndexSet { 0, 2 })) << "b is recorded once, in the first clip";
    EXPECT_EQ(offsetsOf(0), (mv::IndexSet { 1 }));
    EXPECT_EQ(offsetsOf(2), (mv::IndexSet { 1 }));
    EXPECT_EQ(lane_.selectedSlotCount(), 2);

    // A plain click on another photo of a selected clip selects that photo alone; one on a
    // selected photo keeps the group.
    lane_.unHightlightAll();
    // updateForMouseDragged() plays the part of the release, so each press is completed before the
    // next one. The last argument of mouseDown is the Shift key.
    lane_.mouseDown(at(0, 0.25), false, false);
    lane_.updateForMouseDragged();
    lane_.mouseDown(at(0, 0.75), false, false);
    lane_.updateForMouseDragged();
    EXPECT_EQ(offsetsOf(0), (mv::IndexSet { 1 }));
    lane_.mouseDown(at(2, 0.75), false, true);
    lane_.updateForMouseDragged();
    lane_.mouseDown(at(2, 0.75), false, false);
    EXPECT_EQ(offsetsOf(0), (mv::IndexSet { 1 }));
    EXPECT_EQ(offsetsOf(2), (mv::IndexSet { 1 }));
    EXPECT_TRUE(lane_.readyToDrag()) << "the group may be dragged";
    lane_.updateForMouseDragged();

    // Through the mouse: a click on a, then Shift on c.
    lane_.unHightlightAll();
    view_.trackViewDidSelected(nullptr);
    lane_.mouseDown(at(0, 0.25), false, false);
    lane_.updateForMouseDragged();
    lane_.mouseDown(at(2, 0.75), false, true);
    lane_.updateForMouseDragged();
    EXPECT_EQ(offsetsOf(0), (mv::IndexSet { 0, 1 }));
    EXPECT_EQ(offsetsOf(2), (mv::IndexSet { 1 }));
    EXPECT_EQ(lane_.selectedSlotCount(), 3);
}

// ---- scaling ------------------------------------------------------------------------------------

TEST_F(VideoTrackViewTest, ScalingAnEffectObjectIsHeldToTheMinimumAndToWhatANeighbouringMovieLeaves)
{
    // Turned on before any press, since the cases below take hold of a clip's right edge.
    TLConfig::setSingleQuartzSupportRightScale(true);
    // For M the limit is found from the joined halves: half the 4 s transition is 2, and the 6 s
    // movie can give up all but its 1 s minimum, which is 5. That makes 7 s for one half and 14 s
    // for the whole, however far the edge is dragged.
    struct Case {
        const char* name;
        FakeStoryboard storyboard;
        int64_t clip;
        double dragTo;   // seconds from the clip's start that the right edge is dragged to
        double duration; // what the outline shows and the commit sends
    };
    // The minimum is 1 s. M: a movie of 6 s, then a Dissolve of 4 s sharing its first photo.
    const Case cases[] = {
        { "free", FakeStoryboard::T(), 0, 5.5, 5.5 },
        { "not below the minimum", FakeStoryboard::T(), 0, 0.25, 1.0 },
        { "not past what the movie before it leaves", FakeStoryboard::M(), 1, 100.0, 2 * (4.0 / 2 + 6.0 - 1.0) },
    };
    const double perSecond = lane_.time2Pixel(1.0);
    for (const Case& c : cases) {
        reload(c.storyboard);
        const QRectF f = lane_.quartzViewAtIndex(c.clip)->frame();
        // One pixel inside the right edge, because a point exactly on the edge is already past the
        // clip's slots. The effect band is used so that the press takes the clip and not a photo.
        lane_.mouseDown(inEffectBand(c.clip, 1.0) - QPointF(1.0, 0.0), false, false);
        ASSERT_TRUE(lane_.isSingleQuartzViewSelected()) << c.name;
        ASSERT_TRUE(lane_.readyToDragRightBound()) << c.name;
        // Only the outline follows the pointer during the drag. The clip's new duration is sent on
        // release.
        lane_.draggedMouse(QPointF(f.x() + c.dragTo * perSecond, f.center().y()));
        EXPECT_NEAR(lane_.promptView().frame().width(), c.duration * perSecond, 1e-3) << c.name;
        EXPECT_DOUBLE_EQ(lane_.promptView().frame().x(), f.x()) << c.name;
        EXPECT_FALSE(lane_.quartzViewAtIndex(c.clip)->isSelected()) << "unhighlighted while scaling";
        lane_.updateForMouseDragged();
        const auto set = fake_.callsNamed(QStringLiteral("timelineSetQuartzObject"));
        ASSERT_EQ(set.size(), 1u) << c.name;
        EXPECT_EQ(set[0].args[0].toLongLong(), c.clip);
        // The duration has been turned into pixels and back, so a small difference is allowed.
        EXPECT_NEAR(set[0].args[1].toDouble(), c.duration, 1e-4) << c.name;
        EXPECT_EQ(fake_.countOf(QStringLiteral("timelineWillModifyQuartzViewFrameAtIndex")), 1);
        EXPECT_TRUE(lane_.promptView().frame().isNull());
        EXPECT_FALSE(lane_.readyToDragRightBound());
        fake_.clearCalls();
    }
    // A press that never drags commits nothing.
    reload(FakeStoryboard::T());
    // The press takes hold of the edge as before, but no movement follows, so the release has no
    // new duration to send.
    lane_.mouseDown(inEffectBand(0, 1.0) - QPointF(1.0, 0.0), false, false);
    lane_.updateForMouseDragged();
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineSetQuartzObject")), 0);
}

TEST_F(VideoTrackViewTest, ScalingAPhotoSlotKeepsTheSharedPhotoItsMinimum)
{
    TLConfig::setSupportImageScale(true);
    load(FakeStoryboard::K());
    // Photo b ends the first transition and is shared on: the slot may not shrink into the
    // clip after it.
    lane_.selectIndex(0, 1);
    // Scaling a photo depends on what is selected, here b as the last slot of the first clip.
    ASSERT_TRUE(lane_.rightBoundScaleAble());
    const TLImageView* b = lane_.imageViewAtQuartzViewIndex(0, 1);
    const QRectF clip = lane_.quartzViewAtIndex(0)->frame();
    lane_.scaleRightBound(QPointF(b->frame().x() + 1.0, 0.0));
    // Slot b covers the end of clip 0, all of clip 1 and the start of clip 2. Only the middle part
    // may shrink, down to 1 s, so the smallest width is that second in pixels plus the two outer
    // parts, although the pointer asked for 1 pixel.
    EXPECT_DOUBLE_EQ(lane_.promptView().frame().width(), lane_.time2Pixel(1.0) + (clip.right() - b->frame().x()) + (b->frame().right() - lane_.quartzViewAtIndex(1)->frame().right()));
    // Well above the minimum, so the outline takes the pointer's distance from the slot's left
    // edge unchanged.
    lane_.scaleRightBound(QPointF(b->frame().x() + 900.0, 0.0));
    EXPECT_DOUBLE_EQ(lane_.promptView().frame().width(), 900.0) << "no upper limit";
}

} // namespace
