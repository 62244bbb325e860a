/*
 * Paints from back to front, fill, outline and then title, and gives the painter back with its
 * former pen.
 */
#include "MEPopUpButtonCell.h"

#include <QPainter>

void MEPopUpButtonCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QString& title,
                                              const QColor& titleColor) const
{
    const QRectF inside = interiorRect(frame);
    painter.save();
    painter.fillRect(inside, backgroundColor_);
    painter.setPen(Qt::black);
    painter.drawRect(inside);
    painter.setPen(titleColor);
    // The 8 is the 4-point margin on both sides: a frame 110 wide leaves 106 inside and 98 for the
    // title.
    const QString shown = painter.fontMetrics().elidedText(title, Qt::ElideRight, static_cast<int>(inside.width()) - 8);
    painter.drawText(inside.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, shown);
    painter.restore();
}
