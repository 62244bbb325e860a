/*
 * Draws a centred image under a label and, on a press, passes the delegate a menu position in the
 * window's y-up coordinates.
 */
#include "VRPopupView.h"

#include "VRButton.h"
#include "YUpPainter.h"

#include <QMouseEvent>
#include <QPainter>

VRPopupView::VRPopupView(QWidget* parent)
    : VRLabel(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

// For example, a press at (120, 300), 20 from the left edge of a view 24 high, gives (100, 312).
QPointF VRPopupView::menuPoint(QPointF pressInWindow, double pressXInView, double viewHeight)
{
    return QPointF(pressInWindow.x() - pressXInView, pressInWindow.y() + viewHeight / 2);
}

void VRPopupView::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class paints, because a widget takes
        // only one active painter at a time.
        QPainter painter(this);
        const QImage& image = bEnabled() && clicked_ ? pressImage_ : normalImage_;
        if (!image.isNull()) {
            const QSizeF size = pointSize(image);
            const QRectF box((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
            painter.setOpacity(bEnabled() ? 1.0 : VRButton::kDisabledOpacity);
            painter.drawImage(YUpPainter::flipped(box, height()), image);
        }
    }
    VRLabel::paintEvent(event);
}

void VRPopupView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    clicked_ = true;
    update();
    if (!popupDelegate_)
        return;
    const QWidget* top = window();
    const QPointF inWindow = mapTo(top, event->position());
    popupDelegate_->popupMenuAtPoint(
        menuPoint(QPointF(inWindow.x(), top->height() - inWindow.y()), event->position().x(), height()), this);
}

void VRPopupView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    clicked_ = false;
    update();
}

void VRPopupView::focusOutEvent(QFocusEvent* event)
{
    // Calls QWidget's handler directly, so nothing VRLabel does on losing the focus runs here.
    QWidget::focusOutEvent(event);
}
