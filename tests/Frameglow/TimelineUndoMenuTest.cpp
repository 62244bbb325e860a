/*
 * Makes edits through a timeline controller linked to a live document controller, then reads their
 * effect from the Edit menu's actions, the document's edited mark and the audio clips. After an
 * edit a test must let the event loop turn once, which closes the undo step, and must announce the
 * menu before reading an action. One test follows a single move through undo and redo; the other
 * repeats that round for a trim, a move and a delete on the same slideshow.
 */
#include "DocumentFixture.h"

#include <DocumentMenus.h>
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <TLTimeLineView.h>
#include <TLTrackView.h>
#include <TimelineViewController.h>

#include <functional>

namespace {

using Item = DocumentMenus::Item;

// The timeline's edits reach the live document: its undo manager, its edited mark and the Edit
// menu's Undo and Redo.
class TimelineUndoMenuTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        menus_ = std::make_unique<DocumentMenus>(window_main_, *controller_);
        slideshow_ = addWindowSlideshow();
        // Only the document link is supplied; the remaining parts stay empty because these tests
        // need no duration panel or waveforms.
        timeline_ = TimelineViewController::timelineViewController(
            slideshow_, { TimelineEdits::documentLink(*controller_), {}, nullptr, {} });
        // Added straight to the track and not through the timeline, so it leaves no undo step and
        // Undo is still disabled when a test begins.
        slideshow_->firstAudioTrack()->addAudio(QStringLiteral("/music/a.mp3"), 20);
    }
    void TearDown() override
    {
        // The timeline and the menus both work on the document controller, so they are released
        // here, before the base fixture's members go.
        timeline_.reset();
        menus_.reset();
    }

    QAction* showEditMenu(Item item)
    {
        QMenu* edit = qobject_cast<QMenu*>(menus_->action(item)->parent());
        // The menu never opens on screen, so its signal is sent by hand to bring texts and enabled
        // states up to date. An action fetched earlier is the same object and changes with it.
        if (edit)
            emit edit->aboutToShow();
        return menus_->action(item);
    }

    QMainWindow window_main_;
    std::unique_ptr<DocumentMenus> menus_;
    KDSlideshowPtr slideshow_;
    std::unique_ptr<TimelineViewController> timeline_;
};

TEST_F(TimelineUndoMenuTest, UndoAndRedoFollowTheTimelinesEditsWithTheirNames)
{
    EXPECT_FALSE(showEditMenu(Item::Undo)->isEnabled());
    EXPECT_FALSE(showEditMenu(Item::Redo)->isEnabled());

    timeline_->timelineMoveAudios(mv::IndexSet { 0 }, 12, 0);
    QTest::qWait(0); // the event-loop turn closes the step
    EXPECT_TRUE(document().isDocumentEdited());
    QAction* undo = showEditMenu(Item::Undo);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Move"));
    EXPECT_EQ(showEditMenu(Item::Redo)->text(), QStringLiteral("Redo"));

    // The move is the only step, so undoing it returns the clip from 12 to 0, clears the edited
    // mark and leaves Undo disabled.
    undo->trigger();
    EXPECT_DOUBLE_EQ(slideshow_->firstAudioTrack()->audioAtIndex(0)->trackStart(), 0);
    EXPECT_FALSE(document().isDocumentEdited());
    QAction* redo = showEditMenu(Item::Redo);
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(redo->text(), QStringLiteral("Redo Move"));
    EXPECT_FALSE(showEditMenu(Item::Undo)->isEnabled());

    redo->trigger();
    EXPECT_DOUBLE_EQ(slideshow_->firstAudioTrack()->audioAtIndex(0)->trackStart(), 12);
    EXPECT_TRUE(document().isDocumentEdited());
    EXPECT_EQ(showEditMenu(Item::Undo)->text(), QStringLiteral("Undo Move"));
}

// Each kind of timeline edit names its step, and undo and redo keep the name.
TEST_F(TimelineUndoMenuTest, EveryTimelineEditNamesItsStep)
{
    // With two clips, the trim can act on clip 0 and the move on clip 1. The cases share one
    // slideshow and each ends with its edit redone, so their order matters: the delete finds clip
    // 0 already trimmed.
    slideshow_->firstAudioTrack()->addAudio(QStringLiteral("/music/b.mp3"), 20);
    const struct {
        const char* name;
        std::function<void()> edit;
    } cases[] = {
        { "Trim",
          [this] {
              // The clips are announced before their stop changes, and the two calls must end up
              // as one step, since a single undo has to offer "Redo Trim".
              timeline_->timelineWillModifyAudios(mv::IndexSet { 0 }, 0);
              timeline_->timelineUpdateAudioMediaStop(0, 0, 10);
          } },
        { "Move", [this] { timeline_->timelineMoveAudios(mv::IndexSet { 1 }, 40, 0); } },
        { "Delete",
          [this] {
              auto* lane = timeline_->timelineView()->audioTrackGroup().at(0);
              // kNotFound as the offset selects the clip as a whole.
              lane->selectIndex(0, mv::kNotFound);
              lane->deleteSelectedViews();
          } },
    };
    for (const auto& c : cases) {
        c.edit();
        // Without this turn the step would still be open when the menu is read.
        QTest::qWait(0);
        EXPECT_EQ(showEditMenu(Item::Undo)->text(), QStringLiteral("Undo %1").arg(QLatin1String(c.name)));
        showEditMenu(Item::Undo)->trigger();
        EXPECT_EQ(showEditMenu(Item::Redo)->text(), QStringLiteral("Redo %1").arg(QLatin1String(c.name)));
        showEditMenu(Item::Redo)->trigger();
        EXPECT_EQ(showEditMenu(Item::Undo)->text(), QStringLiteral("Undo %1").arg(QLatin1String(c.name)));
    }
}

} // namespace
