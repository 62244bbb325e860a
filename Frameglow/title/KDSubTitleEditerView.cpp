/*
 * Accepts the press, which keeps it from passing on to the parent widget, before calling the
 * delegate.
 */
#include "KDSubTitleEditerView.h"

#include <QMouseEvent>

KDSubTitleEditerView::KDSubTitleEditerView(QWidget* parent)
    : ZNTransparencyView(parent)
{
}

void KDSubTitleEditerView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (delegate_)
        delegate_->windowDidloseFocus();
}
