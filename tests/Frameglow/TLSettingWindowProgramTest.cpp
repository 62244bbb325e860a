/*
 * Follows one duration change through the program's assembled window: photos dropped on the video
 * lane, the setting menu of the first object, the panel, and back to the document's edited mark
 * and its undo. The helpers look for the menu entry and the panel among the live widgets, as a
 * user would find them on screen.
 */
#include "ProgramWindowFixture.h"

#include <HBTimelineViewController.h>
#include <MainWindowController.h>
#include <ProgramParts.h>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <TLQuartzView.h>
#include <TLSettingWindowController.h>
#include <TLTimeLineView.h>
#include <TLVideoTrackView.h>
#include <TimelinePart.h>

namespace {

// The program's window with its real parts: the duration panel as a user reaches it, from the
// setting menu of a selected effect.
class TLSettingWindowProgramTest : public ProgramWindowTest {
protected:
    KDVideoTrack& video() { return *window_->firstSlideshow()->videoTrack(); }

    void dropPhotos(int count)
    {
        const QStringList paths = writePhotos(count);
        timeline().controller().timelineVideoTrackAddMedias(paths, 0, 0);
        // The cells may appear only after the call has returned, so the drop counts as done once
        // there is one for each photo.
        ASSERT_TRUE(QTest::qWaitFor([&] { return video().imageCellCount() >= count; }, 10000));
    }

    // The menu entry of the selected effect's setting button that opens the panel.
    QAction* setDurationEntry()
    {
        // Takes the first entry whose text mentions a duration in any case, or null if no menu has
        // one.
        for (QMenu* menu : timeline().controller().timelineView()->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions()) {
                if (action->text().contains(QStringLiteral("duration"), Qt::CaseInsensitive))
                    return action;
            }
        }
        return nullptr;
    }

    static TLSettingWindowController* panel()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // A closed panel may live on as a hidden window. Only a visible one counts, so null
            // means that no panel is on screen, which the wait at the end of the test relies on.
            if (widget->objectName() == QStringLiteral("TLSettingWindowController") && widget->isVisible())
                return dynamic_cast<TLSettingWindowController*>(widget);
        }
        return nullptr;
    }
};

TEST_F(TLSettingWindowProgramTest, TheSettingMenuOfAnEffectOpensThePanelWhoseDurationMarksTheDocumentEdited)
{
    dropPhotos(3);
    window_->showWindow();
    QWidget* window = window_->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Dropping photos is an edit too. With the mark cleared, a later one can only come from the
    // panel, while the drop itself must stay undoable.
    document().updateChangeCount(Document::Change::Cleared);
    ASSERT_TRUE(document().undoManager().canUndo());

    timeline().controller().timelineView()->videoTrackView()->selectIndex(0, mv::kNotFound);
    QAction* entry = setDurationEntry();
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return panel() != nullptr; }, 5000));
    TLSettingWindowController* settings = panel();
    ASSERT_TRUE(activate(settings));
    QLineEdit* field = settings->findChild<QLineEdit*>(QStringLiteral("textFiled"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), TimelineViewController::durationText(video().quartzObjectAtIndex(0)->duration()));

    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("6.5"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(video().quartzObjectAtIndex(0)->duration(), 6.5);
    EXPECT_TRUE(document().isDocumentEdited());

    // The window the user goes back to: the panel closes; undo takes back the drop.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Asked again at each poll, because a window system may ignore a single request for
        // activation.
        window->activateWindow();
        return panel() == nullptr;
    }, 10000));
    document().undoManager().undo();
    EXPECT_EQ(video().quartzObjectCount(), 0);
}

} // namespace
