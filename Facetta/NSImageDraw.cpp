/*
 * Each draw call pairs the image's point size with the frame, has `ImagePlans` work out the pieces
 * and gives the plan to the painter. The rounded copy is painted separately, through a clip path
 * into a new image.
 */
#include "NSImageDraw.h"

#include "RoundedRect.h"

#include <QPainter>
#include <QPainterPath>

namespace NSImageDraw {

void drawConstHeightAtFrame(YUpPainter& painter, const QImage& image, const QRectF& frame)
{
    painter.draw(image, ImagePlans::constHeight(pointSize(image), frame));
}

void drawConstWidthAtFrame(YUpPainter& painter, const QImage& image, const QRectF& frame)
{
    painter.draw(image, ImagePlans::constWidth(pointSize(image), frame));
}

void drawAtViewFrame(YUpPainter& painter, const QImage& image, const QRectF& frame, double alpha)
{
    painter.draw(image, ImagePlans::ninePart(pointSize(image), frame, alpha));
}

void drawCenterAtFrame(YUpPainter& painter, const QImage& image, const QRectF& frame)
{
    painter.draw(image, ImagePlans::center(pointSize(image), frame));
}

QImage roundCornersImageCornerRadius(const QImage& image, std::int64_t radius)
{
    const QSizeF size = pointSize(image);
    // Fractions of a point are cut off; the whole image is then scaled into the whole-number size.
    const int w = static_cast<int>(size.width());
    const int h = static_cast<int>(size.height());
    if (w <= 0 || h <= 0)
        return {};
    QImage rounded(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new image's pixels are uninitialised, and the corners outside the clip are never painted.
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    addRoundedRectToPath(clip, QRectF(0, 0, w, h), static_cast<float>(radius), static_cast<float>(radius));
    painter.setClipPath(clip);
    painter.drawImage(QRectF(0, 0, w, h), image);
    // Painting must end before the image is handed out, as the painter still refers to it.
    painter.end();
    return rounded;
}

} // namespace NSImageDraw
