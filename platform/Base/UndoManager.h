#pragma once
// Undo and redo for one document or one editor window. A step is a closure registered with the
// object it acts on (its target); undoing runs the steps of the last group in reverse order, and
// every step registered while undoing goes to the redo stack (and while redoing to the undo
// stack), so a restore that registers its own reverse makes redo work with no extra code.
//
// Steps registered with no group open are grouped by event-loop turn: the first one opens a
// group that closes when control returns to the event loop. Explicit groups nest; only the
// outermost one becomes an undo step. The manager lives on the main thread; registration from
// another thread is handed to the main thread.

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace mv {

class UndoManager {
public:
    using Target = const void*;

    UndoManager();
    ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    // Registers `step` as the undo of what the caller is about to do to `target`.
    void registerUndo(Target target, std::function<void()> step);

    // The name of the open group's action, shown as "Undo <name>" in the menu.
    void setActionName(const QString& name);

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return static_cast<int>(openGroups_.size()); }
    bool groupsByEvent() const { return groupsByEvent_; }
    void setGroupsByEvent(bool groupsByEvent) { groupsByEvent_ = groupsByEvent; }

    bool canUndo() const;
    bool canRedo() const;
    QString undoActionName() const;
    QString redoActionName() const;
    bool isUndoing() const { return state_ == State::Undoing; }
    bool isRedoing() const { return state_ == State::Redoing; }

    // Closes a group opened by the event-loop turn, then undoes or redoes one group.
    void undo();
    void redo();

    void removeAllActions();
    void removeAllActionsWithTarget(Target target);

    // The number of groups kept on the undo stack, oldest dropped first; 0 keeps them all.
    std::size_t levelsOfUndo() const { return levelsOfUndo_; }
    void setLevelsOfUndo(std::size_t levels);

private:
    struct Step {
        Target target;
        std::function<void()> run;
    };
    struct Group {
        QString actionName;
        std::vector<Step> steps;
    };
    enum class State { Idle, Undoing, Redoing };

    void closeEventGroup();
    void pushClosed(Group group);
    void trimUndoStack();
    void replay(std::vector<Group>& from, State state);

    std::vector<Group> undoStack_;
    std::vector<Group> redoStack_;
    std::vector<Group> openGroups_;
    bool eventGroupOpen_ = false;
    bool groupsByEvent_ = true;
    std::size_t levelsOfUndo_ = 0;
    State state_ = State::Idle;
    // Queued calls (the end of the event-loop turn, registrations from workers) are made in this
    // object's context, so none of them outlives the manager.
    std::unique_ptr<QObject> context_;
};

} // namespace mv
