/*
 * Draws a header in layers: the stretched background, the separator line, the title and, for the
 * sort column, the arrow. Both entry points share the line and title step and differ in the
 * background they pick. Nothing is cached, so a changed image or text shows at the next draw.
 */
#include "OVQTableHeaderCell.h"

#include "KDCustomCell.h"

#include <QFont>

namespace {

// Room between the title and the header's ends.
constexpr double kTitleInset = 4;
// Gap between the arrow and the header's right end.
constexpr double kArrowInset = 5;

void drawWhole(YUpPainter& painter, const QImage& image, QPointF origin)
{
    if (image.isNull())
        return;
    DrawPlan plan;
    const QSizeF size = pointSize(image);
    plan.ops.push_back({DrawSource::Image, QRectF(QPointF(0, 0), size), QRectF(origin, size), 1.0});
    painter.draw(image, plan);
}

} // namespace

void OVQTableHeaderCell::drawWithFrame(YUpPainter& painter, const QRectF& frame) const
{
    KDCustomCell::drawConstHeightImage(painter, backgroundImage(), frame);
    drawLineAndTitle(painter, frame);
}

// `priority` has no effect on the drawing. The arrow is painted last, so it lies over the title
// where they meet.
void OVQTableHeaderCell::drawSortIndicatorWithFrame(YUpPainter& painter, const QRectF& frame, bool ascending,
                                                    int priority) const
{
    (void)priority;
    KDCustomCell::drawConstHeightImage(painter, state_ == 1 ? selectedOnImage() : selectedOffImage(), frame);
    drawLineAndTitle(painter, frame);
    const QImage arrow = ascending ? sortUpImage() : sortDownImage();
    drawWhole(painter, arrow, sortIndicatorRectForBounds(frame, pointSize(arrow)).topLeft());
}

// In a frame from 0 to 100 and 20 high, a 9 by 5 arrow lands at x 86, y 7.5.
QRectF OVQTableHeaderCell::sortIndicatorRectForBounds(const QRectF& frame, QSizeF arrow)
{
    return QRectF(frame.right() - kArrowInset - arrow.width(), frame.y() + (frame.height() - arrow.height()) / 2,
                  arrow.width(), arrow.height());
}

void OVQTableHeaderCell::drawLineAndTitle(YUpPainter& painter, const QRectF& frame) const
{
    drawWhole(painter, lineImage(), frame.topLeft());
    // An alignment with only a vertical part leaves nothing here, and the title then falls back to
    // the left.
    const Qt::Alignment horizontal = alignment_ & Qt::AlignHorizontal_Mask;
    painter.drawText(frame.adjusted(kTitleInset, 0, -kTitleInset, 0), stringValue_, QFont(), textColor_, QColor(),
                     int(horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine);
}
