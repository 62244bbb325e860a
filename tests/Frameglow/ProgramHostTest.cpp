#include <MovieSavePanel.h>
#include <ProgramHost.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The edit keys arrive with the window's parts, the menus after them: Ctrl+Z and Delete must
// reach the menu items, not stall as ambiguous, and the keys no menu carries stay the window's.
TEST(ProgramHostKeysTest, MenuItemsKeepTheirKeysAndTheWindowKeepsTheRest)
{
    QMainWindow window;
    int windowUndos = 0;
    int menuUndos = 0;
    auto* undoKey = new QAction(&window);
    undoKey->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::Key_Space)});
    QObject::connect(undoKey, &QAction::triggered, [&] { ++windowUndos; });
    window.addAction(undoKey);

    QMenu* edit = window.menuBar()->addMenu(QStringLiteral("Edit"));
    QAction* undo = edit->addAction(QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QObject::connect(undo, &QAction::triggered, [&] { ++menuUndos; });

    leaveMenuKeysToMenus(window);
    EXPECT_EQ(undoKey->shortcuts(), QList<QKeySequence> {QKeySequence(Qt::Key_Space)});
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(menuUndos, 1);
    EXPECT_EQ(windowUndos, 0);
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(windowUndos, 1);
}

// A file chooser writes the toolkit's settings file as it goes: a closed save panel stays (hidden)
// while the build it started begins writing its movie, and goes when the next panel opens.
TEST(ProgramOutputHostTest, AClosedSavePanelGoesWhenTheNextOneOpens)
{
    QMainWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTemporaryDir folder;
    auto host = std::make_unique<ProgramOutputHost>();

    host->buildLocalMovie({}, folder.path(), QStringLiteral("Holiday"));
    QPointer<MovieSavePanel> first = window.findChild<MovieSavePanel*>();
    ASSERT_TRUE(first);
    first->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isVisible());

    host->buildLocalMovie({}, folder.path(), QStringLiteral("Holiday"));
    EXPECT_FALSE(first);
    QPointer<MovieSavePanel> second = window.findChild<MovieSavePanel*>();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    host.reset();
    EXPECT_FALSE(second);
}

} // namespace
