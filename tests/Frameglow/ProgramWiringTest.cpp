#include "ProgramWindowFixture.h"
#include "SilentWave.h"

#include <DocumentMenus.h>
#include <EditorAvailability.h>
#include <HandoffMenuItems.h>
#include <HandoffSettings.h>
#include <KDProgressWinController.h>

#include <HBTimelineViewController.h>
#include <MainWindowController.h>
#include <PreviewPart.h>
#include <ProgramParts.h>
#include <TLAudioTrackView.h>
#include <TLImageView.h>
#include <TLMusicView.h>
#include <TLQuartzView.h>
#include <TLTimeLineView.h>
#include <TLTitleTrackView.h>
#include <TLTitleView.h>
#include <TLVideoTrackView.h>
#include <TimelinePart.h>
#include <ToolBarPart.h>
#include <TopBarPart.h>
#include <TopBarViewController.h>
#include <EditToolBarRules.h>
#include <UserDefaults.h>
#include <OVQMediaViewController.h>
#include <OVQMediaType.h>

#include <ProgramHost.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMouseEvent>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace {

class ProgramWiringTest : public ProgramWindowTest {
protected:
    // The photos of the video track once each (a transition shows its neighbours' photos too).
    QStringList photos()
    {
        QStringList paths = photoPaths(*slideshow());
        paths.removeDuplicates();
        return paths;
    }

    // Drops photos on the video lane as the lane's drop worker reports them, and waits until
    // the queued model edits have run.
    void dropPhotos(const QStringList& paths)
    {
        const qsizetype before = photos().size();
        timeline().controller().timelineVideoTrackAddMedias(paths, slideshow()->videoTrack()->quartzObjectCount(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return photos().size() == before + paths.size(); }, 10000));
    }
};

TEST_F(ProgramWiringTest, TheRealPartsSitInTheirBoxesAndTheToolBarIsTheirDelegate)
{
    ASSERT_NE(dynamic_cast<TimelinePart*>(window_->timelineViewController()), nullptr);
    ASSERT_NE(dynamic_cast<PreviewPart*>(window_->playViewController()), nullptr);
    ASSERT_NE(dynamic_cast<ToolBarPart*>(window_->middleToolViewController()), nullptr);

    EXPECT_EQ(timeline().view()->parentWidget(), window_->timelineBox());
    EXPECT_NE(timeline().controller().timelineView(), nullptr);
    EXPECT_EQ(preview().view()->parentWidget(), window_->playerBox());
    EXPECT_EQ(preview().controller().view(), preview().view());
    EXPECT_EQ(toolBar().view()->parentWidget(), window_->mainView());
    EXPECT_NE(window_->mainView()->findChild<TopBarViewController*>(), nullptr);

    EXPECT_EQ(timeline().controller().delegate(), &toolBar());
    EXPECT_EQ(preview().controller().delegate(), static_cast<KDPlayerViewControllerDelegate*>(&preview()));
    // The preview's reports reach the bar: the end of play ends the run.
    toolBar().bar().playButton()->setChecked(true);
    preview().controller().delegate()->playerViewControllerDidCompleted(&preview().controller());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toolBar().bar().playButton()->isChecked(); }, 5000));
}

// The zoom slider shows the timeline's zoom from the start, and the zoom-in button zooms in.
TEST_F(ProgramWiringTest, TheZoomSliderStandsAtTheTimelinesZoomAndItsButtonsStepFromThere)
{
    MiddleToolViewController& bar = toolBar().bar();
    TLTimeLineView& root = *timeline().controller().timelineView();
    EXPECT_DOUBLE_EQ(bar.timelineZoomSlider()->progress(), root.zoomSlideProgress());
    const double before = root.pixelsPerSecond();
    QTest::mouseClick(bar.zoomInTimelineButton(), Qt::LeftButton);
    EXPECT_GT(root.pixelsPerSecond(), before);
    QTest::mouseClick(bar.zoomOutTimelineButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(root.pixelsPerSecond(), before);
}

TEST_F(ProgramWiringTest, TheMediaBrowserStartsOnTheTabTheTopBarRemembers)
{
    for (const int tag : { int(MediaTypeTag::Movie), int(MediaTypeTag::Image), int(MediaTypeTag::Title) }) {
        window_.reset();
        mv::UserDefaults::standard().setInteger(QStringLiteral("currentMediaTypeTag"), tag);
        MainWindowController::Parts parts;
        parts.slideshows = document().slideshows();
        parts.makers = programPartMakers(*controller_);
        window_ = std::make_unique<HBWindowController>(std::move(parts));
        window_->windowDidLoad();
        auto* bar = window_->mainView()->findChild<TopBarViewController*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->currentMediaTypeTag(), tag);
        EXPECT_EQ(window_->mediaViewController()->selectedMediaType(), OVQAllMediaTypes().at(tag)) << tag;
    }
}

TEST_F(ProgramWiringTest, DroppedPhotosGoIntoTheModelAndOneUndoTakesThemAllBack)
{
    const QStringList photos = writePhotos(3);
    dropPhotos(photos);
    ASSERT_EQ(this->photos(), photos);
    EXPECT_TRUE(document().isDocumentEdited());

    ASSERT_TRUE(document().undoManager().canUndo());
    document().undoManager().undo();
    EXPECT_TRUE(this->photos().isEmpty());
    document().undoManager().redo();
    EXPECT_EQ(this->photos(), photos);
}

// What the window shows follows what the project holds, without a seek or a click: the dropped
// photos appear in the preview and the empty timeline's hint goes; File > New brings back the
// empty window, with no picture of the old project left in the preview.
TEST_F(ProgramWiringTest, ThePreviewAndTheHintShowWhatTheProjectHoldsAfterADropAndANewProject)
{
    window_->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_->window()));
    QWidget* hint = window_->emptyTimelineHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    QWidget* view = preview().view();
    // The middle of the picture as the preview's widget draws it.
    const auto shownMiddle = [view] {
        const QImage picture = view->grab().toImage();
        return picture.pixelColor(picture.width() / 2, picture.height() / 2);
    };
    EXPECT_EQ(shownMiddle(), QColor(Qt::black));

    dropPhotos(writePhotos(2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownMiddle().lightness() > 40; }, 10000))
        << "the first photo is drawn without a seek";
    EXPECT_FALSE(hint->isVisible());

    questions_.saveAnswer = SaveAnswer::DontSave;
    controller_->newDocument();
    ASSERT_TRUE(slideshow()->isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint->isVisible(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownMiddle().lightness() < 8; }, 5000))
        << "no picture of the old project stays";
}

TEST_F(ProgramWiringTest, SpaceTogglesPlayAndClosingWhilePlayingTearsDownCleanly)
{
    dropPhotos(writePhotos(2));
    ASSERT_GT(slideshow()->videoTrack()->duration(), 0.0);
    window_->showWindow();
    QWidget* window = window_->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(activate(window));

    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(toolBar().bar().playButton()->isChecked());
    EXPECT_TRUE(preview().isRunning());
    QTest::qWait(300);

    ASSERT_TRUE(activate(window));
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toolBar().bar().playButton()->isChecked(); }, 2000));
    EXPECT_FALSE(preview().isRunning());

    // Playing again, then the window closes and goes while the preview's clock reports.
    QTest::keyClick(window, Qt::Key_Space);
    QTest::qWait(200);
    window->close();
    window_.reset();
    QTest::qWait(100);
}

// A user clicks a clip and takes it away with the tool bar's trash button, the Delete key, the
// Backspace key or Edit > Delete; Select All takes the whole lane once a clip is selected.
TEST_F(ProgramWiringTest, AClickedClipGoesByTheTrashButtonTheKeysAndEditDelete)
{
    DocumentMenus menus(*window_->window(), *controller_);
    leaveMenuKeysToMenus(*window_->window());
    dropPhotos(writePhotos(3));
    const QString song = path(QStringLiteral("song.wav"));
    ASSERT_TRUE(writeSilentWave(song, 2));
    for (const double at : { 0.0, 3.0, 6.0 })
        timeline().import().timelineAddMusics({song}, at, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slideshow()->audioTrackAtIndex(0)->countOfMedias() == 3; }, 10000));

    window_->showWindow();
    QWidget* window = window_->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    TLTimeLineView& root = *timeline().controller().timelineView();
    root.updateTimelineView();
    auto* sounds = dynamic_cast<TLAudioTrackView*>(root.audioTrackGroup().at(0));
    auto* video = dynamic_cast<TLVideoTrackView*>(root.videoTrackView());
    ASSERT_TRUE(sounds && video);
    // The pointer comes over the clip (the play-head follows it there), then clicks.
    const auto click = [&root](const QRectF& yUpFrame) {
        const QPoint at = QPointF(yUpFrame.left() + yUpFrame.width() / 4.0, root.height() - yUpFrame.center().y()).toPoint();
        QMouseEvent move(QEvent::MouseMove, at, root.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&root, &move);
        QTest::mouseClick(&root, Qt::LeftButton, {}, at);
    };
    auto* edit = qobject_cast<QMenu*>(menus.action(DocumentMenus::Item::Delete)->parent());
    ASSERT_NE(edit, nullptr);
    const auto offered = [&](DocumentMenus::Item item) {
        emit edit->aboutToShow();
        const bool enabled = menus.action(item)->isEnabled();
        emit edit->aboutToHide();
        return enabled;
    };
    MiddleToolViewController& bar = toolBar().bar();
    EXPECT_FALSE(bar.deleteButton()->isEnabled());
    EXPECT_FALSE(offered(DocumentMenus::Item::Delete));
    EXPECT_FALSE(offered(DocumentMenus::Item::SelectAll));

    click(sounds->clipFrameAtIndex(0));
    ASSERT_EQ(sounds->selectedIndexSet(), mv::IndexSet({0}));
    EXPECT_TRUE(bar.deleteButton()->isEnabled());
    EXPECT_TRUE(bar.trimButton()->isEnabled());
    EXPECT_TRUE(offered(DocumentMenus::Item::Delete));
    EXPECT_TRUE(offered(DocumentMenus::Item::SelectAll));
    QTest::mouseClick(bar.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(slideshow()->audioTrackAtIndex(0)->countOfMedias(), 2);
    EXPECT_FALSE(bar.deleteButton()->isEnabled()) << "nothing is selected any more";

    ASSERT_TRUE(activate(window));
    click(sounds->clipFrameAtIndex(0));
    QTest::keyClick(window, Qt::Key_Delete);
    EXPECT_EQ(slideshow()->audioTrackAtIndex(0)->countOfMedias(), 1);
    click(sounds->clipFrameAtIndex(0));
    QTest::keyClick(window, Qt::Key_Backspace);
    EXPECT_EQ(slideshow()->audioTrackAtIndex(0)->countOfMedias(), 0);

    // Ctrl+A after a click on a photo selects every clip of the video lane; Edit > Delete takes
    // them all, and Undo brings them back.
    click(video->imageViewAtQuartzViewIndex(0, 0)->frame());
    ASSERT_GT(video->selectedCount(), 0);
    const int64_t clickedOnly = video->selectedCount();
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_GT(video->selectedCount(), clickedOnly);
    menus.action(DocumentMenus::Item::Delete)->trigger();
    EXPECT_TRUE(slideshow()->videoTrack()->trackIsEmpty());
    emit edit->aboutToShow();
    EXPECT_EQ(menus.action(DocumentMenus::Item::Undo)->text(), QStringLiteral("Undo Delete"));
    emit edit->aboutToHide();
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(photos().size(), 3);
}

// The progress sheet of a quick import goes before the window manager has given it the keyboard,
// which stays with the main window; the window system then activates the sheet it no longer
// shows. The main window takes the activation back: Space plays without a click.
TEST_F(ProgramWiringTest, TheKeysStayWithTheWindowAfterASheetThatWentBeforeItWasShown)
{
    dropPhotos(writePhotos(2));
    window_->showWindow();
    QWidget* window = window_->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(activate(window));

    KDProgressWinController& sheet = KDProgressWinController::shareProgressController();
    sheet.startUpProgressWin(QStringLiteral("Adding"), QString(), false);
    sheet.closeProgressWin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.window()->isVisible(); }, 2000));
    // The window system's late word about the sheet.
    QApplication::setActiveWindow(sheet.window());
    emit qApp->focusWindowChanged(sheet.window()->windowHandle());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 2000));

    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(toolBar().bar().playButton()->isChecked());
    EXPECT_TRUE(preview().isRunning());
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview().isRunning(); }, 2000));
}

// What the window shows of each editor and window the program may not have yet: each control
// is shown exactly while the program has something for it to open.
TEST_F(ProgramWiringTest, NothingShownOpensAWindowTheProgramDoesNotHave)
{
    HandoffSettings::setDiscProgram(QString());
    HandoffSettings::setMediaLibraryFolder(QString());
    HandoffSettings::setMediaLibraryPlayer(QString());
    // The menus as the program puts them on its window.
    DocumentMenus menus(*window_->window(), *controller_);
    HandoffMenuItems::follow(menus);

    // A project of photos, a sound and a title.
    dropPhotos(writePhotos(3));
    const QString song = path(QStringLiteral("song.wav"));
    ASSERT_TRUE(writeSilentWave(song, 4));
    timeline().import().timelineAddMusics({song}, 0.0, 0);
    timeline().import().timelineAddSubTitles({QStringLiteral("Banner")}, 1.0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slideshow()->durationOfSoundTrack() > 0.0; }, 10000));

    window_->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_->window()));
    const EditorControls offered = editorControls();

    // The edit tool bar.
    MiddleToolViewController& bar = toolBar().bar();
    EXPECT_TRUE(bar.deleteButton()->isVisible());
    EXPECT_EQ(bar.settingButton()->isVisible(), offered.settingButton);
    EXPECT_EQ(bar.trimButton()->isVisible(), offered.trimButton);
    EXPECT_EQ(bar.soundRecordButton()->isVisible(), offered.recordButton);

    // The main menu and the top bar's build menu.
    using Item = DocumentMenus::Item;
    const std::pair<Item, ProgramWindow> menuItems[] = {
        {Item::About, ProgramWindow::AboutPanel}, {Item::Preferences, ProgramWindow::Preferences},
        {Item::Help, ProgramWindow::HelpBook}, {Item::UploadToYoutube, ProgramWindow::YouTubeUpload},
        {Item::UploadToFaceBook, ProgramWindow::FacebookUpload}};
    for (const auto& [item, opens] : menuItems)
        EXPECT_EQ(menus.action(item)->isVisible(), isWindowAvailable(opens)) << menus.action(item)->text().toStdString();
    EXPECT_TRUE(menus.action(Item::BuildLocalVideo)->isVisible());
    auto* topBar = window_->mainView()->findChild<TopBarViewController*>();
    ASSERT_NE(topBar, nullptr);
    const QList<QAction*> build = topBar->buildItems();
    EXPECT_TRUE(build[1]->isVisible());
    EXPECT_EQ(build[3]->isVisible(), isWindowAvailable(ProgramWindow::YouTubeUpload));
    EXPECT_EQ(build[4]->isVisible(), isWindowAvailable(ProgramWindow::FacebookUpload));

    // The timeline's clips, each selected with a click: a photo slot, an effect object (its
    // duration stays offered), the sound and the title.
    TLTimeLineView& root = *timeline().controller().timelineView();
    // A click on a clip, wherever the play-head stands.
    const auto click = [&root](const QRectF& yUpFrame) {
        const double x = yUpFrame.left() + yUpFrame.width() / 4.0;
        QTest::mouseClick(&root, Qt::LeftButton, {}, QPointF(x, root.height() - yUpFrame.center().y()).toPoint());
    };
    auto* video = dynamic_cast<TLVideoTrackView*>(root.videoTrackView());
    ASSERT_NE(video, nullptr);
    TLImageView* slot = video->imageViewAtQuartzViewIndex(0, 0);
    ASSERT_NE(slot, nullptr);
    click(slot->frame());
    ASSERT_TRUE(slot->isSelected());
    EXPECT_EQ(slot->settingButtonVisible(), offered.photoSetting);
    // An effect object shown apart from its photos: a transition between two of them.
    TLQuartzView* effect = nullptr;
    for (int64_t i = 0; i < video->clipCount() && !effect; ++i) {
        TLQuartzView* candidate = video->quartzViewAtIndex(i);
        bool covered = false;
        for (int64_t o = 0; o < candidate->imageViewCount(); ++o)
            covered = covered || candidate->imageViewAtIndex(o)->frame().intersects(candidate->frame().adjusted(1, 1, -1, -1));
        if (!covered)
            effect = candidate;
    }
    ASSERT_NE(effect, nullptr);
    click(effect->frame());
    ASSERT_TRUE(effect->isSelected());
    EXPECT_TRUE(effect->settingButtonVisible()) << "the effect's duration is always offered";

    auto* sounds = dynamic_cast<TLAudioTrackView*>(root.audioTrackGroup().at(0));
    ASSERT_TRUE(sounds && sounds->musicViewAtIndex(0));
    TLMusicView* sound = sounds->musicViewAtIndex(0);
    click(sound->frame());
    ASSERT_EQ(sounds->selectedIndexSet(), mv::IndexSet({0}));
    // Selected, a clip view shows its setting control (the sound and title lanes select by index).
    sound->setIsSelected(true);
    EXPECT_EQ(sound->settingButtonVisible(), offered.soundSetting);

    auto* titles = dynamic_cast<TLTitleTrackView*>(root.titleTrackGroup().at(0));
    ASSERT_TRUE(titles && titles->titleViewAtIndex(0));
    TLTitleView* title = titles->titleViewAtIndex(0);
    EXPECT_EQ(title->editButtonVisible(), offered.titleSetting);
    click(title->frame());
    ASSERT_EQ(titles->selectedIndexSet(), mv::IndexSet({0}));
    title->setIsSelected(true);
    EXPECT_EQ(title->editButtonVisible() || !title->settingMenuTitles().isEmpty(), offered.titleSetting);
    // The clips' context menus, each of which opens an editor, never without one (the skin says
    // whether the timeline has context menus at all).
    EXPECT_TRUE(offered.clipMenus || sounds->menuForPoint(sound->frame().center()) == nullptr);
    EXPECT_TRUE(offered.clipMenus || titles->menuForPoint(title->frame().center()) == nullptr);
}

TEST_F(ProgramWiringTest, TheDiscAndLibraryItemsShowExactlyWhileTheirHandOffIsSetUp)
{
    HandoffSettings::setDiscProgram(QString());
    HandoffSettings::setMediaLibraryFolder(QString());
    HandoffSettings::setMediaLibraryPlayer(QString());
    // A window made now, with nothing set up.
    window_.reset();
    MainWindowController::Parts parts;
    parts.slideshows = document().slideshows();
    parts.makers = programPartMakers(*controller_);
    window_ = std::make_unique<HBWindowController>(std::move(parts));
    window_->windowDidLoad();
    DocumentMenus menus(*window_->window(), *controller_);
    HandoffMenuItems::follow(menus);
    auto* topBar = window_->mainView()->findChild<TopBarViewController*>();
    ASSERT_NE(topBar, nullptr);
    QAction* disc = topBar->buildItems().at(6);
    QAction* library = topBar->buildItems().at(7);
    EXPECT_FALSE(disc->isVisible());
    EXPECT_FALSE(library->isVisible());

    // Set up while the program runs: shown the next time the menu opens; taken away, hidden.
    QMenu* buildMenu = topBar->buildButton()->menu();
    HandoffSettings::setDiscProgram(QStringLiteral("/usr/bin/brasero"));
    emit buildMenu->aboutToShow();
    EXPECT_TRUE(disc->isVisible());
    EXPECT_FALSE(library->isVisible());
    HandoffSettings::setDiscProgram(QString());
    HandoffSettings::setMediaLibraryFolder(path(QStringLiteral("Library")));
    emit buildMenu->aboutToShow();
    EXPECT_FALSE(disc->isVisible());
    EXPECT_TRUE(library->isVisible());
}

} // namespace
