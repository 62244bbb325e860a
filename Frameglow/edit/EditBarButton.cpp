/*
 * Paints a button from one of two images, with a title over it. The images set both the widget's
 * size and its size hint, and each setter asks for a repaint, so paintEvent only reads the stored
 * state.
 */
#include "EditBarButton.h"

#include <QPainter>

EditBarButton::EditBarButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void EditBarButton::setImages(const QImage& normal, const QImage& alternate)
{
    normal_ = normal;
    alternate_ = alternate;
    // A null image keeps the current size.
    if (!normal_.isNull())
        resize(normal_.deviceIndependentSize().toSize());
    update();
}

void EditBarButton::setTitleColor(const QColor& colour)
{
    titleColor_ = colour;
    update();
}

QSize EditBarButton::sizeHint() const
{
    return normal_.isNull() ? QSize(24, 24) : normal_.deviceIndependentSize().toSize();
}

void EditBarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!isEnabled())
        painter.setOpacity(0.3);
    const bool on = isDown() || isChecked();
    const QImage& picture = on && !alternate_.isNull() ? alternate_ : normal_;
    if (!picture.isNull()) {
        // Sizes are in logical pixels: a 48 by 48 image with a device pixel ratio of 2 is drawn 24
        // by 24.
        QRectF target(QPointF(), picture.deviceIndependentSize());
        target.moveCenter(QRectF(rect()).center());
        painter.drawImage(target, picture);
    }
    if (!text().isEmpty()) {
        painter.setPen(titleColor_);
        painter.drawText(rect().adjusted(0, 0, 0, -4), Qt::AlignHCenter | Qt::AlignBottom, text());
    }
}
