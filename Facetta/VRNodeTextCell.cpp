/*
 * Divides a tree cell between an icon at the left and the text, and draws the icon. iconSlice
 * decides the split and textFrame takes what is left, so the two cover the cell without gap or
 * overlap. Without an icon the widths fall to zero and the text gets the whole cell.
 */
#include "VRNodeTextCell.h"

#include "YUpPainter.h"

#include <QPainter>

#include <cmath>

double VRNodeTextCell::iconWidth() const
{
    return image_.isNull() ? 0.0 : pointSize(image_).width();
}

QRectF VRNodeTextCell::imageFrameForCellFrame(const QRectF& cellFrame) const
{
    if (image_.isNull())
        return {};
    const QSizeF icon = pointSize(image_);
    // Half points round up: a 15-point icon in a 20-point cell gets an offset of 3, from 2.5.
    return {cellFrame.x() + 3, cellFrame.y() + std::ceil((cellFrame.height() - icon.height()) / 2), icon.width(),
            icon.height()};
}

QPointF VRNodeTextCell::flippedIconOrigin(const QRectF& cellFrame) const
{
    // A flipped view places an image by its lower edge: the icon's bottom goes to
    // y + ⌈(height + icon height) / 2⌉, so its top sits that far minus its height.
    const QSizeF icon = pointSize(image_);
    // The same cell and icon give 18 - 15, again 3.
    return {cellFrame.x() + 3, cellFrame.y() + std::ceil((cellFrame.height() + icon.height()) / 2) - icon.height()};
}

QRectF VRNodeTextCell::iconSlice(const QRectF& cellFrame) const
{
    if (image_.isNull())
        return QRectF(cellFrame.topLeft(), QSizeF(0, cellFrame.height()));
    // The limit keeps the text width from going negative: in a cell 15 wide, a 16-point icon takes
    // all 15 and leaves 0.
    return QRectF(cellFrame.x(), cellFrame.y(), std::min(iconWidth() + 5, cellFrame.width()), cellFrame.height());
}

QRectF VRNodeTextCell::textFrame(const QRectF& cellFrame) const
{
    const QRectF slice = iconSlice(cellFrame);
    return QRectF(slice.right(), cellFrame.y(), cellFrame.width() - slice.width(), cellFrame.height());
}

QSizeF VRNodeTextCell::cellSize(QSizeF baseSize) const
{
    return {baseSize.width() + iconWidth() + 3, baseSize.height()};
}

void VRNodeTextCell::drawIcon(QPainter& painter, const QRectF& cellFrame, const QColor& background) const
{
    if (image_.isNull())
        return;
    // The fill comes before the icon, or it would cover it; an invalid colour leaves what is
    // already painted.
    if (background.isValid())
        painter.fillRect(iconSlice(cellFrame), background);
    // The caller draws the text with this painter next, so its composition mode and opacity are
    // put back afterwards.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawImage(QRectF(flippedIconOrigin(cellFrame), pointSize(image_)), image_);
    painter.restore();
}
