/*
 * Turns a picture file or an image in memory into a thumbnail for a given box. Both entry points
 * take their target size from readSize and hand the scaled picture to finish, which cuts the
 * square and rounds the corners. A file is scaled by the reader where its size is known in
 * advance, and after decoding otherwise. Failure is reported as a null image throughout.
 */
#include "BrowserThumbnail.h"

#include "RoundedRect.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace BrowserThumbnail {

QRect centredSquare(QSize picture)
{
    const int side = std::min(picture.width(), picture.height());
    // The halves are whole numbers, so an odd excess leaves the extra pixel right or below: 101 x
    // 50 gives a square of 50 at x 25, with 26 left over.
    return {(picture.width() - side) / 2, (picture.height() - side) / 2, side, side};
}

double cornerRadius(QSize shown)
{
    // Dividing by a floating-point number keeps the fraction: 100 x 60 gives 3.75.
    return std::min(shown.width(), shown.height()) / 16.0;
}

QSize readSize(QSize picture, QSize box, int type)
{
    // The returned default size is invalid, which is what both callers test for. An unknown
    // picture size also ends here.
    if (picture.isEmpty() || box.isEmpty())
        return {};
    double scale = 1.0;
    // For 4000 x 3000 in a box of 200 x 200, the whole picture scales by 0.05 to 200 x 150, while
    // the square scales by 200 / 3000 to 267 x 200.
    if (type == kWholePicture) {
        scale = std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    } else {
        const int side = std::min(picture.width(), picture.height());
        scale = double(std::min(box.width(), box.height())) / side;
    }
    scale = std::min(scale, 1.0);
    // A very long picture could round to nothing: 5000 x 10 scaled by 0.02 would be 0 high, so
    // each side is kept at 1 or more.
    return {std::max(1, int(std::lround(picture.width() * scale))),
            std::max(1, int(std::lround(picture.height() * scale)))};
}

namespace {

QImage rounded(const QImage& image)
{
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners outside the clip are never drawn over.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    const auto radius = static_cast<float>(cornerRadius(image.size()));
    addRoundedRectToPath(clip, QRectF(QPointF(0, 0), QSizeF(image.size())), radius, radius);
    painter.setClipPath(clip);
    painter.drawImage(QPointF(0, 0), image);
    painter.end();
    return out;
}

QImage finish(QImage picture, int type, bool roundCorners)
{
    if (picture.isNull())
        return {};
    // The cut comes before the rounding, because the radius and the corners must be those of the
    // final square.
    if (type != kWholePicture)
        picture = picture.copy(centredSquare(picture.size()));
    if (roundCorners)
        picture = rounded(picture);
    return picture;
}

} // namespace

QImage read(const QString& path, QSize box, int type, bool roundCorners)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize picture = reader.size();
    // The reader reports the stored size, so a quarter turn swaps the sides: 4000 x 3000 is then
    // fitted as 3000 x 4000.
    if (picture.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        picture.transpose();
    const QSize wanted = readSize(picture, box, type);
    if (wanted.isValid()) {
        // The reader scales the picture before turning it, so it wants the stored orientation.
        QSize stored = wanted;
        if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
            stored.transpose();
        reader.setScaledSize(stored);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (!wanted.isValid()) {
        // A format that does not tell its size before reading.
        const QSize fitted = readSize(image.size(), box, type);
        if (fitted.isValid() && fitted != image.size())
            image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return finish(image, type, roundCorners);
}

QImage fromImage(const QImage& picture, QSize box, int type, bool roundCorners)
{
    const QSize fitted = readSize(picture.size(), box, type);
    if (!fitted.isValid())
        return {};
    // When the size already matches, the picture is used as it is and no resampling takes place.
    QImage image = fitted == picture.size() ? picture
                                            : picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return finish(image, type, roundCorners);
}

} // namespace BrowserThumbnail
