/*
 * Lays the image out afresh on each paint, using the widget's current size as the frame.
 */
#include "KDNinePartImageView.h"

#include "KDCustomView.h"

#include <QPainter>

KDNinePartImageView::KDNinePartImageView(QWidget* parent)
    : QWidget(parent)
{
}

void KDNinePartImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    YUpPainter yUp(painter, height());
    KDCustomView::drawImageAtViewFrame(yUp, image_, QRectF(0, 0, width(), height()));
}
