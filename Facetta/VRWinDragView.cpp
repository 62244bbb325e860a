/*
 * Forwards mouse input to a second delegate after the base view has dealt with it, telling drags
 * from plain moves by whether a button is held.
 */
#include "VRWinDragView.h"

#include <QMouseEvent>

VRWinDragView::VRWinDragView(QWidget* parent)
    : VRView(parent)
{
    setMouseTracking(true);
}

void VRWinDragView::mousePressEvent(QMouseEvent* event)
{
    VRView::mousePressEvent(event);
    // Reported whatever bEnabled() says, since that flag gates only the base view's own click
    // handling.
    if (winDragViewDelelate_)
        winDragViewDelelate_->winViewMouseDown(event);
}

void VRWinDragView::mouseMoveEvent(QMouseEvent* event)
{
    VRView::mouseMoveEvent(event);
    if (!winDragViewDelelate_)
        return;
    if (event->buttons() != Qt::NoButton)
        winDragViewDelelate_->winViewDragged(event);
    else
        winDragViewDelelate_->winViewMouseMoved(event);
}

void VRWinDragView::mouseReleaseEvent(QMouseEvent* event)
{
    VRView::mouseReleaseEvent(event);
    // The base handler ignores releases, so accepting has to come after it.
    event->accept();
    if (winDragViewDelelate_)
        winDragViewDelelate_->winViewMouseUp(event);
}

void VRWinDragView::focusOutEvent(QFocusEvent* event)
{
    VRView::focusOutEvent(event);
    // The base class has just switched tracking off, which would end the moves without a button.
    setMouseTracking(true);
}
