/*
 * Paints the background and passes mouse and wheel input on, provided the view has a parent widget
 * and a delegate. A click gives the view focus, and focus switches mouse tracking, so moves
 * without a button held are reported after a click and stop when focus leaves.
 */
#include "VRView.h"

#include "NSImageDraw.h"
#include "VRCommon.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

VRView::VRView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

void VRView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawBackground(painter, event->rect());
}

void VRView::drawBackground(QPainter& painter, const QRect& dirty)
{
    // The image wins over the colour; with no image and the flag off, nothing is painted.
    if (!backGroundImage_.isNull()) {
        YUpPainter yUp(painter, height());
        NSImageDraw::drawAtViewFrame(yUp, backGroundImage_, QRectF(0, 0, width(), height()));
    } else if (bDrawBackground_) {
        painter.fillRect(dirty, backGroundColor_.value_or(QColor(Qt::red)));
    }
}

void VRView::mousePressEvent(QMouseEvent* event)
{
    // Accepted even while disabled, so the press does not travel on to the parent.
    event->accept();
    if (!bEnabled_)
        return;
    VRCommon::popupDownMenu();
    if (parentWidget() && delegate_)
        delegate_->clickView(this);
}

void VRView::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!parentWidget() || !delegate_)
        return;
    const QWidget* top = window();
    const QPointF inWindow = mapTo(top, event->position());
    // In a window 600 high, a point 100 below the top is reported as y 500.
    delegate_->pointInRect(QPointF(inWindow.x(), top->height() - inWindow.y()));
}

void VRView::wheelEvent(QWheelEvent* event)
{
    // The base handler ignores the event, so it goes on to the parent unless the delegate accepts
    // it.
    QWidget::wheelEvent(event);
    if (bUseScrollWheel_ && parentWidget() && delegate_)
        delegate_->onScrollWheel(event);
}

void VRView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    setMouseTracking(true);
}

void VRView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    setMouseTracking(false);
}
