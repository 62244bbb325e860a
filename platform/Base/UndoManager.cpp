/*
 * Keeps the closures that reverse edits in groups and replays them on request. A step lands in the
 * innermost open group, and closing the outermost group moves it to one of two stacks. The current
 * state picks that stack and decides whether a new step clears the redo stack, so it has to be
 * right whenever a step is registered or a group closes. Undo and redo differ only in the stack
 * and state they hand to the shared replay.
 */
#include "UndoManager.h"

#include "Check.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace mv {

UndoManager::UndoManager()
    : context_(std::make_unique<QObject>())
{
}

UndoManager::~UndoManager() = default;

void UndoManager::registerUndo(Target target, std::function<void()> step)
{
    if (!step)
        return;
    // The context object belongs to the thread that constructed the manager. From elsewhere the
    // call returns before the step is on any stack.
    if (QThread::currentThread() != context_->thread()) {
        QMetaObject::invokeMethod(
            context_.get(), [this, target, step = std::move(step)]() mutable { registerUndo(target, std::move(step)); },
            Qt::QueuedConnection);
        return;
    }
    if (state_ == State::Idle)
        redoStack_.clear(); // a new edit ends what could be redone
    if (openGroups_.empty()) {
        MV_CHECK(groupsByEvent_); // without grouping by event, a step needs an open group
        beginUndoGrouping();
        eventGroupOpen_ = true;
        // Queued, so it runs after the current handler returns and later steps of the same turn
        // join this group.
        QMetaObject::invokeMethod(context_.get(), [this] { closeEventGroup(); }, Qt::QueuedConnection);
    }
    openGroups_.back().steps.push_back(Step {target, std::move(step)});
}

void UndoManager::setActionName(const QString& name)
{
    // The outermost group gets the name, since an inner group's name is dropped when it merges
    // into its parent.
    if (!openGroups_.empty())
        openGroups_.front().actionName = name;
    else if (state_ == State::Idle && !undoStack_.empty())
        undoStack_.back().actionName = name;
}

void UndoManager::beginUndoGrouping()
{
    openGroups_.push_back(Group {});
}

void UndoManager::endUndoGrouping()
{
    MV_CHECK(!openGroups_.empty());
    Group group = std::move(openGroups_.back());
    openGroups_.pop_back();
    if (openGroups_.empty()) {
        pushClosed(std::move(group));
        return;
    }
    Group& parent = openGroups_.back();
    // Appending keeps the order of registration: a parent holding a, then an inner b and c, gives
    // a, b, c, which undo runs as c, b, a.
    std::move(group.steps.begin(), group.steps.end(), std::back_inserter(parent.steps));
}

void UndoManager::closeEventGroup()
{
    if (!eventGroupOpen_)
        return;
    // With an explicit group still open inside, nothing closes and the flag stays set, so a later
    // call can finish the job.
    if (openGroups_.size() == 1) {
        eventGroupOpen_ = false;
        endUndoGrouping();
    }
}

void UndoManager::pushClosed(Group group)
{
    // An undo whose steps register nothing therefore leaves nothing to redo.
    if (group.steps.empty())
        return;
    if (state_ == State::Undoing) {
        redoStack_.push_back(std::move(group));
        return;
    }
    undoStack_.push_back(std::move(group));
    trimUndoStack();
}

void UndoManager::trimUndoStack()
{
    // With 3 levels and 5 groups the first 2 go.
    if (levelsOfUndo_ > 0 && undoStack_.size() > levelsOfUndo_)
        undoStack_.erase(undoStack_.begin(), undoStack_.end() - static_cast<std::ptrdiff_t>(levelsOfUndo_));
}

void UndoManager::setLevelsOfUndo(std::size_t levels)
{
    levelsOfUndo_ = levels;
    trimUndoStack();
    if (levelsOfUndo_ > 0 && redoStack_.size() > levelsOfUndo_)
        redoStack_.erase(redoStack_.begin(), redoStack_.end() - static_cast<std::ptrdiff_t>(levelsOfUndo_));
}

bool UndoManager::canUndo() const
{
    // The open event group counts because undo() closes it before replaying.
    return !undoStack_.empty() || (eventGroupOpen_ && openGroups_.size() == 1 && !openGroups_.front().steps.empty());
}

bool UndoManager::canRedo() const
{
    return !redoStack_.empty();
}

QString UndoManager::undoActionName() const
{
    if (eventGroupOpen_ && openGroups_.size() == 1 && !openGroups_.front().steps.empty())
        return openGroups_.front().actionName;
    return undoStack_.empty() ? QString() : undoStack_.back().actionName;
}

QString UndoManager::redoActionName() const
{
    return redoStack_.empty() ? QString() : redoStack_.back().actionName;
}

void UndoManager::undo()
{
    if (state_ != State::Idle)
        return;
    closeEventGroup();
    MV_CHECK(openGroups_.empty()); // an explicit group must be closed before undoing
    replay(undoStack_, State::Undoing);
}

void UndoManager::redo()
{
    if (state_ != State::Idle)
        return;
    closeEventGroup();
    MV_CHECK(openGroups_.empty());
    replay(redoStack_, State::Redoing);
}

// Runs the last group of `from` in reverse order of registration; what its steps register is
// collected in one group under the same action name, pushed on the other stack.
void UndoManager::replay(std::vector<Group>& from, State state)
{
    if (from.empty())
        return;
    // Moved out before any step runs, so a step that changes or clears the stacks cannot destroy
    // the group being replayed.
    Group group = std::move(from.back());
    from.pop_back();
    state_ = state;
    beginUndoGrouping();
    openGroups_.back().actionName = group.actionName;
    for (auto it = group.steps.rbegin(); it != group.steps.rend(); ++it)
        it->run();
    while (openGroups_.size() > 1) // a step that left its own group open
        endUndoGrouping();
    endUndoGrouping();
    // Reset only after the last group has closed, because pushClosed() reads the state to choose
    // the stack.
    state_ = State::Idle;
}

void UndoManager::removeAllActions()
{
    undoStack_.clear();
    redoStack_.clear();
    // Open groups lose their steps but stay open, so the endUndoGrouping() calls still to come
    // find their group.
    for (Group& group : openGroups_)
        group.steps.clear();
}

void UndoManager::removeAllActionsWithTarget(Target target)
{
    const auto dropSteps = [target](Group& group) {
        std::erase_if(group.steps, [target](const Step& step) { return step.target == target; });
    };
    const auto dropFrom = [&](std::vector<Group>& stack) {
        std::for_each(stack.begin(), stack.end(), dropSteps);
        std::erase_if(stack, [](const Group& group) { return group.steps.empty(); });
    };
    dropFrom(undoStack_);
    dropFrom(redoStack_);
    std::for_each(openGroups_.begin(), openGroups_.end(), dropSteps);
}

} // namespace mv
