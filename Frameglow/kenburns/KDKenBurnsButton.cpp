/*
 * Paints a button from two skin images held since construction. Down and checked look alike, so
 * the same class serves push buttons and mode switches, and imageSize gives the owner's layout its
 * measure.
 */
#include "KDKenBurnsButton.h"

#include <QPainter>

KDKenBurnsButton::KDKenBurnsButton(const QImage& normal, const QImage& pressed, QWidget* parent)
    : QAbstractButton(parent)
    , normal_(normal)
    , pressed_(pressed)
{
    // Clicking must not take the keyboard focus from the editing view.
    setFocusPolicy(Qt::NoFocus);
    // The button has no area until its owner places it.
    setGeometry(0, 0, 0, 0);
}

QSize KDKenBurnsButton::imageSize() const
{
    return normal_.isNull() ? QSize(28, 24) : normal_.deviceIndependentSize().toSize();
}

void KDKenBurnsButton::setTitleColor(const QColor& colour)
{
    titleColor_ = colour;
    update();
}

void KDKenBurnsButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!isEnabled())
        painter.setOpacity(0.3);
    const bool on = isDown() || isChecked();
    // Without a pressed image the normal one stays in use, so the button does not vanish while
    // held.
    const QImage& picture = on && !pressed_.isNull() ? pressed_ : normal_;
    if (!picture.isNull())
        painter.drawImage(QRectF(rect()), picture);
    if (!text().isEmpty()) {
        painter.setPen(titleColor_);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}
