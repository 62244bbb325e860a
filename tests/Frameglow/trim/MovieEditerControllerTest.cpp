// The movie trim editor over a real player and generated clips: loading, the marks and their
// rules, the stream pop-ups, the commit with its document undo, the window's undo of trim moves
// and the closing prompt.
#include "TrimMedia.h"

#include <EditorPlacement.h>
#include <KDTimeView.h>
#include <KDVolumeWindow.h>
#include <MEPopUpButton.h>
#include <HBMovieEditerController.h>
#include <TrimRules.h>

#include <KDQuartzMovie.h>
#include <KDVideoTrack.h>
#include <Localization.h>
#include <UndoManager.h>
#include <VRCommon.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Holds an editor with its own document undo manager and, once load() has run, one clip alone on a
// track. The tests read the result of an edit from `movie`, and they take document steps back
// through `documentUndo`.
class MovieEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The editor asks for the manager through this function instead of holding it, so the
        // fixture must outlive the editor.
        editor = std::make_unique<HBMovieEditerController>([this] { return &documentUndo; });
    }

    void TearDown() override
    {
        // The editor goes first, while the clip, the track and the undo manager it works with
        // still exist.
        editor.reset();
    }

    // A clip of `path` trimmed to start..stop, alone on a video track.
    KDQuartzMoviePtr load(const QString& path, double start, double stop, double connected = 1.0)
    {
        movie = std::make_shared<KDQuartzMovie>();
        movie->setQuartzName(QStringLiteral("Movie"));
        movie->setMovieLocation(path);
        movie->setTrimStart(start);
        movie->setTrimStop(stop);
        // The part shared with the neighbours through transitions is taken off, and 1 s of it is
        // given back. With the default of 1.0 this is just stop - start; 2 to 7 with 5.0 connected
        // gives 7 - 2 - 5 + 1 = 1.
        movie->setDuration(stop - start - connected + 1.0);
        movie->setSubtitleIndex(-1);
        track = std::make_shared<KDVideoTrack>();
        track->addMedia(movie);
        // The clip's place and its connected duration are handed over before reload(), so they are
        // known by the time the file has been read and the handles are set.
        editor->setIndex(0);
        editor->setVideoTrack(track);
        editor->setConnectedDuration(connected);
        reload();
        return movie;
    }

    // Loads the clip again and waits until its file has been read.
    void reload()
    {
        // Returns before the file is read. The wait below runs the event loop so that the result
        // can arrive, for up to 10 seconds.
        editor->setQuartzMovie(movie);
        EXPECT_FALSE(editor->isLoaded()) << "the file is read off the main thread";
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor->isLoaded(); }, 10000));
    }

    void commit()
    {
        // cutMovie() changes several values of the clip; the group around it makes one undo() take
        // them all back.
        documentUndo.beginUndoGrouping();
        editor->cutMovie();
        documentUndo.endUndoGrouping();
    }

    // Handle positions are fractions of the file's length. handleAt() brings seconds to the same
    // scale, with actualDuration() in microseconds, so 2 s of a file of about 10 s is close to
    // 0.2.
    const KDTrimModel& handles() const { return editor->trimView()->model(); }
    // The file's own length, a little more than its pictures' 10 s.
    float handleAt(double seconds) const { return static_cast<float>(seconds * 1e6 / editor->actualDuration()); }

    mv::UndoManager documentUndo;
    std::unique_ptr<HBMovieEditerController> editor;
    KDQuartzMoviePtr movie;
    KDVideoTrackPtr track;
};

TEST_F(MovieEditorTest, LoadsTheClipsMarksAndCommitsThemUnderOneUndoStep)
{
    load(trimmedia::movieWithStreams(), 2.0, 7.5);
    EXPECT_TRUE(editor->isEditting());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("streams.mkv"));
    EXPECT_NEAR(handles().leftPosition(), handleAt(2.0), 1e-6);
    EXPECT_NEAR(handles().rightPosition(), handleAt(7.5), 1e-6);
    EXPECT_EQ(handles().currentPosition(), handles().leftPosition());
    // The marks are kept in microseconds, while the time view below counts hundredths of a second:
    // 2 s is 200 there.
    EXPECT_EQ(editor->startframeTime(), 2'000'000);
    EXPECT_EQ(editor->stopframeTime(), 7'500'000);
    EXPECT_EQ(editor->timeView()->timeValue(), 200U);
    // The end label shows the length between the marks, 7.5 - 2.0 = 5.5 s, and not the stop mark
    // itself.
    EXPECT_EQ(editor->endTime()->text(), VRCommon::timeStringFromTimeIntValue(550, true));

    // Changes the clip behind the editor's back, so that the commit has different values to write
    // and the undo has something visible to restore.
    movie->setTrimStart(0.0);
    movie->setTrimStop(10.0);
    movie->setDuration(10.0);
    movie->setVolume(100);
    editor->setVolume(100);
    commit();
    EXPECT_DOUBLE_EQ(movie->trimStart(), 2.0);
    EXPECT_DOUBLE_EQ(movie->trimStop(), 7.5);
    // 7.5 - 2.0 - 1.0 + 1.0 = 5.5, the same formula that load() uses.
    EXPECT_DOUBLE_EQ(movie->duration(), 5.5);
    EXPECT_FALSE(editor->needSave());

    documentUndo.undo();
    EXPECT_DOUBLE_EQ(movie->trimStart(), 0.0);
    EXPECT_DOUBLE_EQ(movie->trimStop(), 10.0);
    EXPECT_DOUBLE_EQ(movie->duration(), 10.0);
    documentUndo.redo();
    EXPECT_DOUBLE_EQ(movie->trimStart(), 2.0);
    EXPECT_DOUBLE_EQ(movie->duration(), 5.5);
}

TEST_F(MovieEditorTest, HandlesCannotEncloseLessThanTheConnectedDuration)
{
    // Transitions of 4 s over two photos on both sides: 1.0 + 2 + 2.
    load(trimmedia::movieWithStreams(), 2.0, 7.0, 5.0);
    EXPECT_NEAR(handles().minValue(), handleAt(5.0), 1e-6);
    // The left handle is at about 0.2, so 0.3 would leave only a tenth of the file. The model
    // holds the span at its minimum instead, about half of the file.
    editor->trimView()->model().setRightPosition(0.3F);
    EXPECT_NEAR(handles().rightPosition() - handles().leftPosition(), handleAt(5.0), 1e-4);

    // Loading again drops the attempted move and takes the marks from the clip, exactly 5 s apart.
    reload();
    commit();
    EXPECT_DOUBLE_EQ(movie->duration(), 1.0) << "marks at the minimum span leave the clip 1 s of its own";
}

TEST_F(MovieEditorTest, OffersTheFilesStreamsAndCommitsTheChoices)
{
    load(trimmedia::silentMovie(), 0.0, 4.0);
    EXPECT_FALSE(editor->soundButton()->isEnabled());
    EXPECT_EQ(editor->soundButton()->currentText(), trim::kNoSound);
    EXPECT_EQ(editor->subtitleButton()->count(), 2);
    EXPECT_EQ(editor->subtitleButton()->currentText(), trim::kNoSubtitle);
    commit();
    // With no sound stream to choose from, the commit must not write a choice, so the clip's own
    // value stays.
    EXPECT_EQ(movie->soundIndex(), -1) << "a file without sound keeps the clip's sound stream";

    load(trimmedia::movieWithStreams(), 0.0, 10.0);
    ASSERT_TRUE(editor->soundButton()->isEnabled()) << "streams after a clip without any";
    EXPECT_EQ(editor->soundButton()->count(), 2);
    EXPECT_EQ(editor->subtitleButton()->count(), 3);

    editor->soundButton()->setCurrentIndex(1);
    // Selecting a row and reporting it are separate steps here: the call makes the editor take
    // over the row that was just set.
    editor->changeSound();
    EXPECT_TRUE(editor->needSave());
    editor->subtitleButton()->setCurrentIndex(0);
    editor->changeSubtitle();
    commit();
    // What the clip stores is the stream's number in the file and not the row of the pop-up: sound
    // row 1 is stream 2, and subtitle row 0 is stream 3.
    EXPECT_EQ(movie->soundIndex(), 2) << "the second sound stream of the file";
    EXPECT_EQ(movie->subtitleIndex(), 3);
    EXPECT_TRUE(movie->pluginSubtitle().isEmpty());
}

TEST_F(MovieEditorTest, TheSubtitleFilePanelChangesNothingWhenCancelled)
{
    load(trimmedia::movieWithStreams(), 0.0, 10.0);
    movie->setSubtitleIndex(-2);
    reload();
    EXPECT_EQ(editor->subtitleButton()->currentText(), trim::kNoSubtitle) << "a clip that never chose plays none";

    const int plugIn = editor->subtitleButton()->findText(trim::kPlugInSubtitles);
    // This row is no stream: reporting it opens a file panel, which is found below as a child of
    // the editor.
    editor->subtitleButton()->setCurrentIndex(plugIn);
    editor->changeSubtitle();
    auto* panel = editor->findChild<QFileDialog*>();
    ASSERT_NE(panel, nullptr);
    panel->reject();
    // Cancelling puts the pop-up back on the row it showed before, so it never claims a file that
    // was not chosen.
    EXPECT_EQ(editor->subtitleButton()->currentText(), trim::kNoSubtitle);
    EXPECT_FALSE(editor->needSave());
    commit();
    EXPECT_TRUE(movie->pluginSubtitle().isEmpty());
    // The commit settles the -2 set above into -1, the value for playing no subtitle.
    EXPECT_EQ(movie->subtitleIndex(), -1);
    // Gives the event loop a turn before the next panel opens. findChild() returns a single match,
    // so a rejected panel still waiting to be deleted could be found in place of the new one.
    QTest::qWait(10);

    editor->subtitleButton()->setCurrentIndex(plugIn);
    editor->changeSubtitle();
    panel = editor->findChild<QFileDialog*>();
    ASSERT_NE(panel, nullptr);
    // Emitted by hand in place of a user's choice. The test only follows the path into the clip.
    emit panel->fileSelected(QStringLiteral("/tmp/chosen.srt"));
    panel->close();
    EXPECT_EQ(editor->srtSubtitleFile(), QStringLiteral("/tmp/chosen.srt"));
    EXPECT_TRUE(editor->needSave());
    commit();
    EXPECT_EQ(movie->pluginSubtitle(), QStringLiteral("/tmp/chosen.srt"));
}

TEST_F(MovieEditorTest, AnExternalSubtitleFileSurvivesAVolumeCommit)
{
    load(trimmedia::movieWithStreams(), 0.0, 10.0);
    movie->setPluginSubtitle(QStringLiteral("/tmp/outside.srt"));
    reload();
    EXPECT_EQ(editor->subtitleButton()->currentText(), trim::kPlugInSubtitles);
    // In this editor mute() switches the volume itself between 0 and 256, while the plain editor
    // in the next test opens a pop-up.
    editor->mute();
    EXPECT_EQ(editor->volume(), 0.0);
    EXPECT_TRUE(editor->needSave());
    commit();
    EXPECT_EQ(movie->volume(), 0.0);
    // A commit caused by the volume alone writes the subtitle choice back as it was loaded.
    EXPECT_EQ(movie->pluginSubtitle(), QStringLiteral("/tmp/outside.srt"));
    editor->mute();
    EXPECT_EQ(editor->volume(), 256.0);
}

TEST(PlainMovieEditorTest, TheMuteButtonOpensAndClosesTheVolumePopUpOverIt)
{
    // The plain editor is used directly, without the fixture and with no document undo manager at
    // all.
    MovieEditerController editor([] { return nullptr; });
    editor.show();
    editor.mute();
    KDVolumeWindow* popUp = editor.soundControlView();
    ASSERT_TRUE(popUp->isVisible());
    // The pop-up's geometry is in screen coordinates, so the button is mapped there before they
    // are compared.
    const QRect button(editor.muteButton()->mapToGlobal(QPoint(0, 0)), editor.muteButton()->size());
    // The pop-up's lower edge touches the button's upper edge, with no gap or overlap.
    EXPECT_EQ(popUp->geometry().bottom() + 1, button.top());
    EXPECT_EQ(popUp->geometry().center().x(), button.center().x());
    editor.mute();
    EXPECT_FALSE(popUp->isVisible());
    editor.mute();
    // Stands in for losing the focus, so the test does not depend on how the window system hands
    // it out.
    emit popUp->resignedKey(popUp);
    EXPECT_FALSE(popUp->isVisible()) << "closed when it stops being the active window";
}

TEST_F(MovieEditorTest, RotationMarksAChangeOnlyWhenItDiffersFromTheClip)
{
    load(trimmedia::silentMovie(), 0.0, 4.0);
    for (int turn = 1; turn <= 4; ++turn) {
        editor->fullscreen();
        EXPECT_EQ(editor->rotation(), (turn * 90) % 360);
        // After the fourth quarter turn the angle is 360 % 360 = 0 again, the clip's own. The need
        // to save therefore comes from comparing with the clip and not from a flag set by the
        // first turn.
        EXPECT_EQ(editor->needSave(), turn != 4);
    }
}

TEST_F(MovieEditorTest, UndoInTheWindowPutsBackTheHandlesAndMarksOnce)
{
    load(trimmedia::movieWithStreams(), 2.0, 8.0);
    KDTrimModel& model = editor->trimView()->model();
    model.setCurrentPosition(0.5F);
    editor->useCurrentPositionAsMediaStart();
    EXPECT_NEAR(model.leftPosition(), 0.5F, 1e-4);
    // The handle and the mark in microseconds are kept apart, so both are checked here and again
    // after the undo.
    EXPECT_NE(editor->startframeTime(), 2'000'000);

    editor->windowUndoManager().undo();
    EXPECT_NEAR(model.leftPosition(), handleAt(2.0), 1e-6);
    EXPECT_EQ(editor->startframeTime(), 2'000'000);
    EXPECT_EQ(editor->stopframeTime(), 8'000'000);
    // One undo empties the history: neither loading the clip nor moving the current position had
    // left a step of its own.
    EXPECT_FALSE(editor->windowUndoManager().canUndo());
    editor->windowUndoManager().redo();
    EXPECT_NEAR(model.leftPosition(), 0.5F, 1e-4);
}

TEST_F(MovieEditorTest, StepsOnlyTheMarkOfThePressedHandle)
{
    load(trimmedia::movieWithStreams(), 0.4, 8.0);
    // Nothing pressed yet: the step buttons do nothing.
    editor->gotoPreviousSecond();
    EXPECT_EQ(editor->startframeTime(), 400'000);

    const QRectF left = editor->trimView()->model().leftButtonRect();
    // Press and release go straight to the model, without a widget event. The handle stays
    // selected after the release, and the step buttons act on it.
    editor->trimView()->model().mouseDown(left.center());
    editor->trimView()->model().mouseUp(left.center());
    editor->gotoPreviousSecond();
    // 0.4 s less one second would be -0.6 s, so the mark is held at 0.
    EXPECT_EQ(editor->startframeTime(), 0) << "the start mark stops at 0";
    EXPECT_EQ(editor->stopframeTime(), 8'000'000);
}

TEST_F(MovieEditorTest, ClosingAsksOnlyAfterAChange)
{
    load(trimmedia::silentMovie(), 0.0, 4.0);
    editor->windowClose();
    EXPECT_FALSE(editor->isEditting()) << "no changes: closed at once";

    struct Case {
        const char* answerKey;
        bool staysOpen;
        double trimStartAfter;
    };
    // The handle is put at half of a 4 s clip, so only the answer that trims moves the start, to
    // 2.0. The other two leave it at 0.
    const Case cases[] = {{"Lan_Cancel", true, 0.0}, {"Lan_NoTrim", false, 0.0}, {"Lan_Trim", false, 2.0}};
    for (const Case& c : cases) {
        load(trimmedia::silentMovie(), 0.0, 4.0);
        editor->trimView()->model().setCurrentPosition(0.5F);
        editor->useCurrentPositionAsMediaStart();
        QWidget* prompt = nullptr;
        QObject::connect(editor.get(), &MovieEditerController::closePromptShown, editor.get(),
                         [&prompt](QWidget* shown) { prompt = shown; });
        // Returns while the prompt is still open, which is why its buttons can be clicked from
        // here.
        editor->windowClose();
        ASSERT_NE(prompt, nullptr);
        for (QAbstractButton* button : prompt->findChildren<QAbstractButton*>())
            if (button->text() == mv::localizedString(QString::fromLatin1(c.answerKey)))
                button->click();
        // When the editor should stay open this is true from the start and passes at once. The
        // wait and the second check below catch an editor that closes late.
        QTRY_COMPARE(editor->isEditting(), c.staysOpen);
        QTest::qWait(20);
        EXPECT_EQ(editor->isEditting(), c.staysOpen) << c.answerKey;
        EXPECT_NEAR(movie->trimStart(), c.trimStartAfter, 0.05) << c.answerKey;
        // The slot writes to `prompt`, which ends with this round. Left connected, it would write
        // to a dead variable when the next case shows its prompt.
        editor->disconnect(editor.get(), &MovieEditerController::closePromptShown, nullptr, nullptr);
        // Cancel left the editor open, so it is closed here before the next case loads its clip.
        if (c.staysOpen)
            editor->closeEditor();
    }
}

// A y-up point of the trim control as the widget position QTest takes.
QPoint trimPoint(const KDTrimView& view, QPointF yUp)
{
    return QPoint(qRound(yUp.x()), view.height() - qRound(yUp.y()));
}

// Drags a handle of the trim control by `dx` pixels, as the mouse does.
void dragHandle(KDTrimView& view, const QRectF& handle, int dx)
{
    // Taken once, before the press, so the moves are measured from the starting point even though
    // the handle travels along.
    const QPoint grab = trimPoint(view, handle.center());
    QTest::mousePress(&view, Qt::LeftButton, {}, grab);
    QTest::mouseMove(&view, grab + QPoint(dx / 2, 0));
    QTest::mouseMove(&view, grab + QPoint(dx, 0));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, grab + QPoint(dx, 0));
}

// The window as the window manager's close button closes it.
void closeByWindowManager(QWidget& window)
{
    // Sent to the native window, which passes it on to the widget as a click on the frame's button
    // would. windowHandle() is null until the window has been created, so show it first.
    QCloseEvent close;
    QCoreApplication::sendEvent(window.windowHandle(), &close);
}

// Every control the window shows lies whole inside it.
void expectControlsInside(const QWidget& window)
{
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        // Hidden controls take no room, and child windows such as dialogs have a place of their
        // own on the screen.
        if (!child->isVisibleTo(&window) || child->isWindow())
            continue;
        // Controls may be nested, so their corner is mapped through the parents to the window
        // before comparing.
        const QRect inWindow(child->mapTo(&window, QPoint(0, 0)), child->size());
        EXPECT_TRUE(window.rect().contains(inWindow))
            << child->metaObject()->className() << " " << child->objectName().toStdString() << " at "
            << inWindow.x() << "," << inWindow.y() << " " << inWindow.width() << "x" << inWindow.height();
    }
}

TEST_F(MovieEditorTest, AStartHandleDraggedAndTrimPressedGiveTheClipItsNewStart)
{
    load(trimmedia::movieWithStreams(), 0.0, 10.0);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    ASSERT_TRUE(editor->doneButton()->isVisible()) << "the window offers a way to confirm";
    ASSERT_TRUE(editor->cancelButton()->isVisible()) << "and one to leave the clip as it was";
    expectControlsInside(*editor);

    KDTrimView& view = *editor->trimView();
    // The spindle's width stands for the whole file, so 2 s is about a fifth of it in pixels.
    // Rounding to whole pixels is why the checks allow 0.1 s.
    dragHandle(view, view.model().leftButtonRect(), qRound(view.model().spindleRect().width() * handleAt(2.0)));
    EXPECT_NEAR(editor->startframeTime() / 1e6, 2.0, 0.1);
    QTest::mouseClick(editor->doneButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->isEditting());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_NEAR(movie->trimStart(), 2.0, 0.1) << "the clip starts where the handle was left";
    // The connected duration is 1.0 here, so the clip's duration is the plain distance between its
    // marks.
    EXPECT_DOUBLE_EQ(movie->duration(), movie->trimStop() - movie->trimStart());

    documentUndo.undo();
    EXPECT_DOUBLE_EQ(movie->trimStart(), 0.0);

    // Trim without a change writes nothing, so leaves no step to undo.
    reload();
    editor->show();
    QTest::mouseClick(editor->doneButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->isEditting());
    // A new undo step would clear the redo list, so the redo left by the undo above shows that
    // nothing was registered.
    EXPECT_TRUE(documentUndo.canRedo()) << "no new step pushed the redo away";
}

TEST_F(MovieEditorTest, ClosingTheWindowWithChangesAsksAndItsCancelKeepsTheEditorOpen)
{
    load(trimmedia::silentMovie(), 0.0, 4.0);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    KDTrimView& view = *editor->trimView();
    // A quarter of the width to the left takes the stop mark from 4 s to about 3 s.
    dragHandle(view, view.model().rightButtonRect(), -qRound(view.model().spindleRect().width() * 0.25));
    ASSERT_TRUE(editor->needSave());

    QWidget* prompt = nullptr;
    QObject::connect(editor.get(), &MovieEditerController::closePromptShown, editor.get(),
                     [&prompt](QWidget* shown) { prompt = shown; });
    closeByWindowManager(*editor);
    ASSERT_NE(prompt, nullptr) << "closing with changes asks first";
    EXPECT_TRUE(editor->isVisible());
    for (QAbstractButton* button : prompt->findChildren<QAbstractButton*>())
        if (button->text() == mv::localizedString(QStringLiteral("Lan_Cancel")))
            QTest::mouseClick(button, Qt::LeftButton);
    // Gives a close that was only queued the time to happen before the window is checked.
    QTest::qWait(50);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isEditting());
    EXPECT_DOUBLE_EQ(movie->trimStop(), 4.0);

    // The window's own Cancel leaves the clip as it was, without asking.
    prompt = nullptr;
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    // The stop mark is still changed at this point, so without the Cancel button's own rule the
    // prompt would have come again.
    EXPECT_EQ(prompt, nullptr);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->isEditting());
    EXPECT_DOUBLE_EQ(movie->trimStop(), 4.0);
    EXPECT_FALSE(documentUndo.canUndo());
}

TEST_F(MovieEditorTest, TheModalWindowOpensWholeOnItsScreen)
{
    load(trimmedia::silentMovie(), 0.0, 4.0);
    editor->move(5000, -300); // where a window of a bigger screen once stood
    QRect shown;
    QRect screen;
    // Set up beforehand because runModal() does not return until the window closes. The timer
    // fires inside its event loop, measures the open window and presses Cancel, without which the
    // test would hang.
    QTimer::singleShot(0, editor.get(), [&] {
        // The geometry leaves out the window's frame, so the assumed frame is added to prove that
        // the title bar is on the screen too.
        shown = editor->geometry().marginsAdded(EditorPlacement::kAssumedFrame);
        screen = editor->screen()->availableGeometry();
        expectControlsInside(*editor);
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    });
    editor->runModal();
    EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                        << shown.height();
    EXPECT_FALSE(editor->isEditting());
}

TEST_F(MovieEditorTest, LoopPlaysThePassedStopMarkFromTheStartAgain)
{
    load(trimmedia::silentMovie(), 0.0, 1.0);
    QMPlayer* player = editor->player();
    editor->loopButton()->setChecked(true);
    // Setting the button does not switch looping by itself in this test; loop() takes over its
    // state.
    editor->loop();
    editor->playNPaused();
    ASSERT_TRUE(player->isRunning());
    // Longer than the 1 s between the marks, so playback has met the stop mark once and is on its
    // second round.
    QTest::qWait(1400);
    EXPECT_TRUE(player->isRunning()) << "looping goes on past the stop mark";
    // Positions are fractions of the file: the stop mark at 1 s of 4 s is 0.25, with 0.1 allowed
    // for running slightly over it.
    EXPECT_LT(player->position(), 0.25 + 0.1);

    editor->loopButton()->setChecked(false);
    editor->loop();
    // At most about one second is left before the stop mark, so 3 seconds leave room for a slow
    // machine.
    QTRY_VERIFY_WITH_TIMEOUT(!player->isRunning(), 3000);
    EXPECT_TRUE(player->stopped());
    EXPECT_FALSE(editor->playButton()->isChecked());
}

} // namespace
