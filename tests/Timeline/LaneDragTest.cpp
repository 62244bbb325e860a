/*
 * Drives drags over the timeline's lanes and checks the copies, insertion lines, highlights and
 * scrolling they cause, and the changes reported to the delegate. LaneDragTest calls one sound
 * lane directly: clicks select clips and arm a move, updates follow the pointer, and a drop goes
 * through prepare, perform and conclude. LaneDropEventsTest sends Qt drag events to the root view,
 * which has to find the lane under the pointer. Lane frames measure y upwards from the bottom of
 * the view, widget points downwards from its top. Both fixtures install an empty defaults store
 * before building the view.
 */
#include <FakeTimeline.h>

#include <TLAudioTrackView.h>
#include <TLConfig.h>
#include <TLMediaType.h>
#include <TLPasteboard.h>
#include <TLTimeLineView.h>
#include <TLTitleTrackView.h>
#include <UserDefaults.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Waits for work that depends on the event loop, such as a timed scroll, which a plain sleep would
// hold up. The condition is tested ahead of the clock, so one that came true during the last turn
// still counts; true at the start, it returns without handling events.
bool waitFor(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// The tests create no file at these paths; a song and a photo differ here in their extension.
std::unique_ptr<QMimeData> fileDrag(const QString& path)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls({ QUrl::fromLocalFile(path) });
    return data;
}

// Describes one item of the media browser. A drop reports its bare name, such as Banner, and not
// the path.
std::unique_ptr<QMimeData> titleDrag(const QString& name)
{
    auto data = std::make_unique<QMimeData>();
    TLSetMediaBrowserItems(*data, { QVariantMap { { "qtztype", "subtitle" }, { "path", "/t/" + name + ".qtz" },
                                                  { "qtzname", name } } });
    return data;
}

// Sound lane 0 of three holds, in points: A 20..100, B 200..300, C 300..400 and D 410..510; the
// tests select B and C, whose right neighbour is 10 points away.
class LaneDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        TLConfig::setPixelsPerSecond(50.0);
        view_.resize(1000, 260);
        view_.setDatasource(&fake_);
        view_.setDelegate(&fake_);
        view_.loadView();
        view_.updateTimelineView();
        // The scale is read back from the view, so the clip times below match the scale in use. At
        // 50 points per second, clip A at 20..100 would start at 0.4 s and last 1.6 s.
        pps_ = view_.pixelsPerSecond();
        const auto at = [this](double from, double to) {
            return FakeAudioItem { from / pps_, 0.0, (to - from) / pps_, 60.0, "/music/x.mp3" };
        };
        // The storyboard must hold the clips before the lane inserts a view for each index, as the
        // lane knows them through its datasource.
        fake_.storyboard.audioTracks[0] = { at(20, 100), at(200, 300), at(300, 400), at(410, 510) };
        for (int64_t i = 0; i < 4; ++i)
            lane(0)->insertSubviewAtIndex(i);
        move_ = lane(0)->movePasteboard();
        // Cleared last, so the calls made during set-up do not count in the tests.
        fake_.clearCalls();
    }

    TLAudioTrackView* lane(size_t index) { return dynamic_cast<TLAudioTrackView*>(view_.audioTrackGroup().at(index)); }
    double laneY() { return lane(0)->frame().center().y(); }

    // B and C selected by clicks, a move armed at B's middle.
    void selectBC()
    {
        TLAudioTrackView* l = lane(0);
        // The first click selects B, the second extends the selection to C. The third, a plain
        // click on a clip already selected, keeps both and makes 250 the point from which the move
        // is measured; without it that would be 350.
        l->mouseDown(QPointF(250, laneY()), false, false, 1);
        l->mouseDown(QPointF(350, laneY()), true, false, 1);
        l->mouseDown(QPointF(250, laneY()), false, false, 1);
        ASSERT_EQ(l->selectedIndexSet(), (mv::IndexSet { 1, 2 }));
        ASSERT_TRUE(l->readyToDrag());
    }

    // The last field marks a drag that started in this same lane; drags from elsewhere pass false.
    TLLaneDrag internal(double x) { return TLLaneDrag { move_.get(), QPointF(x, laneY()), true }; }

    std::vector<double> copyXs()
    {
        std::vector<double> xs;
        for (const QRectF& f : lane(0)->tempDragFrames())
            xs.push_back(f.x());
        return xs;
    }

    // Declared before the view, and so destroyed after it, because the view holds pointers to it
    // as datasource and delegate. The board gets its three sound lanes before the controller is
    // built from it.
    FakeTimelineController fake_ { [] {
        FakeStoryboard board = FakeStoryboard::K();
        board.audioTracks.resize(3);
        return board;
    }() };
    TLTimeLineView view_;
    double pps_ = 0.0;
    std::unique_ptr<QMimeData> move_;
};

TEST_F(LaneDragTest, MoveCopiesRunAsATrainStoppedByTheUnselectedClips)
{
    struct Case {
        const char* name;
        double pointerX; // from B's middle at 250
        std::vector<double> copies;
    };
    // The copies keep their spacing and share one limit. To the right, C ends at 400 and D starts
    // at 410, so 30 shrinks to 10. To the left, B at 200 can go back 100 to A's end at 100, so 140
    // shrinks to 100.
    const Case cases[] = {
        { "right by 30: the neighbour 10 away stops both", 280, { 210, 310 } },
        { "right by 5", 255, { 205, 305 } },
        { "left by 140: A's end stops the train", 110, { 100, 200 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Selects again in each round, so every distance counts from 250 and not from where the
        // last drag ended.
        selectBC();
        EXPECT_EQ(lane(0)->draggingUpdated(internal(c.pointerX)), Qt::MoveAction);
        EXPECT_EQ(copyXs(), c.copies);
        lane(0)->draggedImageEnded();
        EXPECT_FALSE(lane(0)->hasTempDraggedViews());
    }
}

TEST_F(LaneDragTest, ExchangePlacesAvoidTheSelectionAndTheGapsBesideIt)
{
    selectBC();
    struct Case {
        double x;
        int64_t place;
    };
    // A place is an exchange only if it changes the order. Putting B and C into a gap beside them,
    // or just before D, would leave A, B, C, D as it is, so these give kNotFound.
    const Case cases[] = {
        { 50, 0 },              // over A
        { 150, mv::kNotFound }, // the gap just before B
        { 250, mv::kNotFound }, // over B itself
        { 405, mv::kNotFound }, // the gap just after C
        { 460, mv::kNotFound }, // over D, the clip just after the selection
        { 600, TLExchangeGap }, // past the last clip
    };
    for (const Case& c : cases)
        EXPECT_EQ(lane(0)->wantToExchangeAtPoint(QPointF(c.x, laneY())), c.place) << "x " << c.x;
    // No clip lies at or after 600, so there is no index to insert at; the place past the end
    // needs its own value, TLExchangeGap.
    EXPECT_EQ(lane(0)->findInsertIndexWithTrackStart(view_.pixel2Time(600), 0), -1);
}

TEST_F(LaneDragTest, OverAnExchangePlaceTheCopiesGiveWayToTheInsertionLine)
{
    selectBC();
    TLAudioTrackView* l = lane(0);
    l->draggingUpdated(internal(280));
    ASSERT_TRUE(l->hasTempDraggedViews());
    EXPECT_TRUE(l->insertView().frame().isNull());

    l->draggingUpdated(internal(50));
    EXPECT_FALSE(l->hasTempDraggedViews());
    // Over A the line stands at the clip's start and not at the pointer: 20 - 2 = 18, 4 wide and
    // as high as the lane.
    EXPECT_EQ(l->insertView().frame(), QRectF(18, l->frame().y(), 4, l->frame().height()));
    l->draggingUpdated(internal(600));
    // Past the last clip there is no start to stand at, so the line follows the pointer: 600 - 2 =
    // 598.
    EXPECT_EQ(l->insertView().frame().x(), 598);

    // Back over a free place the copies come back, moved by the whole distance from the
    // mouse-down point.
    l->draggingUpdated(internal(254));
    EXPECT_TRUE(l->insertView().frame().isNull());
    EXPECT_EQ(copyXs(), (std::vector<double> { 204, 304 }));

    l->draggingExited();
    EXPECT_FALSE(l->hasTempDraggedViews());
    // Leaving removes the copies but keeps the armed move with its mouse-down point: back at 257,
    // both stand 7 to the right of their clips.
    l->draggingUpdated(internal(257));
    EXPECT_EQ(copyXs(), (std::vector<double> { 207, 307 }));
}

TEST_F(LaneDragTest, DropOfAMoveReportsWhereTheCopiesStandOrExchanges)
{
    // Runs one whole move in the order a real drop has. The selection is made anew because an
    // exchange empties it, and the log is cleared after the clicks, so it holds the calls of this
    // drag alone.
    const auto drop = [this](double x) {
        selectBC();
        fake_.clearCalls();
        lane(0)->draggingUpdated(internal(x));
        ASSERT_TRUE(lane(0)->prepareForDragOperation(internal(x)));
        ASSERT_TRUE(lane(0)->performDragOperation(internal(x)));
        lane(0)->concludeDragOperation();
        EXPECT_FALSE(lane(0)->hasTempDraggedViews());
    };
    // The undo step is registered before the first change.
    const auto before = [this](const QString& first, const QString& then) {
        // Both searches run over one copy of the log, as iterators of different containers cannot
        // be compared. A missing first call is found at the end and fails the comparison; a
        // missing second call needs the extra test against the end.
        const auto all = fake_.calls();
        const auto at = [&](const QString& name) {
            return std::find_if(all.begin(), all.end(), [&](const FakeCall& c) { return c.name == name; });
        };
        return at(first) < at(then) && at(then) != all.end();
    };

    drop(280);
    EXPECT_TRUE(before("timelineWillModifyAudios", "timelineUpdateAudioTrackStart"));
    // One call for each moved clip, with its index first and its new start in seconds third. The
    // starts are those of the stopped copies, 210 and 310 points, not the 230 and 330 that the
    // pointer asked for.
    const auto starts = fake_.callsNamed("timelineUpdateAudioTrackStart");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].args[0].toLongLong(), 1);
    EXPECT_NEAR(starts[0].args[2].toDouble(), 210 / pps_, 1e-6);
    EXPECT_EQ(starts[1].args[0].toLongLong(), 2);
    EXPECT_NEAR(starts[1].args[2].toDouble(), 310 / pps_, 1e-6);
    EXPECT_FALSE(lane(0)->readyToDrag());

    // Over A: the selection goes just before it.
    drop(50);
    EXPECT_TRUE(before("timelineWillModifyAudios", "timelineMoveAudios"));
    auto moves = fake_.callsNamed("timelineMoveAudios");
    ASSERT_EQ(moves.size(), 1u);
    // One point left of A's start, 20 - 1 = 19, which places the selection ahead of A in time
    // order.
    EXPECT_NEAR(moves[0].args[1].toDouble(), 19 / pps_, 1e-6);
    EXPECT_TRUE(lane(0)->selectedIndexSet().empty());

    // Past the end: at the pointer.
    drop(600);
    moves = fake_.callsNamed("timelineMoveAudios");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NEAR(moves[0].args[1].toDouble(), 600 / pps_, 1e-6);

    // Over a clip at the lane's start: at the start, never before it.
    fake_.storyboard.audioTracks[0][0] = FakeAudioItem { 0.0, 0.0, 100 / pps_, 60.0, "/music/x.mp3" };
    // Removed and inserted again so that the lane takes up the clip's new times, 0 to 100 points;
    // the drop at 50 then lies over it.
    lane(0)->removeSubviewAtIndex(0);
    lane(0)->insertSubviewAtIndex(0);
    drop(50);
    moves = fake_.callsNamed("timelineMoveAudios");
    ASSERT_EQ(moves.size(), 1u);
    // One point before the clip's start would be -1, so the time is held at 0.
    EXPECT_DOUBLE_EQ(moves[0].args[1].toDouble(), 0.0);
}

TEST_F(LaneDragTest, RefusedDrags)
{
    // With a move armed, the refusals below come from the dragged data or the running preview, not
    // from a missing selection.
    selectBC();
    const auto titleMove = std::make_unique<QMimeData>();
    TLDeclareTrackMove(*titleMove, TLTitleTrackViewClassName);
    const QPointF p(280, laneY());

    // A move of sound lane 0 over lane 1 describes no media.
    EXPECT_EQ(lane(1)->draggingUpdated(TLLaneDrag { move_.get(), QPointF(280, lane(1)->frame().center().y()), false }),
              Qt::IgnoreAction);
    EXPECT_TRUE(lane(1)->insertView().frame().isNull());
    // A move of this lane naming another lane class.
    EXPECT_EQ(lane(0)->draggingUpdated(TLLaneDrag { titleMove.get(), p, true }), Qt::IgnoreAction);
    EXPECT_FALSE(lane(0)->prepareForDragOperation(TLLaneDrag { titleMove.get(), p, true }));
    // Anything while the preview runs.
    fake_.running = true;
    const auto song = fileDrag("/music/new.mp3");
    EXPECT_EQ(lane(0)->draggingUpdated(internal(280)), Qt::IgnoreAction);
    EXPECT_EQ(lane(0)->draggingUpdated(TLLaneDrag { song.get(), p, false }), Qt::IgnoreAction);
    EXPECT_FALSE(lane(0)->hasTempDraggedViews());
}

TEST_F(LaneDragTest, SoundFromOutsideShowsTheInsertionLineAtTheClipUnderThePointer)
{
    // Selected beforehand to show that a drag from outside drops the selection.
    selectBC();
    const auto song = fileDrag("/music/new.mp3");
    TLAudioTrackView* l = lane(0);
    EXPECT_EQ(l->draggingUpdated(TLLaneDrag { song.get(), QPointF(460, laneY()), false }), Qt::CopyAction);
    EXPECT_TRUE(l->selectedIndexSet().empty());
    // Over D the line stands at the clip's start: 410 - 2 = 408. Past the last clip, below, it
    // follows the pointer: 700 - 2 = 698.
    EXPECT_EQ(l->insertView().frame(), QRectF(408, l->frame().y(), 4, l->frame().height()));
    l->draggingUpdated(TLLaneDrag { song.get(), QPointF(700, laneY()), false });
    EXPECT_EQ(l->insertView().frame().x(), 698);
    l->draggingExited();
    EXPECT_TRUE(l->insertView().frame().isNull());
}

// A lane whose drag picture is an opaque white square.
class WhiteLane : public TLAudioTrackView {
public:
    QImage draggedImage() const override
    {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }
};

TEST(LaneDragPicture, HalfOpaqueWithACountBadgeForMoreThanOneClip)
{
    FakeTimelineController fake(FakeStoryboard::K());
    TLTimeLineView view;
    view.resize(1000, 260);
    view.setDatasource(&fake);
    view.setDelegate(&fake);
    // Has to be set before loadView, which builds the lanes. Sound lanes become WhiteLane, the
    // other kinds plain track views.
    view.setLaneFactory([](TLLaneKind kind) -> std::unique_ptr<TLTrackView> {
        if (kind == TLLaneKind::Audio)
            return std::make_unique<WhiteLane>();
        return std::make_unique<TLTrackView>(kind);
    });
    view.loadView();
    view.updateTimelineView();
    TLTrackView* l = view.audioTrackGroup().at(0);
    l->setClipTimes({ { 0, 1 }, { 2, 1 }, { 4, 1 } });
    const double y = l->frame().center().y();

    l->mouseDown(QPointF(l->clipFrameAtIndex(0).center().x(), y), false, false, 1);
    const QImage one = l->dragImage();
    EXPECT_EQ(one.size(), QSize(40, 40));
    // Half of 255 is about 128; the tolerance of 2 allows for rounding when the picture is
    // blended.
    for (const QPoint p : { QPoint(2, 2), QPoint(20, 20), QPoint(37, 37) })
        EXPECT_NEAR(qAlpha(one.pixel(p)), 128, 2);

    l->selectAllSubViews();
    const QImage three = l->dragImage();
    EXPECT_EQ(qRed(three.pixel(10, 2)), 255);
    // White has a green of 255 at any opacity, so a green of 0 with full red can come only from
    // the badge.
    EXPECT_EQ(qGreen(three.pixel(10, 2)), 0);
    EXPECT_EQ(three.pixel(30, 30), one.pixel(30, 30)); // the badge keeps to its corner

    EXPECT_EQ(TLTrackMoveClassName(*l->movePasteboard()), QString(TLAudioTrackViewClassName));
}

// The root view in a scroll area, its lanes made by its own factory, dropped onto through real
// drag events.
class LaneDropEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        TLConfig::setPixelsPerSecond(50.0);
        // Without a frame and scroll bars the whole 1000 x 120 area shows the view, which is 400
        // high and thus has room to scroll vertically. The vertical bar still holds the position
        // while hidden.
        area_.setFrameShape(QFrame::NoFrame);
        area_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view_ = new TLTimeLineView;
        view_->resize(1000, 400);
        view_->setDatasource(&fake_);
        view_->setDelegate(&fake_);
        // The scroll area takes ownership of the view and deletes it. As the area is declared
        // after the fake, the view is gone before its datasource.
        area_.setWidget(view_);
        area_.resize(1000, 120);
        area_.show();
        // Lets the fake report what the scroll area shows at the moment of the question.
        fake_.visibleArea = [this] { return view_->visibleRect(); };
        view_->loadView();
        view_->updateTimelineView();
        fake_.clearCalls();
    }

    // Turns a lane's middle into widget coordinates by flipping y: in a view 400 high, a lane
    // centred 30 above the bottom is at widget y 370.
    QPoint widgetPoint(const TLTrackView* lane, double x) const
    {
        return QPointF(x, view_->height() - lane->frame().center().y()).toPoint();
    }

    void send(QEvent& event) { QCoreApplication::sendEvent(view_, &event); }
    // A drop reaches the view once a drag has entered it.
    void enterAndSend(QDropEvent& drop)
    {
        QDragEnterEvent enter(drop.position().toPoint(), drop.possibleActions(), drop.mimeData(), Qt::LeftButton,
                              Qt::NoModifier);
        send(enter);
        send(drop);
    }

    FakeTimelineController fake_ { [] {
        FakeStoryboard board = FakeStoryboard::K();
        board.audioTracks.resize(3);
        return board;
    }() };
    QScrollArea area_;
    TLTimeLineView* view_ = nullptr;
};

TEST_F(LaneDropEventsTest, DropsReachTheLaneUnderThePointer)
{
    // The lanes must be of the real classes made by the view's own factory for the drops below to
    // be taken.
    ASSERT_NE(dynamic_cast<TLAudioTrackView*>(view_->audioTrackGroup().at(2)), nullptr);
    ASSERT_NE(dynamic_cast<TLTitleTrackView*>(view_->titleTrackGroup().at(1)), nullptr);

    const auto song = fileDrag("/music/new.mp3");
    QDropEvent drop(widgetPoint(view_->audioTrackGroup().at(2), 300), Qt::CopyAction, song.get(), Qt::LeftButton,
                    Qt::NoModifier);
    enterAndSend(drop);
    EXPECT_TRUE(drop.isAccepted());
    const auto adds = fake_.callsNamed("timelineAddMusics");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].args[0].toStringList(), QStringList { "/music/new.mp3" });
    // The arguments are the paths, the time under the pointer and the number of the lane, so the
    // pointer's x and y both take part.
    EXPECT_DOUBLE_EQ(adds[0].args[1].toDouble(), view_->pixel2Time(300));
    EXPECT_EQ(adds[0].args[2].toLongLong(), 2);

    const auto banner = titleDrag("Banner");
    QDropEvent titleDrop(widgetPoint(view_->titleTrackGroup().at(1), 150), Qt::CopyAction, banner.get(),
                         Qt::LeftButton, Qt::NoModifier);
    enterAndSend(titleDrop);
    const auto titles = fake_.callsNamed("timelineAddSubTitles");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].args[0].toStringList(), QStringList { "Banner" });
    EXPECT_EQ(titles[0].args[2].toLongLong(), 1);
}

TEST_F(LaneDropEventsTest, AnAcceptedDragMarksItsLaneUntilItLeaves)
{
    TLTrackView* sound = view_->audioTrackGroup().at(1);
    TLTrackView* title = view_->titleTrackGroup().at(0);
    const auto song = fileDrag("/music/new.mp3");
    QDragEnterEvent enter(widgetPoint(sound, 300), Qt::CopyAction, song.get(), Qt::LeftButton, Qt::NoModifier);
    send(enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent over(widgetPoint(sound, 300), Qt::CopyAction, song.get(), Qt::LeftButton, Qt::NoModifier);
    send(over);
    EXPECT_TRUE(over.isAccepted());
    EXPECT_EQ(sound->insertView().frame().x(), 298);

    // On to a title lane: the sound lane's line goes, the title lane refuses the song.
    QDragMoveEvent refused(widgetPoint(title, 300), Qt::CopyAction, song.get(), Qt::LeftButton, Qt::NoModifier);
    send(refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_TRUE(sound->insertView().frame().isNull());
    EXPECT_TRUE(title->insertView().frame().isNull());
    // A refused drag starts a timed scroll towards the lanes that take it. It is stopped here so
    // that it cannot move the view under the points used next.
    title->stopLaneScroll();

    // Brings the line back first; otherwise the leave would have nothing to remove.
    send(over);
    QDragLeaveEvent leave;
    send(leave);
    EXPECT_TRUE(sound->insertView().frame().isNull());

    QMimeData plain;
    plain.setData("application/x-other", "x");
    QDragEnterEvent other(widgetPoint(sound, 300), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    send(other);
    EXPECT_FALSE(other.isAccepted());
}

// A title dragged just under the video lane is over a sound lane, which refuses it; the title
// lanes light up meanwhile, wherever the pointer is, so that the user sees where it goes.
TEST_F(LaneDropEventsTest, TheLanesThatTakeADraggedItemShowItUntilTheDragEnds)
{
    TLTrackView* sound = view_->audioTrackGroup().at(0);
    const auto banner = titleDrag("Banner");
    QDragEnterEvent enter(widgetPoint(sound, 300), Qt::CopyAction, banner.get(), Qt::LeftButton, Qt::NoModifier);
    send(enter);
    QDragMoveEvent over(widgetPoint(sound, 300), Qt::CopyAction, banner.get(), Qt::LeftButton, Qt::NoModifier);
    send(over);
    EXPECT_FALSE(over.isAccepted());
    // Ends the scroll started by the refusal; the highlights must stay on without it.
    sound->stopLaneScroll();
    EXPECT_FALSE(view_->videoTrackView()->isDropTarget());
    for (TLTrackView* lane : view_->audioTrackGroup())
        EXPECT_FALSE(lane->isDropTarget());
    for (TLTrackView* lane : view_->titleTrackGroup())
        EXPECT_TRUE(lane->isDropTarget());
    QDragLeaveEvent leave;
    send(leave);
    for (TLTrackView* lane : view_->titleTrackGroup())
        EXPECT_FALSE(lane->isDropTarget());

    // A song lights the sound lanes, until it is dropped.
    const auto song = fileDrag("/music/new.mp3");
    QDragEnterEvent songEnter(widgetPoint(sound, 300), Qt::CopyAction, song.get(), Qt::LeftButton, Qt::NoModifier);
    send(songEnter);
    EXPECT_TRUE(sound->isDropTarget());
    EXPECT_FALSE(view_->titleTrackGroup().at(0)->isDropTarget());
    QDropEvent drop(widgetPoint(sound, 300), Qt::CopyAction, song.get(), Qt::LeftButton, Qt::NoModifier);
    // A drop sends no leave event, so it has to clear the highlights itself.
    send(drop);
    EXPECT_FALSE(sound->isDropTarget());
}

TEST_F(LaneDropEventsTest, RefusedDragsScrollTowardsTheLanesOfTheirKindInAboutTenSteps)
{
    struct Case {
        const char* name;
        // A function rather than the data, because QMimeData cannot be copied; each round makes
        // and owns its own.
        std::function<std::unique_ptr<QMimeData>()> drag;
        bool overTitleLane;
        double startY;
        std::function<double()> target;
    };
    // The visible rectangle's y counts from the bottom, so the top of the view is reached at its
    // height less the visible height: 400 - 120 = 280 for those sizes. The sound lanes begin below
    // the video lane, hence its height is taken off.
    const double videoTarget = view_->height() - view_->visibleRect().height();
    const double soundTarget = videoTarget - fake_.timelineFrameForVideoTrackView().height();
    const Case cases[] = {
        { "a title over a sound lane goes down to title lane 0", [] { return titleDrag("Banner"); }, false,
          videoTarget, [&] { return fake_.timelineFrameForTitleTrackViewAtIndex(0).height(); } },
        { "a song over a title lane goes up to the sound lanes", [] { return fileDrag("/music/new.mp3"); }, true, 0,
          [&] { return soundTarget; } },
        { "a photo over a title lane goes up to the video lane", [] { return fileDrag("/p/a.jpg"); }, true, 0,
          [&] { return videoTarget; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_->scrollVisibleYTo(c.startY);
        // From another starting point, the distance and so the number of steps would mean nothing.
        ASSERT_EQ(view_->visibleRect().y(), c.startY);
        TLTrackView* lane = c.overTitleLane ? view_->titleTrackGroup().at(0) : view_->audioTrackGroup().at(0);
        const auto data = c.drag();
        int steps = 0;
        // Connected after the jump to the start, which would otherwise count as a step.
        const auto counter = QObject::connect(area_.verticalScrollBar(), &QScrollBar::valueChanged, [&] { ++steps; });
        EXPECT_EQ(lane->draggingUpdated(TLLaneDrag { data.get(), lane->frame().center(), false }), Qt::IgnoreAction);
        EXPECT_TRUE(lane->isLaneScrolling());
        EXPECT_TRUE(waitFor([&] { return !lane->isLaneScrolling(); }));
        // The slot refers to this round's counter, so it must be gone before the counter is, or
        // the next round's jump would write to a dead variable.
        QObject::disconnect(counter);
        EXPECT_EQ(view_->visibleRect().y(), c.target());
        // A step counts only when the scroll bar's whole-number value changes, so rounding may add
        // or lose one around ten.
        EXPECT_GE(steps, 9);
        EXPECT_LE(steps, 11);
    }
}

} // namespace
