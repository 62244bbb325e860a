#include "GFPhotoReader.h"

#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "libjpeg writes BGRA bytes, QImage keeps 32-bit pixels in memory order");

namespace {

// Files and pictures beyond these are refused rather than read: no camera makes them, and a
// hostile file must not take the machine's memory.
constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;
constexpr qint64 kMaxSourcePixels = 200LL * 1000 * 1000;
constexpr qint64 kMaxPictureBytes = 256LL * 1024 * 1024;

// One decoding. libjpeg reports a fatal error by calling error_exit, which must not return: it
// jumps back to the decoding function. Everything that must be released lives here, on the heap,
// so that the jump skips no destructor.
struct JpegDecoding {
    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    std::jmp_buf failed {};
    char message[JMSG_LENGTH_MAX] = {};
    bool created = false;
    QImage picture;

    JpegDecoding() = default;
    JpegDecoding(const JpegDecoding&) = delete;
    JpegDecoding& operator=(const JpegDecoding&) = delete;
    ~JpegDecoding()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

[[noreturn]] void stopDecoding(j_common_ptr info)
{
    auto* decoding = static_cast<JpegDecoding*>(info->client_data);
    (*info->err->format_message)(info, decoding->message);
    std::longjmp(decoding->failed, 1);
}

// Warnings about data the decoder recovered from are not printed.
void keepQuiet(j_common_ptr) { }

QImage oriented(QImage picture, int transformation)
{
    using T = QImageIOHandler::Transformation;
    if (transformation == QImageIOHandler::TransformationNone)
        return picture;
    if (transformation == QImageIOHandler::TransformationRotate270)
        return picture.transformed(QTransform().rotate(270));
    picture = picture.mirrored(transformation & T::TransformationMirror, transformation & T::TransformationFlip);
    if (transformation & T::TransformationRotate90)
        picture = picture.transformed(QTransform().rotate(90));
    return picture;
}

} // namespace

GFPhotoReader::GFPhotoReader(QString path)
    : path_(std::move(path))
{
    QImageReader reader(path_);
    QSize size = reader.size();
    if (!size.isValid()) {
        error_ = reader.errorString();
        return;
    }
    jpeg_ = reader.format() == "jpeg";
    transformation_ = static_cast<int>(reader.transformation());
    if (transformation_ & QImageIOHandler::TransformationRotate90)
        size.transpose();
    size_ = size;
}

int GFPhotoReader::eighthsFor(double scale)
{
    if (!std::isfinite(scale) || scale >= 1.0)
        return 8;
    // A hair below a whole eighth still needs that eighth, not the next one.
    return std::clamp(static_cast<int>(std::ceil(scale * 8.0 - 1e-9)), 1, 8);
}

QImage GFPhotoReader::read(double scale) const
{
    if (size_.isEmpty())
        return {};
    if (jpeg_) {
        QImage picture = readJpeg(eighthsFor(scale));
        if (!picture.isNull())
            return oriented(std::move(picture), transformation_);
    }
    return readOther();
}

QImage GFPhotoReader::readOther() const
{
    QImageReader reader(path_);
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull())
        error_ = reader.errorString();
    return picture;
}

QImage GFPhotoReader::readJpeg(int eighths) const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return {};
    const QByteArray data = file.readAll();
    const auto decoding = std::make_unique<JpegDecoding>();
    JpegDecoding& d = *decoding;
    d.info.err = jpeg_std_error(&d.errors);
    d.errors.error_exit = stopDecoding;
    d.errors.output_message = keepQuiet;
    d.info.client_data = &d;
    if (setjmp(d.failed)) {
        error_ = QString::fromLatin1(d.message);
        return {};
    }
    jpeg_create_decompress(&d.info);
    d.created = true;
    jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(data.constData()),
        static_cast<unsigned long>(data.size()));
    jpeg_read_header(&d.info, TRUE);
    // CMYK photos are left to Qt's reader, which converts them.
    if (d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK)
        return {};
    if (static_cast<qint64>(d.info.image_width) * d.info.image_height > kMaxSourcePixels) {
        error_ = QStringLiteral("The photo is too large");
        return {};
    }
    d.info.scale_num = static_cast<unsigned>(eighths);
    d.info.scale_denom = 8;
    d.info.out_color_space = JCS_EXT_BGRA; // QImage's 32-bit pixels in memory on little-endian machines
    jpeg_calc_output_dimensions(&d.info);
    const qint64 bytes = static_cast<qint64>(d.info.output_width) * d.info.output_height * 4;
    if (bytes > kMaxPictureBytes) {
        error_ = QStringLiteral("The photo is too large");
        return {};
    }
    d.picture = QImage(static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height),
        QImage::Format_RGB32);
    if (d.picture.isNull()) {
        error_ = QStringLiteral("Out of memory");
        return {};
    }
    jpeg_start_decompress(&d.info);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = d.picture.scanLine(static_cast<int>(d.info.output_scanline));
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    return std::move(d.picture);
}
