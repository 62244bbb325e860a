/*
 * Exercises undo and redo with a small document and with lists that record which steps ran. Steps
 * registered in one event loop turn form a group, which closes when the turn ends or when undo is
 * called; explicit groups can be nested. What a step registers while it is being undone becomes
 * the redo. Edits that must be undone separately therefore need endEventLoopTurn or a group of
 * their own between them.
 */
#include "UndoManager.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A document with one value whose setter registers its own undo, the way restore operations
// register their reverse.
struct Document {
    explicit Document(mv::UndoManager& m)
        : undo(m)
    {
    }
    void setValue(int newValue)
    {
        // The old value is captured before the change, and the step calls setValue again, so
        // running it registers the way back. Going from 1 to 2, the step holds 1; undoing it
        // registers a step holding 2, which is the redo.
        const int old = value;
        undo.registerUndo(this, [this, old] { setValue(old); });
        value = newValue;
    }
    mv::UndoManager& undo;
    int value = 0;
};

void endEventLoopTurn()
{
    QCoreApplication::processEvents();
}

TEST(UndoManagerTest, UndoAndRedoGoThroughReRegistration)
{
    mv::UndoManager manager;
    Document doc(manager);
    doc.setValue(1);
    manager.setActionName(QStringLiteral("Set One"));
    // Without this turn end both edits would share a group, and one undo would go from 2 straight
    // to 0.
    endEventLoopTurn();
    doc.setValue(2);
    endEventLoopTurn();
    EXPECT_TRUE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());

    manager.undo();
    EXPECT_EQ(doc.value, 1);
    EXPECT_TRUE(manager.canRedo());
    manager.undo();
    EXPECT_EQ(doc.value, 0);
    EXPECT_FALSE(manager.canUndo());
    // The name was given to the first edit and moves with its group between undo and redo.
    EXPECT_EQ(manager.redoActionName(), QStringLiteral("Set One"));

    manager.redo();
    EXPECT_EQ(doc.value, 1);
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("Set One"));
    manager.redo();
    EXPECT_EQ(doc.value, 2);
    EXPECT_FALSE(manager.canRedo());
    manager.undo();
    EXPECT_EQ(doc.value, 1);

    // A new edit ends what could be redone.
    doc.setValue(7);
    endEventLoopTurn();
    EXPECT_FALSE(manager.canRedo());
    manager.undo();
    EXPECT_EQ(doc.value, 1);
}

TEST(UndoManagerTest, StepsOfOneEventLoopTurnOrOneExplicitGroupUndoTogetherInReverse)
{
    mv::UndoManager manager;
    std::vector<int> ran;
    manager.registerUndo(&ran, [&] { ran.push_back(1); });
    manager.registerUndo(&ran, [&] { ran.push_back(2); });
    EXPECT_EQ(manager.groupingLevel(), 1);
    endEventLoopTurn();
    EXPECT_EQ(manager.groupingLevel(), 0);

    // The inner group closes into the outer one, so a single undo runs 4 and then 3.
    manager.beginUndoGrouping();
    manager.registerUndo(&ran, [&] { ran.push_back(3); });
    manager.beginUndoGrouping();
    manager.registerUndo(&ran, [&] { ran.push_back(4); });
    manager.endUndoGrouping();
    manager.endUndoGrouping();

    manager.undo();
    EXPECT_EQ(ran, (std::vector<int> {4, 3}));
    manager.undo();
    EXPECT_EQ(ran, (std::vector<int> {4, 3, 2, 1}));
    EXPECT_FALSE(manager.canUndo());

    // Undo within the turn that registered closes the turn's group first.
    ran.clear();
    manager.registerUndo(&ran, [&] { ran.push_back(5); });
    manager.undo();
    EXPECT_EQ(ran, (std::vector<int> {5}));
    endEventLoopTurn();
    EXPECT_FALSE(manager.canUndo());
}

TEST(UndoManagerTest, RemovingATargetDropsItsStepsAndGroupsLeftEmpty)
{
    mv::UndoManager manager;
    int a = 0;
    int b = 0;
    manager.beginUndoGrouping();
    manager.registerUndo(&a, [&] { a = 1; });
    manager.registerUndo(&b, [&] { b = 1; });
    manager.endUndoGrouping();
    manager.beginUndoGrouping();
    manager.registerUndo(&a, [&] { a = 2; });
    manager.endUndoGrouping();

    // The second group held nothing but a step for a and vanishes. Were it kept empty, the undo
    // below would be spent on it and b would stay 0.
    manager.removeAllActionsWithTarget(&a);
    manager.undo();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(manager.canUndo());
}

TEST(UndoManagerTest, LevelLimitDropsTheOldestGroups)
{
    mv::UndoManager manager;
    manager.setLevelsOfUndo(2);
    std::vector<int> ran;
    for (int i = 0; i < 4; ++i) {
        manager.beginUndoGrouping();
        // The index is captured by value because the steps run after the loop has ended. Of the
        // groups 0 to 3, the limit of 2 keeps 2 and 3.
        manager.registerUndo(&ran, [&ran, i] { ran.push_back(i); });
        manager.endUndoGrouping();
    }
    while (manager.canUndo())
        manager.undo();
    EXPECT_EQ(ran, (std::vector<int> {3, 2}));
}

TEST(UndoManagerTest, RegistrationFromAWorkerArrivesOnTheMainThread)
{
    mv::UndoManager manager;
    std::atomic<bool> undoneOnMain {false};
    std::thread worker([&] {
        manager.registerUndo(&manager, [&] { undoneOnMain = QThread::currentThread() == qApp->thread(); });
    });
    // Once the worker has ended, its registration still waits for the main thread's event loop, so
    // nothing can be undone yet.
    worker.join();
    EXPECT_FALSE(manager.canUndo());
    endEventLoopTurn(); // the hand-over
    endEventLoopTurn(); // the end of the turn that registered
    ASSERT_TRUE(manager.canUndo());
    manager.undo();
    EXPECT_TRUE(undoneOnMain);
}

} // namespace
