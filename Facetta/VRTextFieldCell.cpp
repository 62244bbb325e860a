/*
 * Paints a table cell through QStyledItemDelegate, handing it a copy of the style option with a
 * larger rectangle and its own selection colour.
 */
#include "VRTextFieldCell.h"

#include <QPalette>

QRectF VRTextFieldCell::interiorFrame(const QRectF& cellFrame)
{
    // A cell at (10, 10), 100 by 20, becomes one at (9, 9), 102 by 22.
    return cellFrame.adjusted(-1.0, -1.0, 1.0, 1.0);
}

QColor VRTextFieldCell::highlightColor()
{
    return QColor::fromRgbF(47.0f / 255.0f, 48.0f / 255.0f, 48.0f / 255.0f, 1.0f);
}

void VRTextFieldCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem grown(option);
    grown.rect = interiorFrame(QRectF(option.rect)).toAlignedRect();
    // Both groups are set so that a selection keeps its colour when the window is not active.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
        grown.palette.setColor(group, QPalette::Highlight, highlightColor());
    QStyledItemDelegate::paint(painter, grown, index);
}
