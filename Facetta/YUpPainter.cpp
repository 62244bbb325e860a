/*
 * Turns y-up rectangles into y-down ones and draws images, fills and text with them. An image plan
 * runs in up to two passes: the first composes pieces of the source on a scratch image, the second
 * draws from the source or the scratch onto the target. Both use the same helper, each with the
 * height of its own space. The painter is borrowed and must outlive this object.
 */
#include "YUpPainter.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A source rectangle in an image's y-up points, as the image's own y-down pixels.
QRectF sourcePixels(const QImage& image, const QRectF& source)
{
    // Plans measure in points but drawImage() takes source pixels: at ratio 2, a width of 10
    // points reads 20 pixels.
    const double ratio = image.devicePixelRatio();
    const QRectF down = YUpPainter::flipped(source, pointSize(image).height());
    return QRectF(down.x() * ratio, down.y() * ratio, down.width() * ratio, down.height() * ratio);
}

void drawOp(QPainter& painter, double height, const QImage& from, const DrawOp& op)
{
    if (op.source.isEmpty() || op.dest.isEmpty())
        return;
    // This replaces the painter's opacity and leaves it changed, so the caller multiplies its own
    // in and restores it.
    painter.setOpacity(op.opacity);
    painter.drawImage(YUpPainter::flipped(op.dest, height), from, sourcePixels(from, op.source));
}

} // namespace

QSizeF pointSize(const QImage& image)
{
    return image.deviceIndependentSize();
}

YUpPainter::YUpPainter(QPainter& painter, double height)
    : painter_(painter)
    , height_(height)
{
}

QRectF YUpPainter::flipped(const QRectF& rect, double spaceHeight)
{
    // The origin moves to the opposite edge: y 10 and height 20 in a space 100 high give 100 - 10
    // - 20 = 70. Flipping twice gives the first rectangle back.
    return QRectF(rect.x(), spaceHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

void YUpPainter::draw(const QImage& image, const DrawPlan& plan)
{
    if (image.isNull() || plan.empty())
        return;
    QImage scratch;
    if (!plan.scratchSize.isEmpty()) {
        const double ratio = image.devicePixelRatio();
        scratch = QImage((plan.scratchSize * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        // With the source's ratio, the scratch can be measured in points as well and keeps the
        // source's resolution.
        scratch.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels, so it must be cleared before anything is blended
        // onto it.
        scratch.fill(Qt::transparent);
        // This painter ends with the block, before the scratch is read below.
        QPainter scratchPainter(&scratch);
        for (const DrawOp& op : plan.scratch)
            drawOp(scratchPainter, plan.scratchSize.height(), image, op);
    }
    const double opacity = painter_.opacity();
    for (const DrawOp& op : plan.ops) {
        const QImage& from = op.from == DrawSource::Scratch ? scratch : image;
        // An op that names a scratch the plan never made is skipped. A painter at 0.5 and an op at
        // 0.5 draw at 0.25.
        if (!from.isNull())
            drawOp(painter_, height_, from, DrawOp {op.from, op.source, op.dest, op.opacity * opacity});
    }
    painter_.setOpacity(opacity);
}

void YUpPainter::fillRect(const QRectF& rect, const QColor& color)
{
    painter_.fillRect(flipped(rect, height_), color);
}

void YUpPainter::fillPath(const QPainterPath& path, const QColor& color)
{
    painter_.save();
    // Combined with the current transform, this maps y to height - y, so the path itself stays
    // unchanged.
    painter_.setTransform(QTransform(1, 0, 0, -1, 0, height_), true);
    painter_.fillPath(path, color);
    painter_.restore();
}

void YUpPainter::drawText(const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                          const QColor& shadowColor, int flags)
{
    // Only the rectangle is flipped; flipping the painter, as for paths, would mirror the letters.
    const QRectF down = flipped(rect, height_);
    painter_.save();
    painter_.setFont(font);
    if (shadowColor.isValid()) {
        painter_.setPen(shadowColor);
        painter_.drawText(down.translated(0, 1), flags, text);
    }
    painter_.setPen(color);
    painter_.drawText(down, flags, text);
    painter_.restore();
}
