/*
 * Effect-object clips are laid out on a timeline view, then driven by direct calls, model
 * notifications and mouse presses, with a fake controller standing behind them as data source and
 * delegate. Results are read back from frames, slot lists and the calls the fake has recorded. The
 * fixture shares one controller, one view and one lane, and a test edits the storyboard before it
 * calls build(), which turns the objects into clips with slots. Drawing, thumbnail and pop-up
 * tests stand outside the fixture and set up their own timeline view where they need one.
 */
#include <FakeTimeline.h>

#include <TLConfig.h>
#include <TLImageView.h>
#include <TLLaneRules.h>
#include <TLQuartzView.h>
#include <TLTimeLineView.h>
#include <TLTrackView.h>
#include <UserDefaults.h>

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <YUpPainter.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A video lane reduced to what effect-object views ask of it: its clip views in order.
class QuartzLane : public TLTrackView {
public:
    QuartzLane()
        : TLTrackView(TLLaneKind::Video)
    {
    }
    std::vector<std::unique_ptr<TLQuartzView>> views;

    // An index outside the lane gives null, so a caller may ask for the neighbour before the first
    // clip or after the last without checking first.
    TLMediaView* clipViewAtIndex(int64_t index) const override
    {
        return index >= 0 && index < static_cast<int64_t>(views.size()) ? views[static_cast<size_t>(index)].get()
                                                                          : nullptr;
    }
    int64_t indexOfClipView(const TLMediaView* view) const override
    {
        for (size_t i = 0; i < views.size(); ++i) {
            if (views[i].get() == view)
                return static_cast<int64_t>(i);
        }
        return mv::kNotFound;
    }
    // Clips are searched in lane order and the first holder wins, so a slot shared by several
    // clips is reported at its leftmost one. The cast is unchecked: the argument has to be an
    // image view. A slot that no clip holds gives kNotFound for both numbers.
    std::pair<int64_t, int64_t> locateImageView(const TLMediaView* slot) const override
    {
        for (size_t i = 0; i < views.size(); ++i) {
            const int64_t offset = views[i]->indexOfImageView(static_cast<const TLImageView*>(slot));
            if (offset != mv::kNotFound)
                return { static_cast<int64_t>(i), offset };
        }
        return { mv::kNotFound, mv::kNotFound };
    }
};

// A model object that reports what a test tells it to.
class ScriptedObject : public mv::Observable {
public:
    QStringList observedKeys() const override
    {
        return { "images", "trackStart", "duration", "quartzName", "needImageCount" };
    }
    void send(const QString& key, mv::Change change) { notify(key, change); }
};

// The fake plays both data source and delegate, so one object supplies the storyboard and records
// what the views report.
class ClipViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh in-memory store replaces the standard defaults before TLConfig is touched, so no
        // test starts from what another one left in the store.
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        TLConfig::setPixelsPerSecond(50.0);
        view_.resize(1000, 260);
        view_.setDatasource(&fake_);
        view_.setDelegate(&fake_);
        view_.loadView();
        view_.updateTimelineView();
    }

    // Clip views for the storyboard's objects, their slots made in lane order.
    void build()
    {
        // Times are taken from the storyboard at this moment and matched to the objects by
        // position, so a storyboard edited after build() moves no clip by itself.
        const std::vector<TLTimeRange> times = fake_.storyboard.objectTimes();
        for (size_t q = 0; q < fake_.storyboard.objects.size(); ++q) {
            const FakeEffectObject& o = fake_.storyboard.objects[q];
            auto clip = std::make_unique<TLQuartzView>();
            clip->setTimelineView(&view_);
            clip->setTrackView(&lane_);
            clip->setQuartzName(o.quartzName);
            clip->setMaxImageViewCount(o.needImageCount);
            clip->setFrame(QRectF(view_.time2Pixel(times[q].start), 40, view_.time2Pixel(times[q].duration), 90));
            lane_.views.push_back(std::move(clip));
        }
        // Slots are made in a second pass, when the whole lane is filled and a clip can reach its
        // neighbours on both sides. Going left to right lets a later clip take over the slot its
        // left neighbour already has.
        for (size_t q = 0; q < lane_.views.size(); ++q) {
            for (int64_t i = 0; i < lane_.views[q]->maxImageViewCount(); ++i)
                lane_.views[q]->insertImageViewAt(i, static_cast<int64_t>(q));
        }
        // Sizing waits until the slots exist, because the frame of a shared slot depends on the
        // first and the last clip that hold it.
        for (auto& clip : lane_.views)
            clip->resizeImageViewBeginFrom(0);
    }

    // Declaration order matters: members are destroyed in reverse, so the clips in lane_ go first,
    // then the timeline view they point to, and last the controller that the view uses.
    FakeTimelineController fake_ { FakeStoryboard::K() };
    TLTimeLineView view_;
    QuartzLane lane_;
};

// The length is fixed at 4 seconds, so objects starting at 0 and 4 touch without a gap.
FakeEffectObject photoObject(const char* name, double start, QStringList paths)
{
    FakeEffectObject o;
    o.quartzName = QString::fromUtf8(name);
    o.start = start;
    o.duration = 4.0;
    // Counted before the move below, which may leave paths without its entries.
    o.needImageCount = paths.size();
    o.imagePaths = std::move(paths);
    return o;
}

TEST_F(ClipViewTest, NeighboursShareTheSlotOfTheirCommonPhoto)
{
    // Dissolve a-b, Ken Burns b, Dissolve b-c: b is one slot view across the three clips.
    build();
    const auto& clips = lane_.views;
    // The middle clip has room for one slot, so its first slot must be b. The three clips have 2 +
    // 1 + 2 = 5 places, yet three slots are created because b fills three of them.
    const TLQuartzView::ImageViewPtr b = clips[1]->firstImageView();
    EXPECT_EQ(clips[0]->lastImageView(), b);
    EXPECT_EQ(clips[2]->firstImageView(), b);
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineImageViewDidCreated")), 3) << "a, b and c";

    // The shared slot stretches from the left edge of its place in the first dissolve to the right
    // edge of its place in the second, covering the middle clip on the way.
    const QRectF firstHalf = clips[0]->imageRectAtIndex(1);
    const QRectF lastHalf = clips[2]->imageRectAtIndex(0);
    EXPECT_DOUBLE_EQ(b->frame().left(), firstHalf.left());
    EXPECT_DOUBLE_EQ(b->frame().right(), lastHalf.right());
    // All three clips hold b; the lane answers with the leftmost, clip 0, where b is the second
    // slot.
    EXPECT_EQ(lane_.locateImageView(b.get()), std::make_pair(int64_t { 0 }, int64_t { 1 }));
}

TEST_F(ClipViewTest, TwoOnePhotoObjectsNeverShare)
{
    // Both objects show the same file and touch at 4 seconds, so neither the path nor the position
    // is enough to make two clips share a slot.
    fake_.storyboard.objects = { photoObject("Ken Burns", 0, { "/photos/a.jpg" }),
                                 photoObject("Ken Burns", 4, { "/photos/a.jpg" }) };
    build();
    EXPECT_NE(lane_.views[0]->firstImageView(), lane_.views[1]->firstImageView());
    // An unshared slot covers just its own place and does not reach into the neighbour.
    EXPECT_EQ(lane_.views[1]->firstImageView()->frame(), lane_.views[1]->imageRectAtIndex(0));
}

TEST_F(ClipViewTest, SetDurationIsAddedOnce)
{
    TLConfig::setShowSettingForEffect(true);
    build();
    TLQuartzView& clip = *lane_.views[0];
    // Selecting three times shows that the button comes and goes with the selection while the menu
    // still ends up with a single entry.
    for (int i = 0; i < 3; ++i) {
        clip.setIsSelected(true);
        EXPECT_TRUE(clip.settingButtonVisible());
        // As large as its picture: a button of no size is never seen.
        EXPECT_FALSE(clip.settingButtonRect().isEmpty());
        clip.setIsSelected(false);
        EXPECT_FALSE(clip.settingButtonVisible());
    }
    EXPECT_EQ(clip.settingMenuTitles(), (QStringList { QStringLiteral("Set duration") }));
    // Choosing the title is passed on to the delegate, whose first argument is the clip's index in
    // the lane, 0 here.
    clip.popupButtonClick(QStringLiteral("Set duration"));
    ASSERT_EQ(fake_.countOf(QStringLiteral("timelineSettingDurationForQuartzViewAtIndex")), 1);
    EXPECT_EQ(fake_.callsNamed(QStringLiteral("timelineSettingDurationForQuartzViewAtIndex"))[0].args.value(0), 0);

    // A movie shows no setting button, nor does any clip while the preview plays.
    fake_.running = true;
    lane_.views[1]->setIsSelected(true);
    EXPECT_FALSE(lane_.views[1]->settingButtonVisible());
}

TEST_F(ClipViewTest, TimesAreHiddenOnNarrowClips)
{
    TLQuartzView clip;
    clip.setShowStartTime(true);
    // The limit lies between 165 and 166 wide. The switch stays on and the height stays the same,
    // so width alone changes the answer.
    clip.setFrame(QRectF(0, 0, 165, 50));
    EXPECT_FALSE(clip.timesShown());
    clip.setFrame(QRectF(0, 0, 166, 50));
    EXPECT_TRUE(clip.timesShown());
    // The clip is still 166 wide, so this time the switch alone hides the times.
    clip.setShowStartTime(false);
    EXPECT_FALSE(clip.timesShown());
}

TEST_F(ClipViewTest, AFrameChangeFromAWorkerIsMadeOnMainBeforeTheWorkerGoesOn)
{
    build();
    TLQuartzView& clip = *lane_.views[1];
    ScriptedObject object;
    clip.setObservedObj(&object);
    // The storyboard is changed before the worker starts, because the change it sends carries no
    // value: the clip has to look up its new start and duration.
    fake_.storyboard.objects[1].start = 5.0;
    fake_.storyboard.objects[1].duration = 2.0;

    std::atomic<bool> done = false;
    QRectF seenByWorker;
    std::thread worker([&] {
        object.send(QStringLiteral("trackStart"), mv::Change {});
        // Read straight after send() returns. If the move were merely queued for the main thread,
        // the worker would still see the old frame here.
        seenByWorker = clip.frame();
        // Set last, so that when the main thread leaves its loop the worker has already stored the
        // frame it saw.
        done = true;
    });
    // The main thread keeps handling events while it waits, since the frame change is carried out
    // there. Joining at once would leave the worker waiting for the main thread and the main
    // thread waiting for the worker.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();

    // Only the horizontal extent follows the model; the 40 and 90 are the vertical position and
    // height given in build().
    const QRectF expected(view_.time2Pixel(5.0), 40, view_.time2Pixel(2.0), 90);
    EXPECT_EQ(seenByWorker, expected);

    // Unlike the start time, the name and the photo count travel in the change itself, as
    // newValue. Both are sent from the main thread, so no event loop is needed.
    mv::Change name;
    name.newValue = QStringLiteral("Fade");
    object.send(QStringLiteral("quartzName"), name);
    EXPECT_EQ(clip.quartzName(), QStringLiteral("Fade"));
    mv::Change count;
    count.newValue = qint64 { 2 };
    object.send(QStringLiteral("needImageCount"), count);
    EXPECT_EQ(clip.maxImageViewCount(), 2);
    // A lower bound, as there were three sends: start, name and count. Other steps may report a
    // change too.
    EXPECT_GE(fake_.countOf(QStringLiteral("timelineViewDidChanged")), 3);
    // The clip belongs to the fixture and outlives the local object, so it must stop observing
    // before the object goes away.
    clip.setObservedObj(nullptr);
}

TEST_F(ClipViewTest, PhotoListChangesFollowTheModel)
{
    build();
    TLQuartzView& clip = *lane_.views[2];
    ScriptedObject object;
    clip.setObservedObj(&object);

    // The clip holds b and c; removing index 1 takes c away and leaves b.
    mv::Change removal;
    removal.kind = mv::ChangeKind::Removal;
    removal.indexes = { 1 };
    object.send(QStringLiteral("images"), removal);
    EXPECT_EQ(clip.imageViewCount(), 1);

    // The insertion names a position and no photo. The storyboard was not edited, so index 1 still
    // stands for c.jpg there, and that is the path the new slot gets.
    mv::Change insertion;
    insertion.kind = mv::ChangeKind::Insertion;
    insertion.indexes = { 1 };
    object.send(QStringLiteral("images"), insertion);
    ASSERT_EQ(clip.imageViewCount(), 2);
    EXPECT_EQ(clip.lastImageView()->foregroundImagePath(), QStringLiteral("/photos/c.jpg"));

    // A change covering two photos at once stops the program, so a sender has to report photos one
    // at a time. The death check runs in a child process, and the clip here keeps its two slots.
    insertion.indexes = { 0, 1 };
    EXPECT_DEATH(object.send(QStringLiteral("images"), insertion), "indexes.size\\(\\) == 1");
    clip.setObservedObj(nullptr);
}

TEST_F(ClipViewTest, SlotClicksReachTheEditors)
{
    // Replaced before build(), which reads the storyboard. In this one, object 0 is a movie and
    // object 2 starts with a photo.
    fake_.storyboard = FakeStoryboard::M();
    build();
    const TLQuartzView::ImageViewPtr movieSlot = lane_.views[0]->firstImageView();
    const TLQuartzView::ImageViewPtr photoSlot = lane_.views[2]->firstImageView();

    // The second argument is the click count: two opens the movie editor for a movie slot and the
    // image editor for a photo slot.
    movieSlot->mouseDown(movieSlot->frame().center(), 2);
    ASSERT_EQ(fake_.countOf(QStringLiteral("timelineEditMovieAtIndex")), 1);
    EXPECT_EQ(fake_.callsNamed(QStringLiteral("timelineEditMovieAtIndex"))[0].args.value(0), 0);

    photoSlot->mouseDown(photoSlot->frame().center(), 2);
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineEditImageAtIndex")), 1);

    // The click count reaches exactly one here, which shows that the double click before it was
    // not reported as a single click as well.
    photoSlot->mouseDown(photoSlot->frame().center(), 1);
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineImageClickAtQuartzIndex")), 1);
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineEditImageAtIndex")), 1) << "a single click opens nothing";
}

TEST(PhotoSlot, ThumbnailTilesAcrossTheSlot)
{
    // A slot 2.5 thumbnails wide: two whole copies and the centre half of a third.
    using TLLaneRules::Tile;
    // The start 10.5 is rounded down to 10, and whole copies go at 10 and 110. The slot ends at
    // 260.5, leaving 50.5 from 210 on, so the last copy is cut to that width and taken from (100 -
    // 50.5) / 2 = 24.75 into the thumbnail.
    EXPECT_EQ(TLLaneRules::thumbnailTiles(10.5, 250, 100),
              (std::vector<Tile> { { 10, 0, 100 }, { 110, 0, 100 }, { 210, 24.75, 50.5 } }));
    // A thumbnail of no width gives no tiles, since no number of them could fill the slot.
    EXPECT_TRUE(TLLaneRules::thumbnailTiles(0, 100, 0).empty());
}

TEST(PhotoSlot, InATimelineThePhotoIsReadOffTheMainThreadAndTheViewDrawnAgainWhenItComes)
{
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    ASSERT_TRUE(picture.save(photo, "JPG"));
    const QString broken = folder.filePath(QStringLiteral("broken.jpg"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    struct Controller : FakeTimelineController {
        QImage timelineNormalImageBackground() override { return background; }
        QImage timelineSelectedImageBackground() override { return background; }
        QImage background = QImage(20, 50, QImage::Format_ARGB32_Premultiplied);
    } fake;
    TLTimeLineView view;
    view.setDatasource(&fake);
    view.resize(400, 200);
    view.show();
    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        // Returning false lets the paint event go on to the view; the filter counts and changes
        // nothing.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    // The paint caused by show() must be over before counting starts, or it would pass for the
    // repaint that the finished photo causes.
    QTest::qWait(50);
    view.installEventFilter(&counter);

    TLImageView slot;
    slot.setTimelineView(&view);
    slot.setFrame(QRectF(0, 0, 120, 60));
    // No image is handed over, so the thumbnail can come from nowhere but the file.
    slot.replaceForgroundImage(photo, QImage());
    EXPECT_TRUE(slot.foregoundImage().isNull()) << "drawing does not wait for the photo";
    EXPECT_TRUE(view.readingPhotoThumbnails());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.readingPhotoThumbnails(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, 2000)) << "the view is drawn again with the photo";
    // Asked for again after the read: the first answer was null and does not fill in by itself.
    const QImage thumbnail = slot.foregoundImage();
    ASSERT_FALSE(thumbnail.isNull());
    // The thumbnail is as high as the picture area of the slot, rounded down to whole pixels. The
    // colour is sampled in the middle and given a tolerance of 12, because JPEG does not keep
    // colours exactly.
    EXPECT_EQ(thumbnail.height(), static_cast<int>(std::floor(slot.foregroundRect().height())));
    EXPECT_NEAR(QColor(thumbnail.pixel(thumbnail.width() / 2, thumbnail.height() / 2)).red(), 200, 12);

    // A file that is no picture is read once: it draws nothing and is not read again.
    TLImageView other;
    other.setTimelineView(&view);
    other.setFrame(QRectF(0, 0, 120, 60));
    other.replaceForgroundImage(broken, QImage());
    EXPECT_TRUE(other.foregoundImage().isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.readingPhotoThumbnails(); }, 5000));
    // The order counts: this asks once more after the failed read, and the next line shows that
    // asking did not start another one.
    EXPECT_TRUE(other.foregoundImage().isNull());
    EXPECT_FALSE(view.readingPhotoThumbnails());
}

TEST(PhotoSlot, ButtonRectangleIsZeroWhenThePictureIsTooNarrow)
{
    // The setting picture and 20 more must fit across the slot.
    const double needed = QImage(QStringLiteral(":/Timeline/Setting_Normal.png")).width() + 20.0;
    // A picture that fails to load has width 0, which would make needed exactly 20 and the checks
    // below meaningless.
    ASSERT_GT(needed, 20.0) << "the setting picture is bundled";
    TLImageView slot;
    // One unit short of the needed width is enough to get the zero rectangle.
    slot.setFrame(QRectF(0, 0, needed - 1, 60));
    EXPECT_EQ(slot.settingButtonRect(), QRectF());
    slot.setFrame(QRectF(0, 0, 80, 60));
    EXPECT_FALSE(slot.settingButtonRect().isNull());
    // The rectangle is as wide as the picture plus the 20, not the picture alone.
    EXPECT_EQ(slot.settingButtonRect().width(), needed);
}

TEST(PhotoSlot, ScalingOutlineInsets)
{
    TLPromptView prompt;
    prompt.setFrame(QRectF(100, 20, 60, 80));
    // The outline keeps 2 from the left and right edges and 4 from the other two: 60 - 4 = 56 wide
    // and 80 - 8 = 72 high.
    EXPECT_EQ(prompt.outlineRect(), QRectF(102, 24, 56, 72));
}

TEST_F(ClipViewTest, SlotListReplacementsAndOverflow)
{
    build();
    TLQuartzView& dissolve = *lane_.views[0]; // two slots: a, b (b shared with the next clip)
    const auto fresh = [] { return std::make_shared<TLImageView>(); };
    const TLQuartzView::ImageViewPtr a = dissolve.firstImageView();
    const TLQuartzView::ImageViewPtr b = dissolve.lastImageView();

    const TLQuartzView::ImageViewPtr first = fresh();
    dissolve.replaceFirstImageViewWithView(first);
    const TLQuartzView::ImageViewPtr last = fresh();
    // From here b is gone from this list, but the next clip still holds it, which is checked after
    // the clear.
    dissolve.replaceLastImageViewWithView(last);
    EXPECT_EQ(dissolve.imageViews(), (std::vector<TLQuartzView::ImageViewPtr> { first, last }));

    // A full list hands back its last view; one with room hands back nothing.
    const TLQuartzView::ImageViewPtr middle = fresh();
    // The limit is two, so putting middle at 1 pushes last out at the end, and it is returned to
    // the caller.
    EXPECT_EQ(dissolve.insertImageView(middle, 1), last);
    EXPECT_EQ(dissolve.imageViews(), (std::vector<TLQuartzView::ImageViewPtr> { first, middle }));
    // Removing first leaves one slot and so one free place; inserting at 0 then moves middle to
    // the second place and pushes nothing out.
    dissolve.removeImageViewAtIndex(0);
    EXPECT_EQ(dissolve.insertImageView(a, 0), nullptr);
    EXPECT_EQ(dissolve.imageViews(), (std::vector<TLQuartzView::ImageViewPtr> { a, middle }));

    dissolve.clearImageViews();
    EXPECT_TRUE(dissolve.isEmpty());
    EXPECT_EQ(lane_.views[1]->firstImageView(), b) << "the neighbour keeps the shared slot";

    // The list was just cleared, so there is no first or last slot to replace, and offset 1 lies
    // past its end. Each check dies in its own child process, so the list is still empty for the
    // next one.
    EXPECT_DEATH(dissolve.replaceFirstImageViewWithView(fresh()), "empty");
    EXPECT_DEATH(dissolve.replaceLastImageViewWithView(fresh()), "maxImageViewCount");
    EXPECT_DEATH(dissolve.insertImageView(fresh(), 1), "offset <= imageViewCount");
    EXPECT_DEATH(dissolve.insertImageView(nullptr, 0), "view");
}

// A controller that answers the effect skins with plain blocks.
class SkinnedController : public FakeTimelineController {
public:
    using FakeTimelineController::FakeTimelineController;
    std::optional<QImage> timelineImageForMotionBackground() override { return block(); }
    std::optional<QImage> timelineImageForMovieBackground() override { return block(); }
    std::optional<QImage> timelineImageForTransitionBackground() override { return block(); }

private:
    static QImage block()
    {
        // Opaque red is certain to differ from the transparent canvas, so any use of a skin shows
        // up in the comparison.
        QImage image(12, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        return image;
    }
};

TEST(EffectDrawing, EffectsSetToHideDrawNothingButTheirSlots)
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    SkinnedController controller { FakeStoryboard::K() };
    TLTimeLineView view;
    view.resize(1000, 260);
    view.setDatasource(&controller);
    view.setDelegate(&controller);
    view.loadView();
    // Paints the clip on a transparent canvas and tells whether any pixel changed. The 100 given
    // to the y-up painter is the canvas height, and the painter is ended before the images are
    // compared.
    const auto drawn = [](TLQuartzView& clip) {
        QImage blank(200, 100, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        QImage canvas = blank;
        QPainter painter(&canvas);
        YUpPainter yUp(painter, 100);
        clip.paint(yUp);
        painter.end();
        return canvas != blank;
    };
    // These clips get no lane and no slots, so whatever appears on the canvas is drawn by the clip
    // itself.
    const auto clipNamed = [&view](const char* name, int64_t photos) {
        auto clip = std::make_unique<TLQuartzView>();
        clip->setTimelineView(&view);
        clip->setQuartzName(QString::fromUtf8(name));
        clip->setMaxImageViewCount(photos);
        clip->setFrame(QRectF(10, 10, 150, 80));
        return clip;
    };
    struct Case {
        const char* name;
        void (*setShown)(bool);
    };
    const Case cases[] = { { "Ken Burns", TLConfig::setShowKenburns },
                           { "Movie", TLConfig::setShowMovieEffect },
                           { "None", TLConfig::setShowNoneEffect } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = clipNamed(c.name, 1);
        // Shown first to prove that this clip draws at all; the blank result afterwards is then
        // due to the switch. The same clip is used twice, so the setting is looked up when
        // painting.
        c.setShown(true);
        EXPECT_TRUE(drawn(*clip));
        c.setShown(false);
        EXPECT_FALSE(drawn(*clip));
    }
    // The loop has left all three switches off, and these two effects still draw.
    EXPECT_TRUE(drawn(*clipNamed("Dissolve", 2))) << "other effects always draw";
    EXPECT_TRUE(drawn(*clipNamed("Zoom", 1))) << "other motions always draw";
}

// A controller that gives effect clips its own setting control.
class PopUpController : public FakeTimelineController {
public:
    using FakeTimelineController::FakeTimelineController;
    QWidget* timelineEffectPopupMenuButton(int64_t imageCount) override
    {
        askedCounts.push_back(imageCount);
        auto* button = new QWidget;
        // The size matters to the test, as the expected button rectangle is built from 30 by 18.
        button->resize(30, 18);
        // A QPointer turns null when its widget is deleted, which lets the test see the end of a
        // control it does not own.
        made = button;
        return button;
    }
    std::vector<int64_t> askedCounts;
    QPointer<QWidget> made;
};

TEST(EffectPopUp, TheDelegatesControlIsAskedOnceAndFollowsSelection)
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    TLConfig::setShowSettingForEffect(true);
    PopUpController controller { FakeStoryboard::K() };
    controller.answeredRequests.insert(TLDelegateRequest::EffectPopupMenuButton);
    TLTimeLineView view;
    view.resize(1000, 260);
    view.setDatasource(&controller);
    view.setDelegate(&controller);
    view.loadView();
    {
        TLQuartzView clip;
        clip.setTimelineView(&view);
        clip.setQuartzName(QStringLiteral("Movie"));
        clip.setMaxImageViewCount(1);
        clip.setFrame(QRectF(100, 40, 200, 90));
        for (int i = 0; i < 2; ++i) {
            clip.setIsSelected(true);
            EXPECT_TRUE(clip.settingButtonVisible());
            // The control keeps its own size, 3 in from the clip's left edge and 7 short of its
            // upper end: 40 + 90 - 18 - 7 = 105, so it spans 105 to 123 in a clip ending at 130.
            EXPECT_EQ(clip.settingButtonRect(), QRectF(103, 40 + 90 - 18 - 7, 30, 18));
            clip.setIsSelected(false);
            EXPECT_FALSE(clip.settingButtonVisible());
        }
        EXPECT_EQ(controller.askedCounts, (std::vector<int64_t> { 0 })) << "once, 0 for a movie";
        EXPECT_TRUE(clip.settingMenuTitles().isEmpty()) << "no built-in pop-up";

        // Too narrow a clip keeps the control hidden.
        clip.setFrame(QRectF(100, 40, 30, 90));
        clip.setIsSelected(true);
        EXPECT_FALSE(clip.settingButtonVisible());
    }
    EXPECT_TRUE(controller.made.isNull()) << "the clip owns the control";
}

} // namespace
