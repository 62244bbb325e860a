#pragma once
// The text fields' own editing shortcuts: Ctrl with exactly X, C, V or A (no other modifier)
// cuts, copies, pastes or selects all; every other key goes to the field's own handling.

#include <Qt>

#include <optional>

class QEvent;
class QKeyEvent;
class QLineEdit;

enum class EditAction { Cut, Copy, Paste, SelectAll };

std::optional<EditAction> editActionForKey(int key, Qt::KeyboardModifiers modifiers);

// Claims a shortcut override for the field's own shortcuts, before any window shortcut takes
// the key; true when `event` was claimed.
bool claimEditShortcut(QEvent& event);

// Carries out the shortcut of `event` on `field`; false when the event is not one.
bool performKeyEquivalent(QLineEdit& field, const QKeyEvent& event);
