/*
 * Exercises the behaviour lanes share: painting, hit testing, selection, arming of drags,
 * following a model track, cursors and the look of an empty lane. A recording lane is put into a
 * real timeline view through the lane factory and notes what the base class asks of it. Most tests
 * set clip times directly and then send points or selections; the following tests send changes
 * from a scripted track instead, where the work has to arrive on the main thread in order. Points
 * are computed from the view's scale, with y pointing up.
 */
#include <FakeTimeline.h>

#include <TLConfig.h>
#include <TLTimeLineView.h>
#include <UserDefaults.h>
#include <YUpPainter.h>

#include <MainThread.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <atomic>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A lane that records what it is asked to draw and to remove.
class RecordingLane : public TLTrackView {
public:
    using TLTrackView::TLTrackView;
    // Mutable because paintClip is const and still has to record the index.
    mutable std::vector<int64_t> painted;
    std::vector<int64_t> removed;
    // What following the model did, and whether each step ran on the main thread.
    std::vector<QString> followed;
    // Each step is combined with the earlier ones, so one step off the main thread leaves this
    // false for good.
    bool allOnMain = true;
    bool movie = false;

    void removeMediaAtIndex(int64_t index) override
    {
        removed.push_back(index);
        // The clip is really taken out, so later indexes shift as they would in a full removal;
        // the order of deletion depends on that.
        removeClipTime(index);
    }
    void insertSubviewAtIndex(int64_t index) override
    {
        allOnMain = allOnMain && mv::isMainThread();
        followed.push_back(QStringLiteral("insert %1").arg(index));
        // The scripted track sends indexes without clips, so a time is made up here: start equal
        // to the index, half a second long. The base class is not called.
        insertClipTime(index, { static_cast<double>(index), 0.5 });
    }
    void removeSubviewAtIndex(int64_t index) override
    {
        allOnMain = allOnMain && mv::isMainThread();
        followed.push_back(QStringLiteral("remove %1").arg(index));
        // Unlike the insertion, this goes on to the base class, which takes the clip out and moves
        // the selection along.
        TLTrackView::removeSubviewAtIndex(index);
    }
    bool singleSelectedIsVideo() const override { return movie; }

protected:
    void paintClip(YUpPainter&, int64_t index, const QRectF&, bool) const override { painted.push_back(index); }
};

// A model track that sends the combined changes the model makes: one per edit.
class ScriptedTrack : public mv::Observable {
public:
    QStringList observedKeys() const override { return { QStringLiteral("medias") }; }
    // Sends one change holding the whole index list, on the thread of the caller, so a test can
    // choose the thread as well as the grouping.
    void send(mv::ChangeKind kind, std::vector<int64_t> indexes)
    {
        mv::Change change;
        change.kind = kind;
        change.indexes = std::move(indexes);
        notify(QStringLiteral("medias"), change);
    }
};

class TrackViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        TLConfig::setPixelsPerSecond(50.0); // zoom 8.4 x 10 = 84 pixels a second
        view_.resize(1000, 260);
        view_.setDatasource(&fake_);
        view_.setDelegate(&fake_);
        // The factory must be set before loadView creates the lanes; the cast of videoTrackView()
        // below relies on it.
        view_.setLaneFactory([](TLLaneKind kind) { return std::make_unique<RecordingLane>(kind); });
        view_.loadView();
        view_.updateTimelineView();
        lane_ = static_cast<RecordingLane*>(view_.videoTrackView());
    }

    FakeTimelineController fake_ { FakeStoryboard::K() };
    TLTimeLineView view_;
    RecordingLane* lane_ = nullptr;
};

// Clips cut by either end of the area are painted too, and the ones outside are not even asked
// for. The right end of the last clip still comes from the whole list: clip 1999 spans 3998 s to
// 3999 s.
TEST_F(TrackViewTest, PaintsOnlyTheClipsInTheArea)
{
    // 2,000 clips of 1 s with gaps of 1 s: clip i spans 2i .. 2i + 1 s.
    std::vector<TLTimeRange> times;
    for (int i = 0; i < 2000; ++i)
        times.push_back({ 2.0 * i, 1.0 });
    lane_->setClipTimes(times);
    QImage canvas(1000, 260, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    YUpPainter yUp(painter, 260);
    const double pps = view_.pixelsPerSecond();
    // 100.5 s to 110.5 s: clips 50 (100..101, partly) to 55 (110..111, partly).
    lane_->paint(yUp, QRectF(100.5 * pps, 0, 10.0 * pps, 260));
    EXPECT_EQ(lane_->painted, (std::vector<int64_t> { 50, 51, 52, 53, 54, 55 }));
    EXPECT_FLOAT_EQ(lane_->lastClipRight(), static_cast<float>(3999.0 * pps));
}

// The clips cover 0 to 4, 4 to 6 and 8 to 12 s, so 7 s falls in the gap and 13 s past the end;
// both give kNotFound. One lookup uses x alone and the other the whole point.
TEST_F(TrackViewTest, HitTestingOverClipsAndGaps)
{
    lane_->setClipTimes({ { 0.0, 4.0 }, { 4.0, 2.0 }, { 8.0, 4.0 } });
    const double pps = view_.pixelsPerSecond();
    const double y = lane_->frame().center().y();
    struct Case {
        double seconds;
        int64_t index;
    };
    const Case cases[] = { { 0.5, 0 }, { 4.5, 1 }, { 7.0, mv::kNotFound }, { 11.9, 2 }, { 13.0, mv::kNotFound } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(lane_->indexForXPoint(static_cast<float>(c.seconds * pps)), c.index);
        EXPECT_EQ(lane_->indexOfSubviewAtPoint(QPointF(c.seconds * pps, y)), c.index);
    }
    // The x would hit clip 0, so it is the height alone that makes this miss.
    EXPECT_EQ(lane_->indexOfSubviewAtPoint(QPointF(0.5 * pps, lane_->frame().top() + lane_->frame().height() + 5)),
              mv::kNotFound)
        << "above the lane";
    EXPECT_EQ(lane_->clipFrameAtIndex(2), QRectF(8.0 * pps, lane_->frame().y(), 4.0 * pps, lane_->frame().height()));
}

TEST_F(TrackViewTest, SelectionFollowsInsertionsAndDeletesFromTheEnd)
{
    lane_->setClipTimes({ { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 } });
    // Each call adds to the selection instead of replacing it.
    lane_->selectIndex(1, mv::kNotFound);
    lane_->selectIndex(3, mv::kNotFound);
    // An index of kNotFound, or one past the last clip such as 9 of 4, leaves the selection as it
    // is.
    lane_->selectIndex(mv::kNotFound, mv::kNotFound);
    lane_->selectIndex(9, mv::kNotFound);
    EXPECT_EQ(lane_->selectedIndexSet(), mv::IndexSet({ 1, 3 }));

    // A clip inserted at 2 pushes the selected 3 to 4, while 1 lies before it and stays.
    lane_->insertClipTime(2, { 2, 0.5 });
    EXPECT_EQ(lane_->selectedIndexSet(), mv::IndexSet({ 1, 4 }));

    // Deleting 1 first would turn clip 4 into clip 3 and the next removal would hit the wrong one.
    // The controller hears of the deletion once, not once per clip.
    lane_->deleteSelectedViews();
    EXPECT_EQ(lane_->removed, (std::vector<int64_t> { 4, 1 })) << "from the highest index down";
    EXPECT_EQ(lane_->selectedCount(), 0);
    EXPECT_EQ(lane_->clipCount(), 3);
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineDeleteSelectedMediasAtTrackView")), 1);
}

// A press on a selected clip arms one gesture by its distance from the edges. The limits differ: 5
// pixels inside the right edge still trims, while 5 pixels inside the left edge already moves.
TEST_F(TrackViewTest, ArmingTrimOrMoveAtASingleClick)
{
    lane_->setClipTimes({ { 0, 2 }, { 2, 2 } });
    const QRectF clip = lane_->clipFrameAtIndex(0);
    const double right = clip.x() + clip.width();
    const double y = clip.center().y();
    struct Case {
        const char* name;
        double x;
        bool movie;
        int clicks;
        bool move, left, right;
    };
    const Case cases[] = {
        { "5 left of the right edge trims the right end", right - 5, false, 1, false, false, true },
        { "6 left of it moves", right - 6, false, 1, true, false, false },
        { "on the left edge trims the left end", clip.x(), false, 1, false, true, false },
        { "5 right of the left edge moves", clip.x() + 5, false, 1, true, false, false },
        { "a movie's trim zone arms nothing", right - 5, true, 1, false, false, false },
        { "a double click arms nothing", right - 5, false, 2, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lane_->movie = c.movie;
        // Each case starts with clip 0 as the sole selection, whatever the case before it did.
        lane_->unHightlightAll();
        lane_->selectIndex(0, mv::kNotFound);
        lane_->mouseDown(QPointF(c.x, y), false, false, c.clicks);
        EXPECT_EQ(lane_->selectedIndexSet(), mv::IndexSet({ 0 }));
        EXPECT_EQ(lane_->readyToDrag(), c.move);
        EXPECT_EQ(lane_->readyToDragLeftBound(), c.left);
        EXPECT_EQ(lane_->readyToDragRightBound(), c.right);
        // Finishing the gesture disarms the three flags, so nothing is carried into the next
        // press.
        lane_->updateForMouseDragged();
        EXPECT_FALSE(lane_->readyToDrag() || lane_->readyToDragLeftBound() || lane_->readyToDragRightBound());
    }
}

// The last flag of mouseDown extends the selection from the clip clicked before: 1.5 s then 3.5 s
// selects 1 to 3. The flag before it adds the single clip under the pointer, here 4.
TEST_F(TrackViewTest, ShiftClickSelectsFromTheLastClick)
{
    lane_->setClipTimes({ { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 } });
    const double pps = view_.pixelsPerSecond();
    const double y = lane_->frame().center().y();
    lane_->mouseDown(QPointF(1.5 * pps, y), false, false);
    lane_->mouseDown(QPointF(3.5 * pps, y), false, true);
    EXPECT_EQ(lane_->selectedIndexSet(), mv::IndexSet({ 1, 2, 3 }));
    lane_->mouseDown(QPointF(4.5 * pps, y), true, false);
    EXPECT_EQ(lane_->selectedIndexSet(), mv::IndexSet({ 1, 2, 3, 4 }));
}

TEST_F(TrackViewTest, FollowsTheTrackOnTheMainThreadInOrder)
{
    lane_->setClipTimes({ { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 } });
    lane_->selectIndex(4, mv::kNotFound);
    ScriptedTrack track;
    lane_->setObservered(&track);

    std::atomic<bool> done = false;
    std::thread worker([&] {
        // Indexes of one removal refer to the list before the change, so they are applied from the
        // highest down: 3, then 1.
        track.send(mv::ChangeKind::Removal, { 1, 3 });
        track.send(mv::ChangeKind::Insertion, { 0 });
        track.send(mv::ChangeKind::Replacement, { 2 });
        done = true;
    });
    // The main thread has to run its event loop while the worker sends, because the changes are
    // carried out there; joining first would leave them waiting.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();

    EXPECT_EQ(lane_->followed, (std::vector<QString> { "remove 3", "remove 1", "insert 0" }));
    EXPECT_TRUE(lane_->allOnMain);
    // Five clips less two plus one make four. The replacement neither inserts nor removes a view.
    EXPECT_EQ(lane_->clipCount(), 4);
    // The selected index goes from 4 to 3 and 2 with the removals, then back to 3 with the
    // insertion at 0.
    EXPECT_EQ(lane_->selectedIndexSet(), mv::IndexSet({ 3 })) << "the selected last clip moved with the list";
    // One notice per change, not per clip: the removal of two clips counts once and the
    // replacement counts as well.
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineViewDidChanged")), 3);

    // On the main thread the change is made at once.
    track.send(mv::ChangeKind::Removal, { 0 });
    EXPECT_EQ(lane_->followed.back(), QStringLiteral("remove 0"));
    // The track is local to this test and dies before the lane, so the lane has to stop observing
    // it first.
    lane_->setObservered(nullptr);
    EXPECT_FALSE(track.hasObservers());
}

TEST_F(TrackViewTest, AnInsertionOfSeveralItemsIsAProgrammingError)
{
    ScriptedTrack track;
    lane_->setObservered(&track);
    // The statement runs in a child process, so the lane and track here are untouched by the
    // failed assertion. The pattern is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(track.send(mv::ChangeKind::Insertion, { 1, 2 }), "indexes.size\\(\\) == 1");
    lane_->setObservered(nullptr);
}

// A cursor is offered just when one clip is selected and it can be trimmed. No value means the
// lane has no opinion, which differs from asking for the arrow.
TEST_F(TrackViewTest, HoverCursorOverTrimZones)
{
    lane_->setClipTimes({ { 0, 2 }, { 2, 2 } });
    const QRectF clip = lane_->clipFrameAtIndex(0);
    const double y = clip.center().y();
    const QPointF rightZone(clip.right() - 5, y);
    EXPECT_EQ(lane_->cursorAt(rightZone), std::nullopt) << "nothing selected";
    lane_->selectIndex(0, mv::kNotFound);
    EXPECT_EQ(lane_->cursorAt(rightZone), Qt::SizeHorCursor);
    EXPECT_EQ(lane_->cursorAt(QPointF(clip.x(), y)), Qt::SizeHorCursor);
    EXPECT_EQ(lane_->cursorAt(QPointF(clip.center().x(), y)), Qt::ArrowCursor);
    lane_->movie = true;
    EXPECT_EQ(lane_->cursorAt(rightZone), std::nullopt) << "a movie is not trimmed on the lane";
    lane_->movie = false;
    // This adds clip 1 to the selected clip 0, making two.
    lane_->selectIndex(1, mv::kNotFound);
    EXPECT_EQ(lane_->cursorAt(rightZone), std::nullopt) << "two selected";

    lane_->unHightlightAll();
    lane_->selectIndex(0, mv::kNotFound);
    // Moving the mouse applies the same choice to the timeline view, which is where the cursor is
    // set.
    lane_->mouseMoved(rightZone);
    EXPECT_EQ(view_.cursor().shape(), Qt::SizeHorCursor);
    lane_->mouseMoved(QPointF(clip.center().x(), y));
    EXPECT_EQ(view_.cursor().shape(), Qt::ArrowCursor);
}

// A lane with a skin and a picture for when it is empty.
class PicturedLane : public TLTrackView {
public:
    PicturedLane()
        : TLTrackView(TLLaneKind::Audio)
    {
    }
    // Counts requests for either image, to show that each is fetched once and then kept.
    mutable int asked = 0;

protected:
    QImage backgourndImage() const override
    {
        ++asked;
        QImage skin(4, 60, QImage::Format_ARGB32_Premultiplied);
        skin.fill(Qt::blue);
        return skin;
    }
    QImage foregourndImage() const override
    {
        ++asked;
        QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        return picture;
    }
    void paintClip(YUpPainter&, int64_t, const QRectF&, bool) const override { }
};

TEST_F(TrackViewTest, AnEmptyLaneShowsItsPictureInItsTopRightCorner)
{
    PicturedLane lane;
    lane.setTimelineView(&view_);
    lane.setFrame(QRectF(0, 100, 1000, 60)); // y up: its top edge at 160, 100 from the top
    // Each call draws on a new black canvas, so nothing from an earlier painting can be mistaken
    // for a new one.
    const auto paint = [&lane] {
        QImage canvas(1000, 260, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        YUpPainter yUp(painter, 260);
        lane.paint(yUp, QRectF(0, 0, 1000, 260));
        return canvas;
    };
    // The picture spans x 985..995 and, from the top, 105..115.
    QImage canvas = paint();
    // From the right, 1000 - 5 - 10 = 985; from the top, 100 + 5 = 105. The pixels at 985 and 994
    // are the first and last of the picture, and 995 is already skin.
    EXPECT_EQ(canvas.pixelColor(985, 105), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(994, 114), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(995, 110), QColor(Qt::blue)) << "5 in from the right";
    EXPECT_EQ(canvas.pixelColor(990, 103), QColor(Qt::blue)) << "5 in from the top";
    EXPECT_EQ(canvas.pixelColor(500, 130), QColor(Qt::blue)) << "the skin across the band";

    lane.setClipTimes({ { 0, 1 } });
    canvas = paint();
    EXPECT_EQ(canvas.pixelColor(990, 110), QColor(Qt::blue)) << "a lane with clips shows no picture";
    // The lane was painted twice, but the count stays at one request for the skin and one for the
    // picture.
    EXPECT_EQ(lane.asked, 2) << "both pictures asked once";
}

} // namespace

