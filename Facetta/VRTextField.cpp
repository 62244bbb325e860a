/*
 * Lays a skin image under a QLineEdit and reports edits to a delegate. Setting the image also
 * switches the frame and palette, and paintEvent draws it before the line edit paints itself.
 * Events and key presses are offered to the shortcut helpers first and reach QLineEdit only when
 * those decline.
 */
#include "VRTextField.h"

#include "EditShortcuts.h"
#include "NSImageDraw.h"

#include <QKeyEvent>
#include <QPainter>

VRTextField::VRTextField(QWidget* parent)
    : QLineEdit(parent)
{
    // setText does not send textEdited, so a text set by the program does not by itself call the
    // delegate.
    connect(this, &QLineEdit::textEdited, this, &VRTextField::changed);
    connect(this, &QLineEdit::editingFinished, this, &VRTextField::changed);
}

void VRTextField::setBackgroundImage(const QImage& image)
{
    backgroundImage_ = image;
    // The image stands in for the field's own frame and base colour; the skin is dark, so its
    // text is light.
    setFrame(image.isNull());
    QPalette colours = palette();
    const QPalette standard;
    // A transparent base keeps the line edit from painting over the image; a null image brings
    // back the default palette's colours.
    colours.setColor(QPalette::Base, image.isNull() ? standard.color(QPalette::Base) : QColor(Qt::transparent));
    colours.setColor(QPalette::Text, image.isNull() ? standard.color(QPalette::Text) : QColor(0xe0, 0xe0, 0xe0));
    setPalette(colours);
}

void VRTextField::paintEvent(QPaintEvent* event)
{
    if (!backgroundImage_.isNull()) {
        // This painter must end with the block: QLineEdit opens its own on the same widget, and Qt
        // allows one active painter per device.
        QPainter painter(this);
        YUpPainter yUp(painter, height());
        NSImageDraw::drawAtViewFrame(yUp, backgroundImage_, QRectF(0, 0, width(), height()));
    }
    QLineEdit::paintEvent(event);
}

bool VRTextField::event(QEvent* event)
{
    return claimEditShortcut(*event) || QLineEdit::event(event);
}

void VRTextField::keyPressEvent(QKeyEvent* event)
{
    if (performKeyEquivalent(*this, *event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void VRTextField::changed()
{
    if (textFieldDelegate_)
        textFieldDelegate_->textFieldChanged(this);
}
