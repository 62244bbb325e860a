#pragma once
// Reads a photo file at a reduced size when the picture asked for is smaller than the photo, and
// only the part of it a crop needs. A JPEG is decoded at the smallest of libjpeg's eighths
// (1/8 .. 8/8) that still covers the size asked for, and only the rows and columns of the part,
// which reads a camera photo in a fraction of the time and memory of its full size; other formats
// are read through Qt's image reader with a clip rectangle and a scaled size. The camera's
// orientation is applied in both cases. Only a regular local file is read.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTransform>

class GFPhotoReader {
public:
    explicit GFPhotoReader(QString path);

    // The photo's size as shown (turned by its orientation); empty when unreadable or larger than
    // can be read (errorString() tells why). Reads only the header.
    QSize size() const { return size_; }

    // The photo, or the part of it in `part` (pixels of the photo as shown, top row first; an
    // empty rectangle: all of it), at least `scale` (0 < scale <= 1) of its size in both
    // directions; a null image when it cannot be read. The picture is opaque
    // (QImage::Format_RGB32) or as the file keeps it.
    QImage read(double scale, const QRect& part = {}) const;

    // The eighths of the full size that libjpeg decodes to cover `scale` of it (1 .. 8).
    static int eighthsFor(double scale);
    // Where pixels of the stored picture (of `stored` size) are shown once turned by the camera's
    // orientation (QImageIOHandler::Transformations).
    static QTransform shownFromStored(QSize stored, int transformation);

    // Why the last read gave no picture, or what is damaged in the picture it gave (a file that
    // ends early); empty after a read without trouble.
    QString errorString() const { return error_; }

private:
    QImage readJpeg(int eighths, const QRect& storedPart) const;
    QImage readOther(double scale, const QRect& storedPart) const;

    QString path_;
    QSize size_;
    QSize storedSize_;
    QByteArray format_; // as the image reader names it
    bool jpeg_ = false;
    int transformation_ = 0; // QImageIOHandler::Transformations
    mutable QString error_;
};
