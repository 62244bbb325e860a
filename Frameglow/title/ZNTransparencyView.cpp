/*
 * Fills only the rectangle being repainted, blending the white over what lies below the widget.
 */
#include "ZNTransparencyView.h"

#include <QPaintEvent>
#include <QPainter>

ZNTransparencyView::ZNTransparencyView(QWidget* parent)
    : QWidget(parent)
{
}

void ZNTransparencyView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.05f));
}
