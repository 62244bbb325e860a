/*
 * Forwards cell drawing to NSImageDraw and the painter's text call, keeping no state of its own.
 */
#include "KDCustomCell.h"

#include "NSImageDraw.h"

namespace KDCustomCell {

void drawImageAtViewFrame(YUpPainter& painter, const QImage& image, const QRectF& frame)
{
    NSImageDraw::drawAtViewFrame(painter, image, frame);
}

void drawConstHeightImage(YUpPainter& painter, const QImage& image, const QRectF& frame)
{
    NSImageDraw::drawConstHeightAtFrame(painter, image, frame);
}

void drawConstWidthImage(YUpPainter& painter, const QImage& image, const QRectF& frame)
{
    NSImageDraw::drawConstWidthAtFrame(painter, image, frame);
}

void drawTitle(YUpPainter& painter, const QString& title, const QRectF& rect, const QColor& textColor,
               const QColor& shadowColor, const QFont& font, Qt::Alignment alignment)
{
    // Only the horizontal bits of the alignment count: the text is placed at the top whatever
    // vertical alignment is given, and goes left when no horizontal one is set.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    painter.drawText(rect, title, font, textColor, shadowColor,
                     int(horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap);
}

} // namespace KDCustomCell
