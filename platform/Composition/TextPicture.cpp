/*
 * Turns a text layout into a transparent picture with the text painted on it. The size in pixels
 * is worked out first; in title-safe mode the font then shrinks until its measured box fits, and
 * the centre moves only after that. Drawing comes last and reports the box really covered, turned
 * from top-down pixels into y-up fractions.
 */
#include "TextPicture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mv {

namespace {
constexpr int kMaxPixelSize = 4096;

// The box `text` takes when centred on `centre` in `font`, top-down picture pixels.
QRectF textBox(const QFont& font, QPointF centre, QSizeF picture, const QString& text)
{
    // Eight pictures wide and high around the centre, so that oversized text is measured whole.
    // The final drawing uses the same rectangle and alignment, which keeps measured and drawn
    // positions in step.
    const QRectF around(centre.x() - picture.width() * 4, centre.y() - picture.height() * 4, picture.width() * 8,
                        picture.height() * 8);
    return QFontMetricsF(font).boundingRect(around, Qt::AlignCenter, text);
}

// The centre moved inward as far as the box needs to lie inside `safe`.
QPointF keptInside(QPointF centre, const QRectF& box, const QRectF& safe)
{
    // A box from 30 to 230 against a safe area from 50 to 950 gives dx = 20. A box already inside
    // gives 0.
    const double dx = std::max(0.0, safe.left() - box.left()) - std::max(0.0, box.right() - safe.right());
    const double dy = std::max(0.0, safe.top() - box.top()) - std::max(0.0, box.bottom() - safe.bottom());
    return centre + QPointF(dx, dy);
}
} // namespace

QImage TextPicture::render(const Layout& layout, QRectF* bounds, double* scale)
{
    // Both results are set before the first early return, so the caller never reads stale values.
    if (bounds)
        *bounds = QRectF();
    if (scale)
        *scale = 1.0;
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
    // A size of 0.05 at scale 1 on a picture 1080 high asks for 54 pixels.
    const int asked = std::clamp(int(std::lround(pixels)), 1, kMaxPixelSize);
    font.setPixelSize(asked);

    const double width = layout.pictureSize.width();
    const double height = layout.pictureSize.height();
    const double x = std::isfinite(layout.x) ? layout.x : 0.5;
    const double y = std::isfinite(layout.y) ? layout.y : 0.5;
    // Centred on the point; the painter's rows run top-down, so the y-up point turns here.
    QPointF centre(x * width, (1.0 - y) * height);
    if (layout.titleSafe) {
        const QRectF safe(width * kTitleSafeMargin, height * kTitleSafeMargin, width * (1 - 2 * kTitleSafeMargin),
                          height * (1 - 2 * kTitleSafeMargin));
        double widest = safe.width();
        // The limit is a share of the height, not the width: 0.5 on a picture 1080 high allows 540
        // pixels.
        if (layout.maxWidth > 0.0 && std::isfinite(layout.maxWidth))
            widest = std::min(widest, layout.maxWidth * height);
        const QSizeF picture(width, height);
        QRectF box = textBox(font, centre, picture, layout.text);
        // Shrink in proportion first, then a pixel at a time, since glyphs do not scale exactly.
        if (box.width() > widest || box.height() > safe.height()) {
            // With 100 pixels asked and a box of 1200 where 900 fit, the ratio 0.75 gives 75.
            const double ratio = std::min(widest / box.width(), safe.height() / box.height());
            font.setPixelSize(std::max(1, int(asked * ratio)));
            box = textBox(font, centre, picture, layout.text);
            // Stops at one pixel even if the box is still too large, as a font needs a positive
            // size.
            while ((box.width() > widest || box.height() > safe.height()) && font.pixelSize() > 1) {
                font.setPixelSize(font.pixelSize() - 1);
                box = textBox(font, centre, picture, layout.text);
            }
        }
        centre = keptInside(centre, box, safe);
        if (scale)
            *scale = double(font.pixelSize()) / asked;
    }

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(layout.color);
    const QRectF box(centre.x() - width * 4, centre.y() - height * 4, width * 8, height * 8);
    QRectF drawn;
    painter.drawText(box, Qt::AlignCenter, layout.text, &drawn);
    // Text from row 540 to row 648 of 1080 starts at 1 - 0.6 = 0.4 in y-up terms.
    if (bounds)
        *bounds = QRectF(drawn.x() / width, 1.0 - drawn.bottom() / height, drawn.width() / width, drawn.height() / height);
    return picture;
}

} // namespace mv
