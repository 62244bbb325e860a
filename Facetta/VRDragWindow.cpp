/*
 * Passes mouse events from a bar along the window's top edge, and the pointer entering or leaving
 * the window, to one optional delegate. The bar view calls the winView methods, which run
 * QWidget's own handler first and then the delegate's. With no delegate set, only QWidget's
 * handling remains.
 */
#include "VRDragWindow.h"

#include <QChildEvent>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QResizeEvent>

VRDragWindow::VRDragWindow(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // Parenting the bar here sends this window a child event while drawBarView_ is still null, so
    // childEvent must test the pointer before lowering it. The parent also owns the bar and
    // deletes it.
    drawBarView_ = new VRWinDragView(this);
    drawBarView_->setGeometry(0, 0, width(), kBarHeight);
    drawBarView_->setWinDragViewDelelate(this);
    drawBarView_->lower();
}

void VRDragWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bar follows the window's width and stays along its top.
    drawBarView_->setGeometry(0, 0, width(), kBarHeight);
}

void VRDragWindow::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // Every other view lies in front of the bar.
    if (event->added() && drawBarView_ && event->child()->isWidgetType())
        drawBarView_->lower();
}

void VRDragWindow::winViewMouseDown(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (dragWindowDelegate_)
        dragWindowDelegate_->dragWindowMouseDown(event);
}

void VRDragWindow::winViewMouseUp(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (dragWindowDelegate_)
        dragWindowDelegate_->dragWindowMouseUp(event);
}

void VRDragWindow::winViewDragged(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (dragWindowDelegate_)
        dragWindowDelegate_->windowDragged(event);
}

void VRDragWindow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (dragWindowDelegate_)
        dragWindowDelegate_->dragWindowMouseEnter(event);
}

void VRDragWindow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (dragWindowDelegate_)
        dragWindowDelegate_->dragWindowMouseExit(event);
}
