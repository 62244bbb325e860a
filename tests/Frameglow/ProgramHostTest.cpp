#include <ProgramHost.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace
