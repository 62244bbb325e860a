/*
 * Goes through a table of keys and callbacks and adds a window shortcut for each key that is still
 * free. Since the added actions are children of the window, a second call finds their keys taken
 * and adds nothing for them.
 */
#include "EditKeyboard.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace {

bool keyTaken(const QWidget& window, const QKeySequence& key)
{
    for (const QAction* action : window.findChildren<QAction*>())
        if (action->shortcuts().contains(key))
            return true;
    // The window's own list can also hold actions that are not its children, which the search
    // above misses.
    for (const QAction* action : window.actions())
        if (action->shortcuts().contains(key))
            return true;
    return false;
}

} // namespace

QList<QAction*> installEditKeyboard(QWidget& window, const EditKeyboardActions& actions)
{
    const struct {
        QKeySequence key;
        const std::function<void()>* run;
    } bindings[] = {
        {QKeySequence(Qt::Key_Space), &actions.playPause},
        {QKeySequence(Qt::Key_Delete), &actions.deleteSelection},
        {QKeySequence(Qt::Key_Backspace), &actions.deleteSelection},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), &actions.undo},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &actions.redo},
    };
    QList<QAction*> added;
    for (const auto& binding : bindings) {
        // An empty callback gets no shortcut, so triggering never calls an empty function.
        if (!*binding.run || keyTaken(window, binding.key))
            continue;
        auto* action = new QAction(&window);
        action->setShortcut(binding.key);
        action->setShortcutContext(Qt::WindowShortcut);
        // The callback is copied, so `actions` need not outlive this call.
        QObject::connect(action, &QAction::triggered, &window, [run = *binding.run] { run(); });
        window.addAction(action);
        added.append(action);
    }
    return added;
}
