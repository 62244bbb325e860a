/*
 * Strokes a dashed rectangle along the widget's edge, asking the enclosing window's state afresh
 * at each paint.
 */
#include "QMDragView.h"

#include "QMTransparentWindow.h"

#include <QPainter>
#include <QPen>

QMDragView::QMDragView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool QMDragView::drawsOutline() const
{
    const auto* region = qobject_cast<const QMTransparentWindow*>(window());
    return !region || (!region->isFullCapture() && !region->aready());
}

void QMDragView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!drawsOutline())
        return;
    QPainter painter(this);
    QPen pen(Qt::green, 2);
    // Qt counts dashes in pen widths, so dividing by the width of 2 gives 8 pixels on and 4 off.
    pen.setDashPattern({8.0 / 2, 4.0 / 2});
    pen.setDashOffset(0);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()));
}
