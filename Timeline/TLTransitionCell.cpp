/*
 * Places a fixed-size image in a cell and paints it there, upright for the painter's y-up frame.
 * The drawing call picks the image by selection, asks the static helper for the rectangle, and
 * stores that rectangle under the mutex, which the picture's accessors share.
 */
#include "TLTransitionCell.h"

#include <NSImageDraw.h>
#include <YUpPainter.h>

#include <QFile>
#include <QPainter>

QRectF TLTransitionCell::imageFrameFor(const QRectF& frame, QSizeF imageSize, int64_t cellWidth, int64_t cellIndex,
                                       float transOffset)
{
    // For a frame at x 200, columns 100 wide, index 2 and offset 0.25, left is 200 - 50 = 150 and
    // the slot is 75, so an image 15 wide starts at 150 + 30 = 180.
    const auto columnsBefore = static_cast<float>(static_cast<int64_t>(cellWidth * cellIndex));
    const double left = frame.x() - static_cast<double>(transOffset * columnsBefore);
    const double slot = static_cast<double>((1.0f - transOffset) * static_cast<float>(cellWidth));
    return QRectF(left + (slot - imageSize.width()) / 2.0, frame.y() + (frame.height() - imageSize.height()) / 2.0,
                  imageSize.width(), imageSize.height());
}

QImage TLTransitionCell::imageNamed(const QString& fileName)
{
    const QString path = QStringLiteral(":/Timeline/") + fileName;
    if (!QFile::exists(path))
        return {};
    return QImage(path);
}

QSizeF TLTransitionCell::cellSize() const
{
    return QSizeF(static_cast<double>(cellWidth_), static_cast<double>(cellHeight_));
}

QImage TLTransitionCell::cellImage() const
{
    std::lock_guard lock(mutex_);
    return cellImage_;
}

void TLTransitionCell::setCellImage(const QImage& image)
{
    std::lock_guard lock(mutex_);
    cellImage_ = image;
}

QRectF TLTransitionCell::imageFrame() const
{
    std::lock_guard lock(mutex_);
    return imageFrame_;
}

void TLTransitionCell::drawWithFrame(YUpPainter& painter, const QRectF& frame)
{
    const QImage image = imageNamed(isSelected_ ? QStringLiteral("TL_Trans_Selected.png")
                                                : QStringLiteral("TL_Trans_Normal.png"));
    const QRectF target = imageFrameFor(frame, pointSize(image), cellWidth_, cellIndex_, transOffset_);
    {
        // The lock covers the assignment alone, so painting does not hold up a reader. The frame
        // is stored even when the image is null and nothing is painted.
        std::lock_guard lock(mutex_);
        imageFrame_ = target;
    }
    if (!image.isNull())
        painter.painter().drawImage(YUpPainter::flipped(target, painter.height()), image);
}
