/*
 * Lays the image out afresh on each paint, over the whole widget in y-up coordinates.
 */
#include "KDConstWidthView.h"

#include "KDCustomView.h"

#include <QPainter>

KDConstWidthView::KDConstWidthView(QWidget* parent)
    : QWidget(parent)
{
}

void KDConstWidthView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    YUpPainter yUp(painter, height());
    KDCustomView::drawConstWidthImage(yUp, image_, QRectF(0, 0, width(), height()));
}
