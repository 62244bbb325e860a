#pragma once
// The image browser's picture of an item: read at the size it is shown (a JPEG decodes at a
// reduced scale, never whole), as the centred square of the photo or the whole photo, with
// rounded corners on request. Pure rules and a reader that any thread may call.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace BrowserThumbnail {

// Thumbnail type 1 shows the whole picture; any other value its centred square.
inline constexpr int kWholePicture = 1;

// The centred square of a picture: side the smaller dimension, the excess split equally.
QRect centredSquare(QSize picture);
// The corner radius of a shown picture: the smaller of its whole-number sides / 16.
double cornerRadius(QSize shown);
// The size a picture is read at to fill `box`: the whole picture fitted in it (type 1), or the
// picture scaled so that its centred square fits it. Never larger than the picture.
QSize readSize(QSize picture, QSize box, int type);

// The picture of `path` for a box of `box` points; the null image when it cannot be read.
QImage read(const QString& path, QSize box, int type, bool roundCorners);
// The same from a picture already in memory (the square cut, corners rounded).
QImage fromImage(const QImage& picture, QSize box, int type, bool roundCorners);

} // namespace BrowserThumbnail
