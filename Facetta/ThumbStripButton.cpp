/*
 * Paints a button from its state flags and turns a press and release into one onButtonUp call. A
 * press sets pressed_, and the release clears it and goes through click() when it lands inside.
 */
#include "ThumbStripButton.h"

#include "NSImageDraw.h"
#include "YUpPainter.h"

#include <QMouseEvent>
#include <QPainter>

ThumbStripButton::ThumbStripButton(QWidget* parent)
    : QWidget(parent)
{
}

void ThumbStripButton::click()
{
    // Calling this directly leaves pressed_ and the look alone, and does nothing while disabled.
    if (!bEnabled_)
        return;
    if (onButtonUp)
        onButtonUp(this);
}

void ThumbStripButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    YUpPainter yUp(painter, height());
    const QRectF bounds(0, 0, width(), height());
    QImage image = normalImage_;
    double opacity = 1.0;
    // A disabled button without its own image shows the normal one at 0.3 opacity. A missing press
    // image leaves the normal one in place.
    if (!bEnabled_) {
        if (!disableImage_.isNull())
            image = disableImage_;
        else
            opacity = 0.3;
    } else if (pressed_ && !pressImage_.isNull()) {
        image = pressImage_;
    }
    if (!image.isNull()) {
        painter.setOpacity(opacity);
        NSImageDraw::drawCenterAtFrame(yUp, image, bounds);
        painter.setOpacity(1.0);
    }
    if (!title_.isEmpty()) {
        QColor color = textColor_;
        if (!bEnabled_)
            color.setAlphaF(0.3f);
        painter.setPen(color);
        painter.drawText(rect(), Qt::AlignCenter, title_);
    }
}

void ThumbStripButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!bEnabled_)
        return;
    pressed_ = true;
    update();
}

void ThumbStripButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!pressed_)
        return;
    // The state is reset before click(), so the handler sees a released button and no member is
    // used after it returns.
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint()))
        click();
}
