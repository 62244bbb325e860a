#pragma once
// Reads a photo file at a reduced size when the picture asked for is smaller than the photo. A
// JPEG is decoded at the smallest of libjpeg's eighths (1/8 .. 8/8) that still covers the size
// asked for, which decodes a camera photo in a fraction of the time and memory of its full size;
// other formats are read whole. The camera's orientation is applied in both cases.

#include <QImage>
#include <QSize>
#include <QString>

class GFPhotoReader {
public:
    explicit GFPhotoReader(QString path);

    // The photo's size as shown (turned by its orientation); empty when unreadable. Reads only
    // the header.
    QSize size() const { return size_; }

    // The photo, at least `scale` (0 < scale <= 1) of its size in both directions; a null image
    // when it cannot be read. The picture is opaque (QImage::Format_RGB32) or as the file keeps it.
    QImage read(double scale) const;

    // The eighths of the full size that libjpeg decodes to cover `scale` of it (1 .. 8).
    static int eighthsFor(double scale);

    QString errorString() const { return error_; }

private:
    QImage readJpeg(int eighths) const;
    QImage readOther() const;

    QString path_;
    QSize size_;
    bool jpeg_ = false;
    int transformation_ = 0; // QImageIOHandler::Transformations
    mutable QString error_;
};
