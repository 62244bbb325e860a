#include "GFPhotoReader.h"

#include <LocalFile.h>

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
#include <jerror.h>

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
    bool damaged = false; // the data ended early: the rest of the picture is grey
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

// Warnings about data the decoder recovered from are not printed; data that ends before the
// picture does is remembered.
void noteWarning(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)
        static_cast<JpegDecoding*>(info->client_data)->damaged = true;
    ++info->err->num_warnings;
}

// A file's bytes as a regular local file, within the size a photo may have.
QByteArray photoBytes(const QString& path, QString* error)
{
    auto file = codara::openLocalFile(path);
    if (!file) {
        *error = file.error();
        return {};
    }
    if (file.value()->size() > kMaxFileBytes) {
        *error = QStringLiteral("The photo file is too large");
        return {};
    }
    QByteArray data = file.value()->readAll();
    if (data.isEmpty())
        *error = QStringLiteral("The photo file is empty");
    return data;
}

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
    auto file = codara::openLocalFile(path_);
    if (!file) {
        error_ = file.error();
        return;
    }
    // The content tells the format; a format that only its name tells comes second.
    QSize size;
    for (const QByteArray& format : { QByteArray(), codara::imageFormatHint(path_) }) {
        file.value()->seek(0);
        QImageReader reader(file.value().get(), format);
        size = reader.size();
        if (!size.isValid()) {
            if (error_.isEmpty())
                error_ = reader.errorString();
            continue;
        }
        error_.clear();
        format_ = reader.format();
        transformation_ = static_cast<int>(reader.transformation());
        break;
    }
    if (!size.isValid())
        return;
    // A header that claims more than can be read is no photo: every read of it would fail.
    if (static_cast<qint64>(size.width()) * size.height() > kMaxSourcePixels) {
        error_ = QStringLiteral("The photo is too large");
        return;
    }
    jpeg_ = format_ == "jpeg";
    storedSize_ = size;
    if (transformation_ & QImageIOHandler::TransformationRotate90)
        size.transpose();
    size_ = size;
}

QTransform GFPhotoReader::shownFromStored(QSize stored, int transformation)
{
    // The order of oriented(): mirrored, flipped, then turned a quarter clockwise.
    const double w = stored.width();
    const double h = stored.height();
    QTransform transform;
    if (transformation & QImageIOHandler::TransformationMirror)
        transform *= QTransform(-1, 0, 0, 1, w, 0);
    if (transformation & QImageIOHandler::TransformationFlip)
        transform *= QTransform(1, 0, 0, -1, 0, h);
    if (transformation & QImageIOHandler::TransformationRotate90)
        transform *= QTransform(0, 1, -1, 0, h, 0);
    return transform;
}

int GFPhotoReader::eighthsFor(double scale)
{
    if (!std::isfinite(scale) || scale >= 1.0)
        return 8;
    // A hair below a whole eighth still needs that eighth, not the next one.
    return std::clamp(static_cast<int>(std::ceil(scale * 8.0 - 1e-9)), 1, 8);
}

QImage GFPhotoReader::read(double scale, const QRect& part) const
{
    if (size_.isEmpty())
        return {};
    error_.clear();
    const QRect whole(QPoint(0, 0), storedSize_);
    QRect stored = whole;
    if (!part.isEmpty()) {
        const QTransform back = shownFromStored(storedSize_, transformation_).inverted();
        stored = back.mapRect(QRectF(part)).toAlignedRect() & whole;
        if (stored.isEmpty()) {
            error_ = QStringLiteral("The part asked for lies outside the photo");
            return {};
        }
    }
    if (jpeg_) {
        QImage picture = readJpeg(eighthsFor(scale), stored);
        if (!picture.isNull())
            return oriented(std::move(picture), transformation_);
        if (!error_.isEmpty()) // a CMYK photo leaves no error and is read by Qt
            return {};
    }
    QImage picture = readOther(scale, stored);
    return picture.isNull() ? picture : oriented(std::move(picture), transformation_);
}

QImage GFPhotoReader::readOther(double scale, const QRect& storedPart) const
{
    auto file = codara::openLocalFile(path_);
    if (!file) {
        error_ = file.error();
        return {};
    }
    QImageReader reader(file.value().get(), format_);
    // The reader's own limit is the size of the whole picture; a photo the program takes may
    // need more, up to the pixels it accepts.
    reader.setAllocationLimit(static_cast<int>(kMaxSourcePixels * 4 / (1024 * 1024) + 1));
    if (storedPart != QRect(QPoint(0, 0), storedSize_))
        reader.setClipRect(storedPart);
    if (std::isfinite(scale) && scale > 0 && scale < 1) {
        const QSize scaled(std::max(1, static_cast<int>(std::ceil(storedPart.width() * scale))),
            std::max(1, static_cast<int>(std::ceil(storedPart.height() * scale))));
        reader.setScaledSize(scaled);
    }
    QImage picture = reader.read();
    if (picture.isNull())
        error_ = reader.errorString();
    return picture;
}

QImage GFPhotoReader::readJpeg(int eighths, const QRect& storedPart) const
{
    const QByteArray data = photoBytes(path_, &error_);
    if (data.isEmpty())
        return {};
    const auto decoding = std::make_unique<JpegDecoding>();
    JpegDecoding& d = *decoding;
    d.info.err = jpeg_std_error(&d.errors);
    d.errors.error_exit = stopDecoding;
    d.errors.emit_message = noteWarning;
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
    // The part in the pixels of the decoded size.
    const auto scaledDown = [eighths](int pixels) { return static_cast<JDIMENSION>(pixels * eighths / 8); };
    const auto scaledUp = [eighths](int pixels) { return static_cast<JDIMENSION>((pixels * eighths + 7) / 8); };
    const JDIMENSION left = scaledDown(storedPart.left());
    const JDIMENSION top = scaledDown(storedPart.top());
    const JDIMENSION right = std::min(d.info.output_width, std::max(left + 1, scaledUp(storedPart.left() + storedPart.width())));
    const JDIMENSION bottom = std::min(d.info.output_height, std::max(top + 1, scaledUp(storedPart.top() + storedPart.height())));
    if (left >= right || top >= bottom) {
        error_ = QStringLiteral("The part asked for lies outside the photo");
        return {};
    }
    const qint64 bytes = static_cast<qint64>(right - left) * (bottom - top) * 4;
    if (bytes > kMaxPictureBytes) {
        error_ = QStringLiteral("The photo is too large");
        return {};
    }
    jpeg_start_decompress(&d.info);
    // Only the columns of the part are decoded (from the block boundary before it) ...
    JDIMENSION firstColumn = left;
    JDIMENSION columns = right - left;
    if (columns < d.info.output_width)
        jpeg_crop_scanline(&d.info, &firstColumn, &columns);
    d.picture = QImage(static_cast<int>(columns), static_cast<int>(bottom - top), QImage::Format_RGB32);
    if (d.picture.isNull()) {
        error_ = QStringLiteral("Out of memory");
        return {};
    }
    // ... and only its rows.
    if (top > 0)
        jpeg_skip_scanlines(&d.info, top);
    while (d.info.output_scanline < bottom) {
        JSAMPROW row = d.picture.scanLine(static_cast<int>(d.info.output_scanline - top));
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1)
            break;
    }
    if (d.info.output_scanline == d.info.output_height)
        jpeg_finish_decompress(&d.info);
    if (d.damaged)
        error_ = QStringLiteral("The photo file is damaged: its picture data ends early");
    if (firstColumn == left && columns == right - left)
        return std::move(d.picture);
    return d.picture.copy(static_cast<int>(left - firstColumn), 0, static_cast<int>(right - left), d.picture.height());
}
