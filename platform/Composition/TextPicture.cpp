#include "TextPicture.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mv {

namespace {
constexpr int kMaxPixelSize = 4096;
}

QImage TextPicture::render(const Layout& layout, QRectF* bounds)
{
    if (bounds)
        *bounds = QRectF();
    if (layout.pictureSize.isEmpty())
        return {};
    QImage picture(layout.pictureSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    if (layout.text.isEmpty())
        return picture;
    const double pixels = layout.size * layout.sizeScale * layout.pictureSize.height();
    if (!std::isfinite(pixels) || pixels < 1.0)
        return picture;
    QFont font;
    if (!layout.fontFamily.isEmpty())
        font.setFamily(layout.fontFamily);
    font.setPixelSize(std::clamp(int(std::lround(pixels)), 1, kMaxPixelSize));

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(layout.color);
    const double width = layout.pictureSize.width();
    const double height = layout.pictureSize.height();
    const double x = std::isfinite(layout.x) ? layout.x : 0.5;
    const double y = std::isfinite(layout.y) ? layout.y : 0.5;
    // Centred on the point; the painter's rows run top-down, so the y-up point turns here.
    const QPointF centre(x * width, (1.0 - y) * height);
    const QRectF box(centre.x() - width * 4, centre.y() - height * 4, width * 8, height * 8);
    QRectF drawn;
    painter.drawText(box, Qt::AlignCenter, layout.text, &drawn);
    if (bounds)
        *bounds = QRectF(drawn.x() / width, 1.0 - drawn.bottom() / height, drawn.width() / width, drawn.height() / height);
    return picture;
}

} // namespace mv
