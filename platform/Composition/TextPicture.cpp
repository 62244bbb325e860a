#include "TextPicture.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mv {

namespace {
constexpr int kMaxPixelSize = 4096;
}

QImage TextPicture::render(const Spec& spec, QRectF* bounds)
{
    if (bounds)
        *bounds = QRectF();
    if (spec.pictureSize.isEmpty())
        return {};
    QImage picture(spec.pictureSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    if (spec.text.isEmpty())
        return picture;
    const double pixels = spec.size * spec.sizeScale * spec.pictureSize.height();
    if (!std::isfinite(pixels) || pixels < 1.0)
        return picture;
    QFont font;
    if (!spec.fontFamily.isEmpty())
        font.setFamily(spec.fontFamily);
    font.setPixelSize(std::clamp(int(std::lround(pixels)), 1, kMaxPixelSize));

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(spec.color);
    const double width = spec.pictureSize.width();
    const double height = spec.pictureSize.height();
    const double x = std::isfinite(spec.x) ? spec.x : 0.5;
    const double y = std::isfinite(spec.y) ? spec.y : 0.5;
    // Centred on the point; the painter's rows run top-down, so the y-up point turns here.
    const QPointF centre(x * width, (1.0 - y) * height);
    const QRectF box(centre.x() - width * 4, centre.y() - height * 4, width * 8, height * 8);
    QRectF drawn;
    painter.drawText(box, Qt::AlignCenter, spec.text, &drawn);
    if (bounds)
        *bounds = QRectF(drawn.x() / width, 1.0 - drawn.bottom() / height, drawn.width() / width, drawn.height() / height);
    return picture;
}

} // namespace mv
