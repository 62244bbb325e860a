// The program's window with its own editors, as a user reaches them: a photo's menu opens the Ken
// Burns editor in the preview's place and Done gives the place back; a title opens its editor
// over the preview, and what is typed there is one step of the document.
#include "ProgramWindowFixture.h"

#include <GFTimelinePlayerView.h>
#include <HBTimelineViewController.h>
#include <KDKenBurnsButton.h>
#include <KDKenBurnsView.h>
#include <KDSubtitleEditerWindow.h>
#include <KDTitle.h>
#include <KDTitleTrack.h>
#include <QMRecordWindowController.h>
#include <TLTimeLineView.h>
#include <ZNSubTitleEditWindowController.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using ProgramRealEditorsTest = ProgramWindowTest;

// The visible top-level window of class `T`, if any.
template <class T>
T* shownWindow()
{
    // The visibility test sits inside the loop, so a hidden window of the same class is passed
    // over and the search goes on to the next one.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<T*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// The child of `parent` of class `T` (the editors' views are plain widgets, without meta-objects).
template <class T>
T* childOf(QWidget* parent)
{
    // The search goes down through every level below `parent` and does not look at visibility. A
    // hidden editor is found too, so callers check isVisible() themselves.
    for (QWidget* widget : parent->findChildren<QWidget*>()) {
        if (auto* child = dynamic_cast<T*>(widget))
            return child;
    }
    return nullptr;
}

} // namespace

TEST_F(ProgramRealEditorsTest, APhotosMenuOpensTheKenBurnsEditorInThePreviewsPlaceAndDoneGivesItBack)
{
    const QStringList photos = writePhotos(2);
    timeline().controller().timelineVideoTrackAddMedias(photos, 0, 0);
    // The photos reach the model through queued edits, so index 0 exists only once the video track
    // reports an object. Opening the editor before that would address an empty lane.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slideshow()->videoTrack()->quartzObjectCount() > 0; }, 10000));
    window_->window()->show();
    TLTimeLineView& root = *timeline().controller().timelineView();

    timeline().controller().timelineEditImageAtIndex(0, 0);
    // There is no wait between the request and this lookup, so the editor has to be in the box by
    // the time the call returns.
    auto* editor = childOf<KDKenBurnsView>(window_->playerBox());
    ASSERT_NE(editor, nullptr) << "the editor lies in the player box";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(preview().view()->isVisible());
    // While the editor is open the timeline must refuse deletion and the play button must be off.
    // The same two checks are repeated, reversed, after Done.
    EXPECT_FALSE(root.deleteAble());
    EXPECT_FALSE(toolBar().bar().playButton()->isEnabled());

    ASSERT_NE(editor->doneButton(), nullptr);
    QTest::mouseClick(editor->doneButton(), Qt::LeftButton);
    // Done may give the place back some time after the click, so this waits for the preview first.
    // The checks below run at once and rely on everything else being restored by then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview().view()->isVisible(); }, 5000)) << "the preview is back";
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(root.deleteAble());
    EXPECT_TRUE(toolBar().bar().playButton()->isEnabled());
    EXPECT_TRUE(preview().controller().player()->canUpdate());
}

TEST_F(ProgramRealEditorsTest, TheKenBurnsEditorIsWholeInThePreviewsPlaceAtTheWindowSizesOfCommonScreens)
{
    const QStringList photos = writePhotos(2);
    timeline().controller().timelineVideoTrackAddMedias(photos, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slideshow()->videoTrack()->quartzObjectCount() > 0; }, 10000));
    QWidget* main = window_->window();
    QWidget* box = window_->playerBox();
    // Windows as wide as screens of 1024 x 768, 1366 x 768, 1440 x 900 and 1920 x 1080 (the
    // window keeps its own shape).
    for (const QSize size : {QSize(1024, 700), QSize(1366, 700), QSize(1440, 830), QSize(1920, 1010)}) {
        SCOPED_TRACE(size.width());
        main->resize(size);
        main->show();
        // Lets the resize and the layout it causes be processed before any geometry is read.
        QTest::qWait(200);
        // No other part of the window lies over the preview's box.
        for (QObject* part : box->parentWidget()->children()) {
            auto* widget = qobject_cast<QWidget*>(part);
            if (widget && widget != box && widget->isVisible()) {
                // The box and its siblings share one parent, so their geometries are in the same
                // coordinates and can be compared directly.
                EXPECT_FALSE(widget->geometry().intersects(box->geometry()))
                    << widget->metaObject()->className() << " over the preview";
            }
        }

        timeline().controller().timelineEditImageAtIndex(0, 0);
        auto* editor = childOf<KDKenBurnsView>(box);
        ASSERT_NE(editor, nullptr);
        // The editor's geometry is in the coordinates of its parent, so equality with the box's
        // rect means origin 0,0 and the full size of the box.
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->geometry() == box->rect(); }, 5000))
            << "the editor takes the whole box, and no more";
        for (const QWidget* control : editor->findChildren<QWidget*>()) {
            // Hidden controls take no room on screen, and a null rectangle counts as contained in
            // nothing, so both kinds are left out.
            if (control->isVisible() && !control->size().isEmpty()) {
                EXPECT_TRUE(editor->rect().contains(control->geometry()))
                    << control->metaObject()->className() << " reaches out of the editor";
            }
        }
        // The picture's rectangle can still be empty just after opening. The containment check
        // below means something only once it has an area.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->imageDrawRect().isEmpty(); }, 5000));
        EXPECT_TRUE(QRectF(editor->rect()).contains(editor->imageDrawRect()));
        QTest::mouseClick(editor->doneButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return preview().view()->isVisible(); }, 5000));
    }
}

TEST_F(ProgramRealEditorsTest, ATitleOpensItsEditorOverThePreviewAndTheTypedLineIsOneUndoStep)
{
    window_->window()->show();
    ASSERT_TRUE(activate(window_->window()));
    timeline().import().timelineAddSubTitles({QStringLiteral("Banner")}, 1.0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slideshow()->titleTrackAtIndex(0)->countOfMedias() == 1; }, 10000));
    auto title = std::dynamic_pointer_cast<KDTitle>(slideshow()->titleTrackAtIndex(0)->mediaAtIndex(0));
    ASSERT_NE(title, nullptr);
    const QString before = title->mainText();
    // Pending events run first, then the history is cleared. The drop's own step is gone, so the
    // single undo at the end can only reach the typing.
    QCoreApplication::processEvents();
    document().undoManager().removeAllActions();

    timeline().controller().timelineEditSubtitleAtIndex(0, 0);
    auto* window = childOf<KDSubtitleEditerWindow>(window_->playerBox());
    ASSERT_NE(window, nullptr) << "the editor lies in the player box";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), preview().view()->geometry()) << "the editor lies exactly over the preview";
    auto* field = childOf<QLineEdit>(window);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(activate(window));
    // With the old text selected, the first key replaces it. Otherwise "Summer" would be added to
    // what the field already holds.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Summer"));
    // The model follows the keys while the editor is still open, before anything is confirmed or
    // closed.
    EXPECT_EQ(title->mainText(), QStringLiteral("Summer"));

    toolBar().closeSubtitleEditor();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    // "Summer" is six key strokes. If each were its own step, one undo would leave "Summe" instead
    // of the text read before the edit.
    document().undoManager().undo();
    EXPECT_EQ(title->mainText(), before);
}

TEST_F(ProgramRealEditorsTest, ATitleDroppedAndEditedKeepsItsEditThroughTwoUndosAndTwoRedos)
{
    window_->window()->show();
    ASSERT_TRUE(activate(window_->window()));
    mv::UndoManager& undo = document().undoManager();
    // Starts from an empty history, and unlike the test above keeps the drop in it: the stack
    // should then hold the drop with the edit on top.
    undo.removeAllActions();
    timeline().import().timelineAddSubTitles({QStringLiteral("Banner")}, 1.0, 0);
    const KDTrackPtr titles = slideshow()->titleTrackAtIndex(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles->countOfMedias() == 1; }, 10000));
    // Lets whatever the drop still has queued finish before the edit begins, so the two can be
    // undone separately.
    QCoreApplication::processEvents();
    ASSERT_TRUE(undo.canUndo()) << "the drop is a step";

    timeline().controller().timelineEditSubtitleAtIndex(0, 0);
    auto* panel = childOf<KDSubtitleEditerWindow>(window_->playerBox());
    ASSERT_NE(panel, nullptr);
    auto* field = childOf<QLineEdit>(panel);
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Summer"));
    toolBar().closeSubtitleEditor();
    QCoreApplication::processEvents();

    // The first undo takes back the typed text, the second the drop itself, which leaves the track
    // empty. The redos run in the opposite order: the title first, then its text.
    undo.undo();
    undo.undo();
    EXPECT_EQ(titles->countOfMedias(), 0) << "the drop undone";
    undo.redo();
    undo.redo();
    // The title is fetched from the track again after the redos, because the edit has to show on
    // the object the track holds now, whichever object was edited before.
    const auto shown = std::dynamic_pointer_cast<KDTitle>(titles->mediaAtIndex(0));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->mainText(), QStringLiteral("Summer")) << "the title the track shows has the edit again";
}

TEST_F(ProgramRealEditorsTest, TheRecordButtonOpensTheRecordingWindowInPlaceOfTheMainWindowAndClosingBringsItBack)
{
    window_->window()->show();
    EditBarButton* record = toolBar().bar().soundRecordButton();
    ASSERT_TRUE(record->isVisibleTo(window_->window())) << "the record button shows once the window is there";
    QTest::mouseClick(record, Qt::LeftButton);
    RecordWindow* recording = nullptr;
    // The condition stores what it finds on each poll, so `recording` is set when the wait
    // succeeds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (recording = shownWindow<RecordWindow>()) != nullptr; }, 5000));
    EXPECT_FALSE(window_->window()->isVisible());

    QTest::mouseClick(recording->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_->window()->isVisible(); }, 10000));
    // The pointer is read after the close button was clicked, so the test relies on closing to
    // hide the recording window without deleting it.
    EXPECT_FALSE(recording->isVisible());
}
