/*
 * Drives the menus through their actions, as a click or a shortcut would, and checks what comes
 * out at the other end: the window title, the questions asked, the fake window's calls and the
 * stored settings. Actions go to the controller or its current document, and the controller's
 * state callback brings changes back to the title. The recent menu is filled when it is about to
 * show, so tests send that signal before they read it. The main window here is real and has to be
 * on the screen, while the document's own window stays the fake one.
 */
#include "DocumentFixture.h"

#include <DocumentMenus.h>
#include <JYConfig.h>
#include <Localization.h>
#include <RecentProjects.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

using Item = DocumentMenus::Item;

class DocumentMenusTest : public DocumentTest {
protected:
    void SetUp() override
    {
        // The base part comes first, because the menus are built on the controller it makes.
        DocumentTest::SetUp();
        menus_ = std::make_unique<DocumentMenus>(window_main_, *controller_);
        controller_->setStateChanged([this] { menus_->updateWindowState(); });
        window_main_.show();
        // Keys and activation need a window that is really on the screen, so the tests wait for
        // it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_main_));
    }
    // The menus were given the window and the controller, so they go while both still exist.
    void TearDown() override { menus_.reset(); }

    QMainWindow window_main_;
    std::unique_ptr<DocumentMenus> menus_;
};

TEST_F(DocumentMenusTest, TheTitleShowsTheProjectAndItsEditedMark)
{
    // Qt replaces [*] with the edited mark only on the screen; windowTitle() returns the text with
    // the placeholder, so the mark itself is checked through isWindowModified().
    EXPECT_EQ(window_main_.windowTitle(), QStringLiteral("Untitled[*]"));
    EXPECT_FALSE(window_main_.isWindowModified());
    addWindowSlideshow()->copyFromSlideshow(*sampleProject(1, 0));
    document().updateChangeCount(Document::Change::Done);
    EXPECT_TRUE(window_main_.isWindowModified());

    questions_.pathToSave = path(QStringLiteral("Trip.montavio"));
    // The project has no path yet, so Save asks for one and gets the path set above. The title
    // then takes the file name without its suffix.
    menus_->action(Item::Save)->trigger();
    EXPECT_EQ(window_main_.windowTitle(), QStringLiteral("Trip[*]"));
    EXPECT_FALSE(window_main_.isWindowModified());

    // The project saved is offered again under Open Recent.
    emit menus_->recentMenu()->aboutToShow();
    ASSERT_FALSE(menus_->recentMenu()->actions().isEmpty());
    // The entry shows the file name alone, while the stored list keeps the full path.
    EXPECT_EQ(menus_->recentMenu()->actions().front()->text(), QStringLiteral("Trip.montavio"));
    EXPECT_EQ(RecentProjects::paths(), QStringList {path(QStringLiteral("Trip.montavio"))});
}

TEST_F(DocumentMenusTest, OpenRecentSaysWhenTheProjectIsGoneAndAsksBeforeReplacingAnEditedOne)
{
    const auto live = addWindowSlideshow();
    const QString there = writeProject(QStringLiteral("There.montavio"), {sampleProject(3, 0)});
    const QString gone = path(QStringLiteral("Gone.montavio"));
    // A path can be noted without a file behind it, which is how an entry for a vanished project
    // comes about here.
    RecentProjects::note(gone);
    RecentProjects::note(there);
    live->copyFromSlideshow(*sampleProject(1, 0));
    document().updateChangeCount(Document::Change::Done);
    // The menu is filled afresh before the search. The loop is left as soon as the entry has been
    // triggered, since opening a project may change the recent list.
    const auto trigger = [this](const QString& name) {
        emit menus_->recentMenu()->aboutToShow();
        for (QAction* entry : menus_->recentMenu()->actions())
            if (entry->text() == name)
                return entry->trigger();
        FAIL() << name.toStdString();
    };

    // A project that is not there any more is named as missing; the entry stays for a disk that
    // comes back, and the edited project is not touched.
    trigger(QStringLiteral("Gone.montavio"));
    ASSERT_EQ(questions_.errors.size(), 1);
    EXPECT_TRUE(questions_.errors[0].contains(QStringLiteral("Gone.montavio")));
    // No save question may come up here: asking about the edits makes no sense when there is
    // nothing to open in their place.
    EXPECT_EQ(questions_.saveQuestions, 0);
    EXPECT_TRUE(RecentProjects::paths().contains(gone));

    // The one that is there replaces the edited project once the user has answered.
    questions_.saveAnswer = SaveAnswer::DontSave;
    trigger(QStringLiteral("There.montavio"));
    // Triggering the entry only starts the opening; the contents are there once the merge is done.
    waitForMerge();
    EXPECT_EQ(questions_.saveQuestions, 1);
    EXPECT_EQ(document().documentPath(), there);
    // The slideshow held since the start now has three photos instead of one, so the project was
    // read into the existing object and not put in its place.
    EXPECT_EQ(photoPaths(*live).size(), 3);
    EXPECT_EQ(window_main_.windowTitle(), QStringLiteral("There[*]"));
}

TEST_F(DocumentMenusTest, FileAndEditActionsCarryTheirShortcuts)
{
    const struct {
        Item item;
        QKeySequence keys;
    } cases[] = {
        {Item::New, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {Item::Open, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {Item::Save, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {Item::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {Item::Close, QKeySequence(Qt::CTRL | Qt::Key_W)},
        {Item::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {Item::Undo, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {Item::SelectAll, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {Item::Delete, QKeySequence(Qt::Key_Delete)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menus_->action(c.item)->shortcut(), c.keys) << c.keys.toString().toStdString();
    EXPECT_EQ(menus_->action(Item::New)->text(), mv::localizedString(QStringLiteral("Lan_New")));
    // The table's "Quit " joined with the program's name takes one blank between the words.
    EXPECT_EQ(menus_->action(Item::Quit)->text(), QStringLiteral("Quit ") + QApplication::applicationName());
    // The search also finds submenus. simplified() trims both ends and reduces inner runs of
    // blanks to one, so a label with a stray blank differs from its own simplified form.
    // Separators have an empty text and pass.
    for (QMenu* menu : window_main_.menuBar()->findChildren<QMenu*>())
        for (const QAction* action : menu->actions())
            EXPECT_EQ(action->text(), action->text().simplified()) << action->text().toStdString();
}

TEST_F(DocumentMenusTest, DeleteAndSelectAllRunOnlyWhenTheToolBarAllows)
{
    addWindowSlideshow();
    // Nothing is selected and nothing can be deleted, so both triggers must end before they reach
    // the window.
    menus_->action(Item::Delete)->trigger();
    menus_->action(Item::SelectAll)->trigger();
    EXPECT_TRUE(window_.calls.isEmpty());
    // The open menu shows them disabled; closed, their shortcuts ask again.
    auto* edit = qobject_cast<QMenu*>(menus_->action(Item::Delete)->parent());
    // The cast gives null if the action's parent is not a menu, and the signals below need one.
    ASSERT_TRUE(edit);
    emit edit->aboutToShow();
    EXPECT_FALSE(menus_->action(Item::Delete)->isEnabled());
    // A disabled QAction ignores both trigger() and its shortcut. Closing the menu therefore has
    // to enable the actions again, or the two triggers below would do nothing even though the
    // window now allows them.
    emit edit->aboutToHide();
    window_.canDelete = true;
    window_.selected = true;
    menus_->action(Item::Delete)->trigger();
    menus_->action(Item::SelectAll)->trigger();
    EXPECT_EQ(window_.calls, (QStringList {QStringLiteral("deleteSelected"), QStringLiteral("selectAll")}));
}

TEST_F(DocumentMenusTest, TheEffectMenuChecksTheStoredOption)
{
    // Puts the check mark on the stored option, which is 5 after the fixture's set-up.
    menus_->setEffectChecks(document().setEffectOption());
    auto checked = [this] {
        QList<int> options;
        for (QAction* action : menus_->effectGroup()->actions())
            if (action->isChecked())
                options.append(action->data().toInt());
        return options;
    };
    EXPECT_EQ(checked(), QList<int> {5});
    // The third action carries the number 3, so options count from 1 while positions count from 0.
    // One trigger moves the check mark and stores the choice.
    menus_->effectGroup()->actions().at(2)->trigger();
    EXPECT_EQ(checked(), QList<int> {3});
    EXPECT_EQ(JYConfig::effectOption(), 3u);
}

TEST_F(DocumentMenusTest, ClosingAnEditedProjectAsksFirst)
{
    addWindowSlideshow()->copyFromSlideshow(*sampleProject(1, 0));
    document().updateChangeCount(Document::Change::Done);

    questions_.saveAnswer = SaveAnswer::Cancel;
    window_main_.close();
    EXPECT_EQ(questions_.saveQuestions, 1);
    // Cancel has to stop the close event itself, or the window would vanish with the edits
    // unsaved.
    EXPECT_TRUE(window_main_.isVisible());

    // Ctrl+Q from another window of the program (the full-screen preview, an editor) quits too.
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // A window manager may ignore a single request for activation, so it is repeated until the
    // window is active or 10 s have passed.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        if (!other.isActiveWindow())
            other.activateWindow();
        return other.isActiveWindow();
    }, 10000));
    // A shortcut with Qt's default context works only in its own window, so Quit needs a wider
    // reach to answer here.
    QTest::keyClick(&other, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(questions_.saveQuestions, 2);
    EXPECT_TRUE(window_main_.isVisible());

    questions_.saveAnswer = SaveAnswer::DontSave;
    menus_->action(Item::Quit)->trigger();
    // The count has gone up by one for each way out: closing the window, the shortcut and the menu
    // action. None of them asks twice.
    EXPECT_EQ(questions_.saveQuestions, 3);
    // The window may close only after the trigger has returned, so its disappearance is waited
    // for.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window_main_.isVisible(); }));
}

} // namespace
