/*
 * Paints the corner from a local copy of the image, so a new one set meanwhile waits for the next
 * paint; without one nothing is drawn.
 */
#include "OVQTableHeaderCornerView.h"

#include <QPaintEvent>
#include <QPainter>

OVQTableHeaderCornerView::OVQTableHeaderCornerView(QWidget* parent)
    : QWidget(parent)
{
}

void OVQTableHeaderCornerView::paintEvent(QPaintEvent* event)
{
    const QImage image = blackgroundImage();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRectF(event->rect()), image);
}
