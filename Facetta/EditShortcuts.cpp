/*
 * Maps a key press to an editing action and applies it to a line edit. Claiming and performing
 * both go through editActionForKey, so the two cannot disagree about which keys count.
 */
#include "EditShortcuts.h"

#include <QKeyEvent>
#include <QLineEdit>

std::optional<EditAction> editActionForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag tells where a key sits, not a modifier held down.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return std::nullopt;
    switch (key) {
    case Qt::Key_X:
        return EditAction::Cut;
    case Qt::Key_C:
        return EditAction::Copy;
    case Qt::Key_V:
        return EditAction::Paste;
    case Qt::Key_A:
        return EditAction::SelectAll;
    default:
        return std::nullopt;
    }
}

bool claimEditShortcut(QEvent& event)
{
    if (event.type() != QEvent::ShortcutOverride)
        return false;
    // The cast holds because Qt delivers ShortcutOverride as a QKeyEvent, hence the type check
    // first.
    const auto& key = static_cast<const QKeyEvent&>(event);
    if (!editActionForKey(key.key(), key.modifiers()))
        return false;
    // Accepting makes Qt send the key on as an ordinary key press instead of triggering a
    // shortcut.
    event.accept();
    return true;
}

bool performKeyEquivalent(QLineEdit& field, const QKeyEvent& event)
{
    const std::optional<EditAction> action = editActionForKey(event.key(), event.modifiers());
    if (!action)
        return false;
    switch (*action) {
    case EditAction::Cut:
        field.cut();
        break;
    case EditAction::Copy:
        field.copy();
        break;
    case EditAction::Paste:
        field.paste();
        break;
    case EditAction::SelectAll:
        field.selectAll();
        break;
    }
    return true;
}
