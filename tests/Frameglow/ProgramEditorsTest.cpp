// The program's window opening the editors: the timeline's requests reach the edit tool bar, the
// Ken Burns editor takes the preview's place in the window's player box and the timeline stops
// deleting and seeking, the title's step is the document's, and the window's minimising and
// closing reach the open editors.
#include "ProgramWindowFixture.h"
#include "SilentWave.h"
#include "edit/FakeEditors.h"

#include <GFTimelinePlayerView.h>
#include <HBTimelineViewController.h>
#include <KDTitle.h>
#include <TLAudioTrackView.h>
#include <TLImageView.h>
#include <TLTimeLineView.h>
#include <TLTitleTrackView.h>
#include <TLVideoTrackView.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace {

// Puts the real tool bar part into the program's window but gives it fake editors. A request thus
// takes its true way from the timeline through the tool bar, and ends in an editor that writes to
// log_ what happened to it.
class ProgramEditorsTest : public ProgramWindowTest {
protected:
    // Replaces just the tool bar's maker. The maker reads document() and controller_ when the
    // window calls it, not here, so controller_ has to be set by that time.
    void adjustParts(MainWindowController::Parts& parts) override
    {
        parts.makers.toolBar = [this]() -> std::unique_ptr<MainToolPart> {
            EditorMakers makers;
            makers.kenBurns = [this] {
                auto editor = std::make_unique<FakeKenBurnsEditor>(log_);
                // The tool bar gets the ownership and the test keeps a plain pointer, which is
                // null until the maker has run and is good only as long as the tool bar keeps the
                // editor.
                kenBurns_ = editor.get();
                return editor;
            };
            makers.title = [this] { return std::make_unique<FakeTitleEditor>(log_, titleOver_); };
            makers.musicTrim = [this] { return std::make_unique<FakeTrimEditors>(log_); };
            return std::make_unique<ToolBarPart>(document().firstSlideshow(), *controller_, std::move(makers));
        };
    }

    // Shared by the fake editors. take() hands out the entries and empties the log, so each check
    // sees what came since the last one.
    CallLog log_;
    FakeKenBurnsEditor* kenBurns_ = nullptr;
    // The widget the title editor was asked to lie over, filled in by way of the fake.
    QWidget* titleOver_ = nullptr;
};

} // namespace

TEST_F(ProgramEditorsTest, TheKenBurnsEditorTakesThePlayerBoxAndTheTimelineStopsDeletingAndSeeking)
{
    const QStringList photos = writePhotos(2);
    timeline().controller().timelineVideoTrackAddMedias(photos, 0, 0);
    // The photos are brought in while the event loop runs, so the test waits for the first motion
    // on the video track before it asks to edit one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slideshow()->videoTrack()->quartzObjectCount() > 0; }, 10000));
    TLTimeLineView& root = *timeline().controller().timelineView();
    GFTimelinePlayerView* player = preview().controller().player();
    ASSERT_NE(player, nullptr);

    // A photo's menu, as the timeline sends it.
    timeline().controller().timelineEditImageAtIndex(0, 0);
    ASSERT_NE(kenBurns_, nullptr);
    // The editor becomes a child of the player box beside the preview, and the two swap
    // visibility. isVisibleTo() asks about the box alone, so the checks hold although this test
    // never shows the window.
    EXPECT_EQ(kenBurns_->view()->parentWidget(), window_->playerBox());
    EXPECT_TRUE(kenBurns_->view()->isVisibleTo(window_->playerBox()));
    EXPECT_FALSE(preview().view()->isVisibleTo(window_->playerBox()));
    // Three things are switched off while the editor is open: the player's updates, and deleting
    // and seeking on the timeline. Closing has to turn each of them on again, as the end of the
    // test checks.
    EXPECT_FALSE(player->canUpdate());
    EXPECT_FALSE(root.deleteAble());
    EXPECT_FALSE(root.seekAble());

    // The test plays the editor's part by calling its delegate and marking it as rendering.
    // Minimising must then stop the motion's preview, yet leave the editor open in its place.
    kenBurns_->delegate->kenBurnsBeginPreview();
    kenBurns_->rendering = true;
    window_->windowWillMiniaturize();
    EXPECT_TRUE(kenBurns_->view()->isVisibleTo(window_->playerBox()));
    EXPECT_TRUE(log_.take().contains("preview of the motion stopped"));

    // Closing is told in two calls, before and after, and the preview is expected back once both
    // have been made.
    kenBurns_->delegate->kenBurnsViewWillClose();
    kenBurns_->delegate->kenBurnsViewDidClosed();
    EXPECT_TRUE(preview().view()->isVisibleTo(window_->playerBox()));
    EXPECT_FALSE(kenBurns_->view()->isVisibleTo(window_->playerBox()));
    EXPECT_TRUE(player->canUpdate());
    EXPECT_TRUE(root.deleteAble());
    EXPECT_TRUE(root.seekAble());
}

TEST_F(ProgramEditorsTest, ATitleEditIsOneStepOfTheDocumentAndClosingTheWindowClosesTheEditor)
{
    timeline().import().timelineAddSubTitles({QStringLiteral("Banner")}, 1.0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slideshow()->titleTrackAtIndex(0)->countOfMedias() == 1; }, 10000));
    auto title = std::dynamic_pointer_cast<KDTitle>(slideshow()->titleTrackAtIndex(0)->mediaAtIndex(0));
    ASSERT_NE(title, nullptr);
    const QStringList lines = title->textArray();
    // Lets the work still queued from adding the title run first, so that it can't register a step
    // or a change after the two lines below have cleared them.
    QCoreApplication::processEvents();
    document().undoManager().removeAllActions();
    // From a clean document, the edited flag checked further down can come only from the title
    // edit.
    document().updateChangeCount(Document::Change::Cleared);

    timeline().controller().timelineEditSubtitleAtIndex(0, 0);
    EXPECT_EQ(log_.take(), (QStringList {QStringLiteral("title editor on %1").arg(lines.value(0))}));
    EXPECT_EQ(titleOver_, preview().view()) << "the editor lies over the preview";
    EXPECT_TRUE(document().isDocumentEdited());
    QCoreApplication::processEvents();
    // A single undo has to bring back both lines of the text and the unedited state, which shows
    // that the whole edit was one step.
    document().undoManager().undo();
    // The restored title keeps two lines, the second one empty.
    EXPECT_EQ(title->mainText(), lines.value(0));
    EXPECT_EQ(title->subText(), lines.value(1));
    EXPECT_FALSE(document().isDocumentEdited());

    // The title editor is still open after the undo, so the window's closing has to close it.
    window_->windowWillClose();
    EXPECT_EQ(log_.take(), (QStringList {"title editor closed"}));
}

// A user clicks a clip on the timeline, then the tool bar's trim or settings button: the editor of
// that clip opens.
TEST_F(ProgramEditorsTest, TheTrimAndSettingsButtonsOpenTheEditorOfTheClickedClip)
{
    const QString song = path(QStringLiteral("song.wav"));
    ASSERT_TRUE(writeSilentWave(song, 3));
    timeline().import().timelineAddMusics({song}, 0.0, 0);
    timeline().import().timelineAddSubTitles({QStringLiteral("Banner")}, 1.0, 0);
    timeline().controller().timelineVideoTrackAddMedias(writePhotos(2), 0, 0);
    // Waits for all three kinds of clip together, since the clicks below need a frame for each;
    // two photos make more than one object on the video track.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return slideshow()->audioTrackAtIndex(0)->countOfMedias() == 1 && slideshow()->titleTrackAtIndex(0)->countOfMedias() == 1
            && slideshow()->videoTrack()->quartzObjectCount() > 1;
    }, 10000));
    window_->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_->window()));
    TLTimeLineView& root = *timeline().controller().timelineView();
    // Brings the clip views up to date, as their frames are where the clicks are aimed.
    root.updateTimelineView();
    // Turns a y-up clip frame into a widget point a quarter in from the left and halfway up. In a
    // view 400 high, a frame with left 100, width 80 and centre y 50 is clicked at (120, 350). The
    // pointer is moved there before the press, as it would be by hand.
    const auto click = [&root](const QRectF& yUpFrame) {
        const QPoint at = QPointF(yUpFrame.left() + yUpFrame.width() / 4.0, root.height() - yUpFrame.center().y()).toPoint();
        QMouseEvent move(QEvent::MouseMove, at, root.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&root, &move);
        QTest::mouseClick(&root, Qt::LeftButton, {}, at);
    };
    MiddleToolViewController& bar = toolBar().bar();
    // Throws away what was logged while the window was set up.
    log_.take();

    click(root.audioTrackGroup().at(0)->clipFrameAtIndex(0));
    // A music clip can be trimmed but has no settings. The enabled button is asserted first,
    // because a click on a disabled one does nothing and the log would be empty without a reason.
    ASSERT_TRUE(bar.trimButton()->isEnabled());
    EXPECT_FALSE(bar.settingButton()->isEnabled());
    QTest::mouseClick(bar.trimButton(), Qt::LeftButton);
    EXPECT_EQ(log_.take(), (QStringList {QStringLiteral("music 0 at 0 s")}));

    click(root.titleTrackGroup().at(0)->clipFrameAtIndex(0));
    ASSERT_TRUE(bar.settingButton()->isEnabled());
    QTest::mouseClick(bar.settingButton(), Qt::LeftButton);
    const QStringList titleOpened = log_.take();
    ASSERT_EQ(titleOpened.size(), 1);
    EXPECT_TRUE(titleOpened.first().startsWith(QStringLiteral("title editor on")));

    // The first photo belongs to its motion: settings opens that motion's editor.
    auto* video = dynamic_cast<TLVideoTrackView*>(root.videoTrackView());
    // The root hands out the video track as a more general type, so the cast is checked before the
    // photo's view is asked for.
    ASSERT_NE(video, nullptr);
    click(video->imageViewAtQuartzViewIndex(0, 0)->frame());
    ASSERT_TRUE(bar.settingButton()->isEnabled());
    QTest::mouseClick(bar.settingButton(), Qt::LeftButton);
    ASSERT_NE(kenBurns_, nullptr);
    EXPECT_TRUE(kenBurns_->view()->isVisibleTo(window_->playerBox()));
}
