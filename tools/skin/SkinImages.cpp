/*
 * Renders each catalogue entry twice through a SkinRenderer, once at thumbnail size and once at
 * icon size, and writes both as files named after the entry. The run makes its folders first, then
 * the entry pictures, then two icons painted by hand, then the numbered sample photos. Writing
 * goes through one save helper, and an error is returned at once, so files written before it stay
 * on disk.
 */
#include "SkinImages.h"

#include "SamplePhotos.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// A small rounded picture for the icon of a composition.
QImage rounded(const QImage& frame)
{
    // A new QImage holds undefined pixels, so it is cleared first; the corners outside the clip
    // then stay transparent, which needs a format with alpha.
    QImage icon(frame.size(), QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(icon.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    painter.setClipPath(outline);
    painter.drawImage(0, 0, frame);
    return icon;
}

// The callback gets the painter with the border pen and the gradient brush still set, so it has to
// choose its own before drawing shapes.
QImage badge(QSize size, const std::function<void(QPainter&, QRectF)>& draw)
{
    QImage icon(size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in from each edge, a one pixel pen covers whole pixels: on a 64 x 36 icon the
    // box runs from 0.5 to 63.5 across, and its stroke from 0 to 64.
    const QRectF box = QRectF(icon.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, QColor(70, 76, 92));
    fill.setColorAt(1, QColor(34, 37, 46));
    painter.setPen(QPen(QColor(120, 128, 150), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 5, 5);
    draw(painter, box);
    return icon;
}

} // namespace

SkinImages::SkinImages(const SkinCatalogue& catalogue, SkinRenderer& renderer)
    : catalogue_(catalogue)
    , renderer_(renderer)
{
}

mv::Result<bool> SkinImages::save(const QImage& image, const QString& path, const char* format)
{
    // JPEG has no alpha channel, so the picture becomes plain RGB first. The quality is 90 for
    // JPEG, while -1 leaves the default of the other format.
    const QImage out = qstrcmp(format, "JPG") == 0 ? image.convertToFormat(QImage::Format_RGB32) : image;
    if (!out.save(path, format, qstrcmp(format, "JPG") == 0 ? 90 : -1))
        return mv::fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

mv::Result<bool> SkinImages::writeAll(const QString& folder)
{
    // mkpath makes the missing parents too, so this one call also creates the folder itself, and
    // it succeeds when both already exist.
    if (!QDir().mkpath(folder + QStringLiteral("/Preview")))
        return mv::fail(QStringLiteral("cannot make %1/Preview").arg(folder));
    for (const SkinEntry& entry : catalogue_.entries()) {
        auto thumbnail = renderer_.renderSample(entry, kThumbnailSize, 0.5);
        if (!thumbnail)
            return mv::fail(QStringLiteral("%1: %2").arg(entry.name, thumbnail.error()));
        if (auto saved = save(thumbnail.value(), folder + QLatin1Char('/') + entry.name + QStringLiteral(".jpg"), "JPG"); !saved)
            return saved;
        // The icon is rendered again at its own size, not scaled down from the thumbnail; the
        // composition's renderer and the sample photos are kept from the first pass.
        auto icon = renderer_.renderSample(entry, kIconSize, 0.5);
        if (!icon)
            return mv::fail(QStringLiteral("%1: %2").arg(entry.name, icon.error()));
        if (auto saved = save(rounded(icon.value()), folder + QLatin1Char('/') + entry.name + QStringLiteral(".png"), "PNG"); !saved)
            return saved;
    }
    if (auto saved = save(motionIcon(), folder + QStringLiteral("/Motion.png"), "PNG"); !saved)
        return saved;
    if (auto saved = save(subtitleIcon(), folder + QStringLiteral("/Subtitle.png"), "PNG"); !saved)
        return saved;
    // Photo indices start at 0 but file names at 1, so photo 0 becomes Sample1.png.
    for (int i = 0; i < SamplePhotos::kCount; ++i) {
        const QString path = folder + QStringLiteral("/Preview/Sample%1.png").arg(i + 1);
        if (auto saved = save(SamplePhotos::photo(i, kPreviewSize), path, "PNG"); !saved)
            return saved;
    }
    return true;
}

QImage SkinImages::motionIcon()
{
    // A frame with a diagonal arrow: a photo in motion.
    return badge(kIconSize, [](QPainter& painter, QRectF box) {
        // For a 64 x 36 icon the box is 63 x 35, which leaves a frame of about 40 x 21 in the
        // middle.
        const QRectF frame = box.adjusted(box.width() * 0.18, box.height() * 0.2, -box.width() * 0.18, -box.height() * 0.2);
        painter.setPen(QPen(QColor(230, 232, 240), 1.6));
        // Without this the rectangle would be filled with the badge's gradient.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame);
        painter.setPen(QPen(QColor(250, 170, 60), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // y grows downwards, so the arrow starts near the bottom left and points to the top right.
        const QPointF from(frame.left() + frame.width() * 0.25, frame.bottom() - frame.height() * 0.25);
        const QPointF to(frame.right() - frame.width() * 0.2, frame.top() + frame.height() * 0.25);
        painter.drawLine(from, to);
        // The head is two strokes of 6 pixels from the tip, one to the left and one down; unlike
        // the frame, they don't scale with the box.
        painter.drawPolyline(QPolygonF {to + QPointF(-6, 0), to, to + QPointF(0, 6)});
    });
}

QImage SkinImages::subtitleIcon()
{
    // A large "T" over a line of text.
    return badge(kIconSize, [](QPainter& painter, QRectF box) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(int(box.height() * 0.62));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(240, 240, 245));
        // Raising only the top edge moves the centre by half as much: 4.2 pixels of extra height
        // lift the letter by about 2.1, making room for the line below.
        painter.drawText(box.adjusted(0, -box.height() * 0.12, 0, 0), Qt::AlignCenter, QStringLiteral("T"));
        painter.setPen(QPen(QColor(250, 170, 60), 2.0, Qt::SolidLine, Qt::RoundCap));
        const double y = box.bottom() - box.height() * 0.18;
        painter.drawLine(QPointF(box.left() + box.width() * 0.3, y), QPointF(box.right() - box.width() * 0.3, y));
    });
}
