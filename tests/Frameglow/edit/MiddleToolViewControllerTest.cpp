// The tool bar as mediator: seeks, preload, play-head, play and its end, enable states, media
// types, zoom, recording placement, and the keyboard.
#include "ToolBarFixture.h"

#include <EditKeyboard.h>
#include <EditorAvailability.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <thread>

namespace {

// True when every control has the given state, and also for an empty list. With one control on and
// one off it is false for both values of `on`, so a false answer does not mean the opposite state.
bool allEnabled(const QList<QWidget*>& controls, bool on)
{
    for (const QWidget* control : controls)
        if (control->isEnabled() != on)
            return false;
    return true;
}

} // namespace

TEST_F(ToolBarTest, TimelineSeeksReachThePreviewOnlyWhileSeekingIsAllowed)
{
    HBMiddleToolViewController bar(ports());
    // Throws away what the bar logged while it was being built, so that the next take() holds only
    // what the test caused.
    log_.take();
    // The seek has to be made on the calling thread: no events are processed here, and a call that
    // waited for the main thread would hang, because that thread sits in join().
    std::thread([&] { bar.timelineSliderMovetoTime(3.5); }).join();
    bar.setCanSeek(false);
    std::thread([&] { bar.timelineSliderMovetoTime(7); }).join();
    EXPECT_EQ(log_.take(), (QStringList {"seek 3.5"}));

    bar.timelineScrollToBeginIndex(2, 9);
    // A range without indexes asks for no preload, which is why the log below holds a single one.
    bar.timelineScrollToBeginIndex(mv::kNotFound, mv::kNotFound);
    bar.timelineVideoTrackDidCleared();
    EXPECT_EQ(log_.take(), (QStringList {"preload 2-9", "clear", "blank"}));
}

TEST_F(ToolBarTest, PlayProgressMovesThePlayHeadOnTheMainThreadWithoutWaiting)
{
    HBMiddleToolViewController bar(ports());
    // Progress counts only while the preview runs, so play has to come first; the second half of
    // the test shows the other case.
    bar.playNpause();
    log_.take();
    std::thread([&] { bar.playerViewControllerProgress(0.25); }).join();
    EXPECT_TRUE(log_.take().isEmpty()) << "the display thread does not wait for the main thread";
    QCoreApplication::processEvents();
    // A quarter of the video track's 40 gives 10. The fixture's project length is 0, so working
    // from that one would give 0.
    EXPECT_EQ(log_.take(), (QStringList {"play-head 10"}));

    // Set on the fake directly, as if the preview had stopped by itself without the bar being
    // told. Progress 0.5 would otherwise move the play-head to 20.
    preview_.running = false;
    std::thread([&] { bar.playerViewControllerProgress(0.5); }).join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(log_.take().isEmpty()) << "no play-head moves once the preview stopped";
}

TEST_F(ToolBarTest, ControlsThatMustNotBeUsedWhilePlayingComeBackAtEveryEndOfPlay)
{
    HBMiddleToolViewController bar(ports());
    // The same widgets are looked at after each way play can end: pause, stop and reaching the
    // end.
    const QList<QWidget*> controls = bar.playDependentControls();
    log_.take();

    bar.playNpause();
    EXPECT_TRUE(bar.playButton()->isChecked());
    EXPECT_TRUE(allEnabled(controls, false));
    EXPECT_EQ(log_.take(), (QStringList {"play", "begin run", "menus off"}));

    bar.playNpause();
    EXPECT_FALSE(bar.playButton()->isChecked());
    EXPECT_TRUE(allEnabled(controls, true));
    EXPECT_EQ(log_.take(), (QStringList {"pause", "end run", "menus on"}));

    bar.playNpause();
    bar.stop();
    EXPECT_TRUE(allEnabled(controls, true));
    // The calls made by stop() are checked in the next test; here only the controls matter.
    log_.take();

    bar.playNpause();
    std::thread([&] { bar.playerViewControllerDidCompleted(); }).join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar.playButton()->isChecked());
    EXPECT_TRUE(allEnabled(controls, true));
    // At the natural end the bar sends the preview neither pause nor stop; it only ends the run
    // and gives the menus back.
    EXPECT_EQ(log_.take(), (QStringList {"play", "begin run", "menus off", "end run", "menus on"}));
}

TEST_F(ToolBarTest, PlayIsRefusedWhileNotAllowedAndStopReturnsToTheStart)
{
    HBMiddleToolViewController bar(ports());
    bar.setCanPlay(false);
    log_.take();
    // A checkable button flips itself when clicked, so a refused play must also leave it
    // unpressed.
    QTest::mouseClick(bar.playButton(), Qt::LeftButton);
    EXPECT_FALSE(bar.playButton()->isChecked());
    EXPECT_TRUE(log_.take().isEmpty());

    // Stop works although nothing was playing and play is not allowed. The preview is stopped
    // before both it and the play-head go back to 0.
    bar.stop();
    EXPECT_EQ(log_.take(), (QStringList {"stop", "seek 0", "play-head 0", "end run", "menus on"}));
}

TEST_F(ToolBarTest, TheMediaTypeIsRememberedAndSelectsTheBrowsersTabAndIconSize)
{
    {
        HBMiddleToolViewController bar(ports());
        EXPECT_EQ(bar.currentMediaTypeTag(), 0);
        EXPECT_TRUE(bar.tab(0)->isChecked());
        // The browser fake answers 0.25 for any media type, which is 25 on a slider that runs to
        // 100.
        EXPECT_EQ(bar.resourceSlider()->progress(), 25);
        log_.take();
        bar.changeMediaType(4);
        EXPECT_TRUE(bar.tab(4)->isChecked());
        EXPECT_FALSE(bar.tab(0)->isChecked());
        EXPECT_EQ(log_.take(), (QStringList {"browser tab 4"}));
    }
    EXPECT_EQ(mv::UserDefaults::standard().integerForKey("currentMediaTypeTag"), 4);
    // A second bar on the same settings store has to start on the tab the first one left.
    HBMiddleToolViewController again(ports());
    EXPECT_EQ(again.currentMediaTypeTag(), 4);

    // Written straight to the store, past the bar, to stand for a damaged or hand-edited setting.
    mv::UserDefaults::standard().setInteger("currentMediaTypeTag", 9);
    HBMiddleToolViewController edited(ports());
    EXPECT_EQ(edited.currentMediaTypeTag(), 0) << "a number that names no tab reads as the photos";
}

TEST_F(ToolBarTest, SlidersAndZoomButtonsSetTheIconSizeAndTheTimelineZoom)
{
    MiddleToolViewController bar(ports());
    EXPECT_EQ(bar.timelineZoomSlider()->progress(), 30);
    bar.changeMediaType(2);
    log_.take();
    bar.sliderProgressView(bar.resourceSlider(), 40);
    // The icon button jumps to the end of its slider, from 40 to 100 at once, whereas the
    // timeline's buttons move by 10.
    bar.resourceZoomIn();
    // Setting the progress in code reports nothing, so the slider's report is made by hand on the
    // next line; otherwise "zoom 60" would be missing from the log.
    bar.timelineZoomSlider()->setProgress(60);
    bar.sliderProgressView(bar.timelineZoomSlider(), 60);
    bar.timelineZoomOut();
    EXPECT_EQ(log_.take(), (QStringList {"icons 0.4 for 2", "icons 1 for 2", "zoom 60", "zoom 50"}));
    EXPECT_EQ(bar.resourceSlider()->progress(), 100);
    EXPECT_EQ(bar.timelineZoomSlider()->progress(), 50);
    // The timeline's zoom buttons step toward their end of the slider, never past it.
    bar.timelineZoomIn();
    bar.timelineZoomIn();
    EXPECT_EQ(log_.take(), (QStringList {"zoom 60", "zoom 70"}));
    // A full step from 96 would give 106 and from 4 would give -6; they end at 100 and 0 instead.
    bar.timelineZoomSlider()->setProgress(96);
    bar.timelineZoomIn();
    bar.timelineZoomSlider()->setProgress(4);
    bar.timelineZoomOut();
    EXPECT_EQ(log_.take(), (QStringList {"zoom 100", "zoom 0"}));
}

TEST_F(ToolBarTest, TheEditButtonsFollowTheSelection)
{
    HBMiddleToolViewController bar(ports());
    EXPECT_FALSE(bar.deleteButton()->isEnabled());
    bar.timelineMouseDownAtTrack(SelectionTrack::Title, 0, 2, mv::kNotFound);
    EXPECT_TRUE(bar.deleteButton()->isEnabled());
    EXPECT_TRUE(bar.settingButton()->isEnabled());
    EXPECT_FALSE(bar.trimButton()->isEnabled());
    // A press on a sound lane that hits no object clears the whole selection, track and lane
    // included, so it equals an empty one.
    bar.timelineMouseDownAtTrack(SelectionTrack::Sound, 1, mv::kNotFound, mv::kNotFound);
    EXPECT_FALSE(bar.deleteButton()->isEnabled());
    EXPECT_EQ(bar.selection(), EditSelection {});
}

TEST_F(ToolBarTest, ARecordingIsPlacedOnTheSecondSoundTrackAtThePlayHeadOrAtTheStart)
{
    HBMiddleToolViewController bar(ports());
    log_.take();
    // The project is still empty, so the play-head at 7 does not count and the recording goes to
    // 0. Once the length is 30, the play-head at 12.5 is used as it is.
    root_.playHead = 7;
    bar.recordWindowControllerCaptureSucceed("/rec/a.m4a");
    projectLength = 30;
    root_.playHead = 12.5;
    bar.recordWindowControllerCaptureSucceed("/rec/b.m4a");
    EXPECT_EQ(log_.take(), (QStringList {"sound /rec/a.m4a at 0 on 1", "sound /rec/b.m4a at 12.5 on 1"}));
}

TEST_F(ToolBarTest, TheEditionBarLaysItsButtonsOutAroundThePlayer)
{
    HBMiddleToolViewController bar(ports());
    bar.resize(1000, 36);
    bar.setPlayerContainerFrame(QRectF(600, 0, 400, 300));
    bar.updateMediaTypeContanerPosition();
    const int playWidth = bar.playButton()->width();
    // The player spans 600 to 1000, so its middle is 800. Play ends 2.5 before it and stop begins
    // 2.5 after it, a gap of 5 between them.
    EXPECT_EQ(bar.playButton()->x(), qRound(800 - playWidth - 2.5));
    EXPECT_EQ(bar.stopButton()->x(), qRound(802.5));
    // QRect's right() is the last pixel inside, one less than x plus width, hence the added 1 here
    // and below.
    EXPECT_EQ(bar.fullButton()->geometry().right() + 1, 1000 - 5);
    // Trim, settings, delete and record from 55 after the timeline zoom-in button, each shown one
    // right after the one before; a hidden button takes no room.
    int x = bar.zoomInTimelineButton()->geometry().right() + 1 + 55;
    for (QWidget* button : {bar.trimButton(), bar.settingButton(), bar.deleteButton(), bar.soundRecordButton()}) {
        // The bar is never shown, so isVisible() would be false for every button. isVisibleTo()
        // tells whether it would show along with the bar.
        if (!button->isVisibleTo(&bar))
            continue;
        EXPECT_EQ(button->x(), x) << button->toolTip().toStdString();
        x = button->geometry().right() + 1;
    }
    // Also makes sure that the loop above checked at least one button.
    EXPECT_TRUE(bar.deleteButton()->isVisibleTo(&bar));
    EXPECT_FALSE(bar.mediaTypeContainer()->isVisibleTo(&bar));
    EXPECT_FALSE(bar.syncDurationButton()->isVisibleTo(&bar));
}

TEST_F(ToolBarTest, ButtonsThatOpenAnEditorShowOnlyWhileTheProgramHasIt)
{
    HBMiddleToolViewController bar(ports());
    // Read from the program and not written out here, so the test holds with or without each
    // editor.
    const EditorControls offered = editorControls();
    EXPECT_EQ(bar.settingButton()->isVisibleTo(&bar), offered.settingButton);
    EXPECT_EQ(bar.trimButton()->isVisibleTo(&bar), offered.trimButton);
    EXPECT_EQ(bar.soundRecordButton()->isVisibleTo(&bar), offered.recordButton);
    // A selection and the end of play enable what they allow; nothing hidden comes back.
    bar.timelineMouseDownAtTrack(SelectionTrack::Title, 0, 2, mv::kNotFound);
    bar.playNpause();
    bar.playNpause();
    EXPECT_EQ(bar.settingButton()->isVisibleTo(&bar), offered.settingButton);
    EXPECT_EQ(bar.soundRecordButton()->isVisibleTo(&bar), offered.recordButton);
}

TEST_F(ToolBarTest, KeysPlayDeleteUndoAndRedoWithoutTakingKeysTheWindowAlreadyHas)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* menuBar = new QMenuBar(&window);
    QAction* menuUndo = menuBar->addMenu("Edit")->addAction("Undo");
    // The menu must own Ctrl+Z before the keyboard is installed, because installing leaves out the
    // keys that are already taken.
    menuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QSignalSpy menuUndone(menuUndo, &QAction::triggered);
    auto* field = new QLineEdit(&window);
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(field);
    layout->addWidget(other);
    QStringList heard;
    const QList<QAction*> added = installEditKeyboard(
        window, {[&] { heard.append("play"); }, [&] { heard.append("delete"); }, [&] { heard.append("undo"); },
                 [&] { heard.append("redo"); }});
    // Five keys are tried below and four actions come back: Space, Delete, Backspace and
    // Ctrl+Shift+Z.
    EXPECT_EQ(added.size(), 4) << "Ctrl+Z stays the Edit menu's";
    window.show();
    window.activateWindow();
    // Window shortcuts fire only in the active window, so keys sent earlier could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    other->setFocus();
    QTest::keyClick(other, Qt::Key_Space);
    QTest::keyClick(other, Qt::Key_Delete);
    QTest::keyClick(other, Qt::Key_Backspace);
    QTest::keyClick(other, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(other, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Z is missing here because the menu took it. Had both claimed it, Qt would find the
    // shortcut ambiguous and trigger neither.
    EXPECT_EQ(heard, (QStringList {"play", "delete", "delete", "redo"}));
    EXPECT_EQ(menuUndone.count(), 1);

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(field->text(), " ") << "a text field keeps its space";
    EXPECT_EQ(heard.size(), 4);
}

TEST_F(ToolBarTest, TheTopBarColoursItsTabsAndHidesTheHandOffsNobodyTakes)
{
    QList<int> started;
    TopBarViewController::Ports p;
    p.mediaBrowser = &browser_;
    QString taken = "com.apple.iTunes";
    // Looks at `taken` when asked, so changing the string later changes the answer for the same
    // bar.
    p.applicationAvailable = [&taken](const QString& id) { return id == taken; };
    p.startOutput = [&](int index) { started.append(index); };
    TopBarViewController top(p);
    top.resize(1000, top.height());
    top.updateMediaButtonPosition();
    EXPECT_EQ(top.tab(0)->titleColor(), TopBarViewController::buttonOnTitleColor());
    QTest::mouseClick(top.tab(4), Qt::LeftButton);
    EXPECT_EQ(top.currentMediaTypeTag(), 4);
    EXPECT_EQ(top.tab(4)->titleColor(), TopBarViewController::buttonOnTitleColor());
    EXPECT_EQ(top.tab(0)->titleColor(), TopBarViewController::buttonOffTitleColor());
    EXPECT_EQ(mv::UserDefaults::standard().integerForKey("currentMediaTypeTag"), 4);

    const QList<QAction*> items = top.buildItems();
    ASSERT_EQ(items.size(), 8);
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_TRUE(items[5]->isSeparator());
    EXPECT_FALSE(items[6]->isVisible()) << "no disc application";
    EXPECT_TRUE(items[7]->isVisible());
    EXPECT_EQ(items[3]->isVisible(), isWindowAvailable(ProgramWindow::YouTubeUpload));
    EXPECT_EQ(items[4]->isVisible(), isWindowAvailable(ProgramWindow::FacebookUpload));
    items[1]->trigger();
    items[7]->trigger();
    // The output index is the item's place in the menu with the separators counted, so the last
    // item reports 7.
    EXPECT_EQ(started, (QList<int> {1, 7}));
    // The hand-off items are asked again each time the menu opens.
    taken = "com.apple.idvd";
    // Sent by hand because opening the menu for real would wait for a user.
    emit top.buildButton()->menu()->aboutToShow();
    EXPECT_TRUE(items[6]->isVisible());
    EXPECT_FALSE(items[7]->isVisible());
    // Tabs are 90 wide, so x 180 leaves room for two in front of this one: tab numbers are not
    // places in the row.
    EXPECT_EQ(top.tab(1)->geometry(), QRect(180, 1, 90, 63)) << "the sound tab stands third";
    EXPECT_EQ(top.buildButton()->geometry().right(), 1000 - 5 - 1);
}
