/*
 * Paints each header section by loading its title and sort state into one shared cell, which then
 * draws through a y-up painter.
 */
#include "OVQTableHeaderView.h"

#include <QPainter>

OVQTableHeaderView::OVQTableHeaderView(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
}

void OVQTableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    YUpPainter yUp(*painter, viewport()->height());
    const QRectF frame = YUpPainter::flipped(QRectF(rect), viewport()->height());
    cell_.setStringValue(model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                                 : QString());
    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    // Set for unsorted sections too, because the cell still holds the state of the section painted
    // before.
    cell_.setState(sorted ? 1 : 0);
    cell_.drawWithFrame(yUp, frame);
    if (sorted)
        cell_.drawSortIndicatorWithFrame(yUp, frame, sortIndicatorOrder() == Qt::AscendingOrder, 0);
}
