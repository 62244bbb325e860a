/*
 * Drives the storyboard grid with direct calls and synthetic mouse and key events, and gives it
 * one fake controller as both datasource and delegate. The fake's object list is the model: a test
 * changes the list first and then sends the changed indexes, upon which the view reads the cells
 * again from the fake. What the view asks of the application is checked in the calls the fake has
 * recorded. Even cells are photos and odd cells the transitions between them, so photo k lies at
 * cell 2k.
 */
#include <FakeTimeline.h>

#include <KDQuartzObject.h>
#include <KDVideoTrack.h>

#include <TLConfig.h>
#include <TLMediaType.h>
#include <TLStoryBoardView.h>
#include <TLTrackView.h>
#include <UserDefaults.h>

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

namespace geo = TLStoryboardGeometry;

// The video track as the grid sees it: a list that reports "medias".
class Medias : public mv::Observable {
public:
    QStringList observedKeys() const override { return { QStringLiteral("medias") }; }
    // Carries the kind and the indexes but no objects, so the observer has to look them up in its
    // datasource, which must already be up to date. It runs on the caller's thread, so a worker
    // can send a change too.
    void send(mv::ChangeKind kind, std::vector<int64_t> indexes)
    {
        mv::Change change;
        change.kind = kind;
        change.indexes = std::move(indexes);
        notify(QStringLiteral("medias"), change);
    }
};

// An argument that is missing or no number reads as 0. The result is a qint64, so expected pairs
// are written with ll literals to match its type.
qint64 arg(const FakeCall& call, int i)
{
    return call.args.value(i).toLongLong();
}

// Four photos at three a row: cells 0-5 on row 0, photo 3 (cell 6) on row 1.
class StoryBoardViewTest : public ::testing::Test {
protected:
    // The memory backend goes in first, so each test starts without settings. The view gets its
    // size, datasource and delegate before loadView(); then one insertion per object, 0 to 6,
    // builds the grid. The calls made on the way are cleared at the end, so that a test counts its
    // own alone.
    void SetUp() override
    {
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        view_.resize(384, 300);
        view_.setDatasource(&fake_);
        view_.setSbdelegate(&fake_);
        view_.loadView();
        medias_.addObserver(&view_);
        for (int64_t i = 0; i < static_cast<int64_t>(fake_.storyboard.objects.size()); ++i)
            medias_.send(mv::ChangeKind::Insertion, { i });
        fake_.clearCalls();
    }
    // Runs while the members still exist, so medias_ keeps no pointer to a destroyed view.
    void TearDown() override { medias_.removeObserver(&view_); }

    // Works from the layout alone, so it also gives the centre of an empty place such as cell 7.
    QPoint centreOf(int64_t cell) const
    {
        const geo::Layout& layout = view_.layout();
        return geo::cellFrame(geo::cellAt(cell, layout.imagesPerRow), layout).center().toPoint();
    }
    void click(int64_t cell, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(&view_, Qt::LeftButton, modifiers, centreOf(cell));
    }
    QString fileAt(int64_t cell) const { return view_.cellAtIndex(cell)->cellImageFile; }

    // Declared before the view and so destroyed after it, since the view is given a pointer to it
    // as datasource and delegate.
    FakeTimelineController fake_ { FakeStoryboard::Grid(4) };
    TLStoryBoardView view_;
    Medias medias_;
};

// Four photos and the three transitions between them make 7 cells. No transition follows the last
// photo, so the click at place 7 falls on empty ground and clears the selection that the click on
// 6 made.
TEST_F(StoryBoardViewTest, FollowsInsertionsIntoTheGrid)
{
    EXPECT_EQ(view_.coloumnPerRow(), 3);
    EXPECT_EQ(view_.usefulCellCount(), 7);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(fileAt(2 * k), QStringLiteral("/photos/p%1.jpg").arg(k));
    EXPECT_EQ(view_.cellAtIndex(2)->title, QStringLiteral("p1"));
    // Cell 6 opens row 1, and a click where cell 7 would be selects nothing.
    click(6);
    EXPECT_EQ(view_.selectedIndexSet(), (mv::IndexSet { 6 }));
    click(7);
    EXPECT_TRUE(view_.selectedIndexSet().empty());
}

TEST_F(StoryBoardViewTest, FollowsRemovalsAndReplacementsFromAnyThread)
{
    // Photo 1 and the transition after it go; the grid closes up.
    fake_.storyboard.objects.erase(fake_.storyboard.objects.begin() + 2, fake_.storyboard.objects.begin() + 4);
    std::atomic<bool> done = false;
    std::thread model([&] {
        medias_.send(mv::ChangeKind::Removal, { 2, 3 });
        done = true;
    });
    // The main thread keeps handling events until the worker is done, so that an update handed
    // over to it can run; the checks after the join process no more events.
    while (!done)
        QCoreApplication::processEvents();
    model.join();
    EXPECT_EQ(view_.usefulCellCount(), 5);
    EXPECT_EQ(fileAt(2), QStringLiteral("/photos/p2.jpg"));
    EXPECT_EQ(fileAt(4), QStringLiteral("/photos/p3.jpg"));

    fake_.storyboard.objects[0].imagePaths = QStringList { QStringLiteral("/photos/new.jpg") };
    medias_.send(mv::ChangeKind::Replacement, { 0 });
    EXPECT_EQ(fileAt(0), QStringLiteral("/photos/new.jpg"));
}

// The grid over a real video track: its "medias" changes reach the grid as they come.
TEST(StoryBoardViewOverATrack, FollowsTheVideoTrack)
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    FakeTimelineController fake { FakeStoryboard::Grid(3) };
    TLStoryBoardView view;
    view.resize(384, 300);
    view.setDatasource(&fake);
    view.setSbdelegate(&fake);
    view.loadView();
    // The track's objects are given no paths here: the names still come from the fake, so the two
    // lists of five must be changed in step.
    KDVideoTrack track;
    track.addObserver(&view);
    for (int64_t i = 0; i < 5; ++i)
        track.insertObjectInMediasAtIndex(std::make_shared<KDQuartzObject>(), i);
    EXPECT_EQ(view.usefulCellCount(), 5);
    EXPECT_EQ(view.cellAtIndex(4)->cellImageFile, QStringLiteral("/photos/p2.jpg"));

    // Photo 0 and the transition after it go in one change.
    fake.storyboard.objects.erase(fake.storyboard.objects.begin(), fake.storyboard.objects.begin() + 2);
    track.removeMediasAtIndexes({ 0, 1 });
    EXPECT_EQ(view.usefulCellCount(), 3);
    EXPECT_EQ(view.cellAtIndex(0)->cellImageFile, QStringLiteral("/photos/p1.jpg"));
    EXPECT_EQ(view.cellAtIndex(2)->cellImageFile, QStringLiteral("/photos/p2.jpg"));
    track.removeObserver(&view);
}

TEST_F(StoryBoardViewTest, ClickSelection)
{
    click(2);
    EXPECT_EQ(view_.selectedIndexSet(), (mv::IndexSet { 2 }));
    ASSERT_EQ(fake_.countOf(QStringLiteral("timelineGotoImageAtIndex")), 1);
    EXPECT_EQ(arg(fake_.callsNamed(QStringLiteral("timelineGotoImageAtIndex")).front(), 0), 2);

    // Command on a selected photo keeps it; Shift selects the photos from the anchor, no
    // transitions.
    click(2, Qt::ControlModifier);
    EXPECT_EQ(view_.selectedIndexSet(), (mv::IndexSet { 2 }));
    // The range runs from the anchor at 2 to 6, leaving out the transitions 3 and 5, and the
    // anchor stays where it was.
    click(6, Qt::ShiftModifier);
    EXPECT_EQ(view_.selectedIndexSet(), (mv::IndexSet { 2, 4, 6 }));
    EXPECT_EQ(TLStoryBoardView::shiftAnchor(), 2);

    // A transition is selected alone and the preview goes to its middle (object 3: 7 s + 1 s).
    click(3);
    EXPECT_EQ(view_.selectedIndexSet(), (mv::IndexSet { 3 }));
    EXPECT_DOUBLE_EQ(fake_.callsNamed(QStringLiteral("timelineGotoTime")).back().args.value(0).toDouble(), 7.5);

    QTest::mouseClick(&view_, Qt::LeftButton, {}, QPoint(380, 290));
    EXPECT_TRUE(view_.selectedIndexSet().empty());
    EXPECT_EQ(TLStoryBoardView::shiftAnchor(), mv::kNotFound);
}

TEST_F(StoryBoardViewTest, DoubleClickOpensTheEditorOfThePhotoOrMovie)
{
    fake_.storyboard.objects[4].isMovie = true;
    QTest::mouseDClick(&view_, Qt::LeftButton, {}, centreOf(2));
    QTest::mouseDClick(&view_, Qt::LeftButton, {}, centreOf(4));
    QTest::mouseDClick(&view_, Qt::LeftButton, {}, centreOf(3));
    const auto images = fake_.callsNamed(QStringLiteral("timelineEditImageAtIndex"));
    ASSERT_EQ(images.size(), 1u);
    // Editing names cell 2 by its own index, where removal names a photo after the first by the
    // object before it, so that cell 4 becomes (3, 1).
    EXPECT_EQ(std::make_pair(arg(images[0], 0), arg(images[0], 1)), std::make_pair(2ll, 0ll));
    const auto movies = fake_.callsNamed(QStringLiteral("timelineEditMovieAtIndex"));
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_EQ(arg(movies[0], 0), 4);

    // Not while the preview plays.
    fake_.running = true;
    QTest::mouseDClick(&view_, Qt::LeftButton, {}, centreOf(6));
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineEditImageAtIndex")), 1);
}

// Without an anchor the Shift click takes cell 4 as its start, so its range is that one cell. The
// result of select-all is kept; were it replaced by the range, { 4 } alone would be left.
TEST_F(StoryBoardViewTest, ShiftAfterSelectAllStartsFromTheClick)
{
    click(0);
    QTest::mouseClick(&view_, Qt::LeftButton, {}, QPoint(380, 290)); // no anchor now
    QTest::keyClick(&view_, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view_.selectedIndexSet(), (mv::IndexSet { 0, 2, 4, 6 }));
    click(4, Qt::ShiftModifier);
    EXPECT_EQ(view_.selectedIndexSet(), (mv::IndexSet { 0, 2, 4, 6 }));
    EXPECT_EQ(TLStoryBoardView::shiftAnchor(), 4);
}

TEST_F(StoryBoardViewTest, DeleteKeyRemovesPhotosFromTheHighestWithProgress)
{
    click(2);
    click(3, Qt::ControlModifier); // a transition: selected alone
    QTest::keyClick(&view_, Qt::Key_Backspace);
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineRemoveImageAtIndex")), 0);
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineStartProgress")), 0);

    click(0);
    click(4, Qt::ControlModifier);
    QTest::keyClick(&view_, Qt::Key_Backspace);
    const auto removed = fake_.callsNamed(QStringLiteral("timelineRemoveImageAtIndex"));
    ASSERT_EQ(removed.size(), 2u);
    // Cell 4 is object 3, image 1, and cell 0 is object 0, image 0. The higher one goes first,
    // because removing the lower one would shift the indexes after it.
    EXPECT_EQ(std::make_pair(arg(removed[0], 0), arg(removed[0], 1)), std::make_pair(3ll, 1ll));
    EXPECT_EQ(std::make_pair(arg(removed[1], 0), arg(removed[1], 1)), std::make_pair(0ll, 0ll));
    const auto progress = fake_.callsNamed(QStringLiteral("timelineSetProgressValue"));
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_DOUBLE_EQ(progress[0].args.value(0).toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(progress[1].args.value(0).toDouble(), 100.0);
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineEndProgress")), 1);
    EXPECT_TRUE(view_.selectedIndexSet().empty());
}

TEST_F(StoryBoardViewTest, MovingPhotosInsideTheGrid)
{
    click(2);
    const TLDragDescription own;
    // Right after the selected photo changes nothing: refused, no insertion line.
    view_.draggingUpdated(own, centreOf(4), true);
    // Dropping at 4 means before photo 2, where photo 1 already stands, so there is no destination
    // and the prepare step refuses too.
    EXPECT_EQ(view_.dragDestinationIndex(), -1);
    EXPECT_TRUE(view_.insertionFrame().isEmpty());
    EXPECT_FALSE(view_.prepareForDragOperation(own, true));

    // Before photo 3 is a real change of place. The update has to come first, because it sets the
    // destination and the prepare step is given no point of its own.
    view_.draggingUpdated(own, centreOf(6), true);
    EXPECT_EQ(view_.dragDestinationIndex(), 6);
    EXPECT_FALSE(view_.insertionFrame().isEmpty());
    ASSERT_TRUE(view_.prepareForDragOperation(own, true));
    ASSERT_TRUE(view_.performDragOperation(own, centreOf(6), true));

    const auto moves = fake_.callsNamed(QStringLiteral("timelineMoveImages"));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].args.value(0).toList(), QVariantList { QVariant::fromValue<qint64>(1) });
    EXPECT_EQ(moves[0].args.value(1).toMap().value(QStringLiteral("1")).toList(), QVariantList { QVariant::fromValue<qint64>(1) });
    // The photo at cell 2 goes out as object 1, image 1, and the target before cell 6 as object 5,
    // image 1.
    EXPECT_EQ(std::make_pair(arg(moves[0], 2), arg(moves[0], 3)), std::make_pair(5ll, 1ll));
    // Photo 1 now stands before photo 3, and stays selected there.
    EXPECT_EQ(fileAt(2), QStringLiteral("/photos/p2.jpg"));
    // The order is now 0, 2, 1, 3, so photo 1 has place 2 and cell 4. Nothing is sent through
    // medias_ here, so the grid must be in its new order once performDragOperation() returns.
    EXPECT_EQ(fileAt(4), QStringLiteral("/photos/p1.jpg"));
    EXPECT_EQ(view_.selectedIndexSet(), (mv::IndexSet { 4 }));

    // With every photo selected nothing moves.
    QTest::keyClick(&view_, Qt::Key_A, Qt::ControlModifier);
    view_.moveSelectedImagesToCell(8);
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineMoveImages")), 1);
}

TEST_F(StoryBoardViewTest, DraggedOutOfTheGridDeletes)
{
    click(4);
    // Leaving the grid just marks the photo; dragEnded() with true carries the deletion out and
    // clears the mark.
    view_.draggingExited();
    EXPECT_TRUE(view_.isWillDelete());
    view_.dragEnded(true, QPoint(500, 400));
    EXPECT_FALSE(view_.isWillDelete());
    const auto removed = fake_.callsNamed(QStringLiteral("timelineRemoveImageAtIndex"));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(arg(removed[0], 0), 3);
    // A puff of smoke where the photo was let go, which fades by itself.
    ASSERT_NE(view_.poofView(), nullptr);
    EXPECT_TRUE(view_.poofView()->isVisible());
    EXPECT_LE((view_.poofView()->geometry().center() - QPoint(500, 400)).manhattanLength(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view_.poofView() == nullptr; }, 3000));

    // Dragged back in before the end, nothing is deleted and nothing puffs.
    fake_.clearCalls();
    click(2);
    view_.draggingExited();
    view_.dragEnded(false, QPoint(500, 400));
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineRemoveImageAtIndex")), 0);
    EXPECT_EQ(view_.poofView(), nullptr);
}

TEST(StoryBoardLink, TheDelegateBindsTheGridToTheVideoTrackAsItBindsALane)
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    FakeTimelineController fake(FakeStoryboard::Grid(2));
    // Outlives the view in the block below. No check follows the last send: a view still
    // registered would be called after its destruction, which could show as a crash.
    Medias medias;
    {
        TLStoryBoardView view;
        view.resize(384, 300);
        view.setDatasource(&fake);
        view.setSbdelegate(&fake);
        view.loadView();
        // loadView() hands out the link once. No observer is added by hand, so the insertions
        // reach the grid through that link, giving 2 photos + 1 transition = 3 cells.
        const auto made = fake.callsNamed(QStringLiteral("timelineVideoTrackViewDidCreated"));
        ASSERT_EQ(made.size(), 1u);
        TLTrackView* link = view.trackLink();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->kind(), TLLaneKind::Video);
        // What the application does with the video lane it is handed.
        link->setObservered(&medias);
        for (int64_t i = 0; i < 3; ++i)
            medias.send(mv::ChangeKind::Insertion, { i });
        EXPECT_EQ(view.usefulCellCount(), 3);
    }
    // The grid left the track when it went: nothing reaches it any more.
    medias.send(mv::ChangeKind::Insertion, { 3 });
}

TEST_F(StoryBoardViewTest, DroppedFilesGoThroughAWorker)
{
    TLDragDescription files;
    files.fileTypes = { TLMediaTypeImage };
    files.filePaths = { QStringLiteral("/photos/x.jpg") };
    EXPECT_EQ(view_.draggingEntered(files, false), Qt::CopyAction);

    // Not answered: nothing is added.
    ASSERT_TRUE(view_.performDragOperation(files, centreOf(4), false));
    // The drop is accepted at once but carried out on a worker, so the calls are counted after
    // waiting for it.
    view_.waitForWorkers();
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineVideoTrackAddMedias")), 0);

    fake_.answeredRequests.insert(TLDelegateRequest::VideoTrackAddMedias);
    ASSERT_TRUE(view_.performDragOperation(files, centreOf(5), false));
    view_.waitForWorkers();
    const auto added = fake_.callsNamed(QStringLiteral("timelineVideoTrackAddMedias"));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_FALSE(added[0].onMainThread());
    // Cell 5 is a transition and aims at the photo before it, cell 4, whose place in the model is
    // object 3, image 1.
    EXPECT_EQ(std::make_pair(arg(added[0], 1), arg(added[0], 2)), std::make_pair(3ll, 1ll));
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineEndProgress")), 1);

    TLDragDescription music;
    music.fileTypes = { TLMediaTypeMusic };
    EXPECT_EQ(view_.draggingEntered(music, false), Qt::IgnoreAction);
    EXPECT_FALSE(view_.prepareForDragOperation(music, false));
}

TEST(StoryBoardViewEmpty, FilesDroppedOnAnEmptyGridGoToTheStart)
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    FakeTimelineController fake;
    fake.answeredRequests.insert(TLDelegateRequest::VideoTrackAddMedias);
    TLStoryBoardView view;
    view.resize(384, 300);
    view.setDatasource(&fake);
    view.setSbdelegate(&fake);
    view.loadView();
    view.updateTimelineData();
    const auto range = fake.callsNamed(QStringLiteral("timelineScrollToBeginIndex"));
    ASSERT_EQ(range.size(), 1u);
    EXPECT_EQ(arg(range[0], 0), mv::kNotFound);
    EXPECT_EQ(arg(range[0], 1), mv::kNotFound);

    TLDragDescription files;
    files.fileTypes = { TLMediaTypeImage };
    files.filePaths = { QStringLiteral("/photos/x.jpg") };
    ASSERT_TRUE(view.performDragOperation(files, QPointF(200, 100), false));
    view.waitForWorkers();
    const auto added = fake.callsNamed(QStringLiteral("timelineVideoTrackAddMedias"));
    ASSERT_EQ(added.size(), 1u);
    // The point is well inside the view, yet with no cell to aim at the files go to object 0,
    // image 0.
    EXPECT_EQ(std::make_pair(arg(added[0], 1), arg(added[0], 2)), std::make_pair(0ll, 0ll));
}

TEST_F(StoryBoardViewTest, EffectsDroppedOnCellsReachTheModelThroughTheDelegate)
{
    TLDragDescription transition;
    transition.fileTypes = { TLMediaTypeEffect };
    transition.quartzNames = { QStringLiteral("Dissolve") };
    transition.quartzThumbs = { QString() };
    // Over a transition: selected alone, the preview seeks there; over a photo: refused.
    EXPECT_EQ(view_.draggingUpdated(transition, centreOf(3), false), Qt::CopyAction);
    EXPECT_EQ(view_.selectedIndexSet(), (mv::IndexSet { 3 }));
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineAsyncGotoTime")), 1);
    EXPECT_EQ(view_.draggingUpdated(transition, centreOf(2), false), Qt::IgnoreAction);
    EXPECT_TRUE(view_.selectedIndexSet().empty());

    // The drop goes by its own point and not by the last hover, which was over a photo and
    // refused.
    ASSERT_TRUE(view_.performDragOperation(transition, centreOf(3), false));
    const auto replaced = fake_.callsNamed(QStringLiteral("timelineReplaceQuartzAtIndex"));
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(arg(replaced[0], 0), 3);
    EXPECT_EQ(replaced[0].args.value(1).toString(), QStringLiteral("Dissolve"));
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineUpdatePlayerView")), 1);

    // A one-photo effect over a movie's cell is refused.
    fake_.storyboard.objects[4].isMovie = true;
    TLDragDescription motion = transition;
    // Just the name differs from the transition above, so that is how the view tells a one-photo
    // effect from a transition.
    motion.quartzNames = { QStringLiteral("Ken Burns") };
    EXPECT_EQ(view_.draggingUpdated(motion, centreOf(4), false), Qt::IgnoreAction);
    EXPECT_EQ(view_.draggingUpdated(motion, centreOf(2), false), Qt::CopyAction);

    // Applied to all: the transitions go through the delegate's apply-all.
    TLConfig::setApplyEffectToAllObject(true);
    // Cell 0 is a photo, and hovering over a photo with a transition was refused before the
    // setting was on. The setting lives in the memory backend, which the next SetUp() replaces.
    ASSERT_TRUE(view_.performDragOperation(transition, centreOf(0), false));
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineApplyAllQuartzWithTransition")), 1);
}

TEST_F(StoryBoardViewTest, FollowsThePlayHead)
{
    view_.storyboardMovetoTime(8.5); // object 4, photo 2
    // Gives way to whatever the call left to the event loop before the selection is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(view_.selectedIndexSet(), (mv::IndexSet { 4 }));

    view_.updateTimelineData();
    const auto range = fake_.callsNamed(QStringLiteral("timelineScrollToBeginIndex")).back();
    EXPECT_EQ(arg(range, 0), 0);
    EXPECT_EQ(arg(range, 1), 6);
}

} // namespace
