#pragma once
// The main window's editing keys: Space plays and pauses, Delete and Backspace delete the
// timeline's selection, Ctrl+Z undoes and Ctrl+Shift+Z redoes. Each is a window shortcut, added
// only when no action of the window has that key already (the Edit menu's items keep theirs), so
// no key is ever ambiguous; a text field that takes the key keeps it.

#include <QList>

#include <functional>

class QAction;
class QWidget;

struct EditKeyboardActions {
    std::function<void()> playPause;
    std::function<void()> deleteSelection;
    std::function<void()> undo;
    std::function<void()> redo;
};

// The actions added to `window` (owned by it).
QList<QAction*> installEditKeyboard(QWidget& window, const EditKeyboardActions& actions);
