/*
 * Forwards edits and the end of editing to an optional delegate. Text put in with setText is not
 * reported, because textEdited does not fire for it.
 */
#include "VRSecureTextField.h"

#include "EditShortcuts.h"

#include <QKeyEvent>

VRSecureTextField::VRSecureTextField(QWidget* parent)
    : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (passwordDelegate_)
            passwordDelegate_->textChanged(this);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (passwordDelegate_)
            passwordDelegate_->textDidEndEdited(this);
    });
}

bool VRSecureTextField::event(QEvent* event)
{
    return claimEditShortcut(*event) || QLineEdit::event(event);
}

void VRSecureTextField::keyPressEvent(QKeyEvent* event)
{
    // A key handled as a shortcut stops here, so QLineEdit does not act on it again.
    if (performKeyEquivalent(*this, *event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
