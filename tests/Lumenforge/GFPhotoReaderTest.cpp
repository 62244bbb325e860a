// Photos read at the size a picture needs and only the part a crop needs: JPEG decoded at
// eighths of its size, the camera's orientation, every format Qt's plug-ins read, and broken,
// oversized or non-regular files refused with the reason.
#include "StoryboardFixture.h"

#include <GFImage.h>
#include <GFPhotoReader.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include <jpeglib.h>
#include <sys/stat.h>

using storyboard::quarterPhoto;

namespace {

QByteArray jpegOf(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return data;
}

// The JPEG with an Exif block that gives the camera's orientation (1 .. 8) put after its start.
QByteArray withOrientation(const QByteArray& jpeg, char orientation)
{
    QByteArray exif("\xFF\xE1\x00\x22" // the segment and its length
                    "Exif\x00\x00"
                    "II\x2A\x00\x08\x00\x00\x00" // little-endian, first directory at 8
                    "\x01\x00" // one entry
                    "\x12\x01\x03\x00\x01\x00\x00\x00", // orientation, one short
        28);
    exif += orientation;
    exif += QByteArray(3 + 4, '\0'); // the rest of the value, no next directory
    return jpeg.left(2) + exif + jpeg.mid(2);
}

class GFPhotoReaderTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& data)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }
    static bool near(QColor a, QColor b) { return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40; }
    QTemporaryDir folder;
};

} // namespace

TEST(GFPhotoReaderScale, EighthsCoverTheScaleAskedFor)
{
    const std::pair<double, int> cases[] = { { 1.0, 8 }, { 2.0, 8 }, { 0.5, 4 }, { 0.51, 5 }, { 0.375, 3 },
        { 0.125, 1 }, { 0.01, 1 }, { 0.0, 1 }, { std::numeric_limits<double>::quiet_NaN(), 8 } };
    for (const auto& [scale, eighths] : cases)
        EXPECT_EQ(GFPhotoReader::eighthsFor(scale), eighths) << scale;
}

TEST_F(GFPhotoReaderTest, JpegIsDecodedAtTheEighthThatCoversTheScale)
{
    const GFPhotoReader reader(write(QStringLiteral("photo.jpg"), jpegOf(quarterPhoto({ 800, 600 }))));
    EXPECT_EQ(reader.size(), QSize(800, 600));
    const QImage photo = reader.read(0.3);
    ASSERT_EQ(photo.size(), QSize(300, 225));
    EXPECT_TRUE(near(photo.pixelColor(30, 30), Qt::blue));
    EXPECT_TRUE(near(photo.pixelColor(270, 200), Qt::green));
    EXPECT_EQ(photo.pixelColor(270, 200).alpha(), 255);
    EXPECT_EQ(reader.read(1.0).size(), QSize(800, 600));
}

TEST_F(GFPhotoReaderTest, CameraOrientationTurnsThePhoto)
{
    // 6: the camera was turned a quarter clockwise; the blue top-left corner ends at the top right.
    const GFPhotoReader reader(
        write(QStringLiteral("turned.jpg"), withOrientation(jpegOf(quarterPhoto({ 400, 200 })), 6)));
    EXPECT_EQ(reader.size(), QSize(200, 400));
    const QImage photo = reader.read(0.5);
    ASSERT_EQ(photo.size(), QSize(100, 200));
    EXPECT_TRUE(near(photo.pixelColor(90, 10), Qt::blue));
    EXPECT_TRUE(near(photo.pixelColor(10, 10), Qt::red));
}

TEST_F(GFPhotoReaderTest, OtherFormatsAreReadAtTheScaleAskedFor)
{
    const QString path = folder.filePath(QStringLiteral("photo.png"));
    quarterPhoto({ 160, 120 }).save(path);
    EXPECT_EQ(GFPhotoReader(path).read(0.25).size(), QSize(40, 30));
    EXPECT_EQ(GFPhotoReader(path).read(1.0).size(), QSize(160, 120));
}

// Every format the image plug-ins can write is read back, whole and in part.
TEST_F(GFPhotoReaderTest, EveryWritableFormatIsRead)
{
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    EXPECT_TRUE(formats.contains("webp"));
    EXPECT_TRUE(formats.contains("tiff"));
    for (const QByteArray& format : formats) {
        SCOPED_TRACE(format.toStdString());
        const QString path = folder.filePath(QStringLiteral("photo.%1").arg(QString::fromLatin1(format)));
        QImageWriter writer(path, format);
        // Some formats take only some sizes (icons): what Qt cannot read back by the name is skipped.
        if (!writer.write(quarterPhoto({ 64, 48 })) || QImageReader(path).size() != QSize(64, 48))
            continue;
        const GFPhotoReader reader(path);
        EXPECT_EQ(reader.size(), QSize(64, 48));
        EXPECT_EQ(reader.read(1.0).size(), QSize(64, 48)) << reader.errorString().toStdString();
        EXPECT_EQ(reader.read(1.0, QRect(32, 24, 32, 24)).size(), QSize(32, 24));
    }
    // A name that does not match the content is no obstacle.
    const GFPhotoReader misnamed(write(QStringLiteral("jpeg.png"), jpegOf(quarterPhoto({ 64, 48 }))));
    EXPECT_EQ(misnamed.read(1.0).size(), QSize(64, 48));
}

TEST_F(GFPhotoReaderTest, APartIsReadAsItIsShownWhateverTheOrientation)
{
    const QByteArray photo = jpegOf(quarterPhoto({ 400, 240 }));
    // Orientations: none, half a turn, a quarter clockwise, a quarter counter-clockwise.
    for (const char orientation : { 1, 3, 6, 8 }) {
        SCOPED_TRACE(int(orientation));
        const GFPhotoReader reader(write(QStringLiteral("o%1.jpg").arg(int(orientation)), withOrientation(photo, orientation)));
        const QImage whole = reader.read(1.0);
        const QSize shown = reader.size();
        ASSERT_EQ(whole.size(), shown);
        const QRect parts[] = { QRect(0, 0, shown.width() / 4, shown.height() / 3),
            QRect(shown.width() / 3, shown.height() / 5, shown.width() / 2, shown.height() / 2),
            QRect(shown.width() - 37, shown.height() - 29, 37, 29) };
        for (const QRect& part : parts) {
            const QImage read = reader.read(1.0, part);
            ASSERT_EQ(read.size(), part.size());
            for (const QPoint at : { QPoint(2, 2), QPoint(part.width() - 3, 2), QPoint(2, part.height() - 3),
                     QPoint(part.width() - 3, part.height() - 3) })
                EXPECT_TRUE(near(read.pixelColor(at), whole.pixelColor(part.topLeft() + at)));
            // At half the size, the part comes at half its size or a little more.
            const QImage half = reader.read(0.5, part);
            EXPECT_GE(half.width(), part.width() / 2);
            EXPECT_LE(half.width(), part.width() / 2 + 8);
        }
    }
}

TEST_F(GFPhotoReaderTest, ErrorsSayWhatWentWrongAndLastUntilTheNextRead)
{
    const QByteArray photo = jpegOf(quarterPhoto({ 1200, 800 }));
    const GFPhotoReader truncated(write(QStringLiteral("truncated.jpg"), photo.left(photo.size() / 5)));
    ASSERT_EQ(truncated.size(), QSize(1200, 800));
    EXPECT_FALSE(truncated.read(1.0).isNull()) << "what the file holds is shown";
    EXPECT_FALSE(truncated.errorString().isEmpty()) << "and the damage is reported";

    const GFPhotoReader reader(write(QStringLiteral("photo.jpg"), photo));
    EXPECT_TRUE(reader.read(1.0, QRect(5000, 5000, 10, 10)).isNull());
    EXPECT_FALSE(reader.errorString().isEmpty());
    EXPECT_FALSE(reader.read(0.5).isNull());
    EXPECT_TRUE(reader.errorString().isEmpty());
}

TEST_F(GFPhotoReaderTest, OnlyRegularFilesOfTheDiskAreRead)
{
    const QString fifo = folder.filePath(QStringLiteral("x.jpg"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const GFPhotoReader pipe(fifo);
    EXPECT_FALSE(pipe.size().isValid());
    EXPECT_TRUE(pipe.read(1.0).isNull());
    EXPECT_EQ(pipe.errorString(), QStringLiteral("not a regular file"));

    // A relative path that starts with a colon names a file of the folder, not a Qt resource.
    {
        QFile file(folder.path() + QStringLiteral("/:photo.jpg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpegOf(quarterPhoto({ 64, 48 })));
    }
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const GFPhotoReader colon(QStringLiteral(":photo.jpg"));
    QDir::setCurrent(previous);
    EXPECT_EQ(colon.size(), QSize(64, 48));
}

// A JPEG of about 96 megapixels written row by row, a quarter of each colour.
static void writeHugeJpeg(const QString& path, QSize size)
{
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_NE(out, nullptr);
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(size.width());
    info.image_height = static_cast<JDIMENSION>(size.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 50, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(size.width()) * 3);
    while (info.next_scanline < info.image_height) {
        const bool top = info.next_scanline < info.image_height / 2;
        for (int x = 0; x < size.width(); ++x) {
            const QColor colour = top ? (x < size.width() / 2 ? QColor(Qt::blue) : QColor(Qt::white))
                                      : (x < size.width() / 2 ? QColor(Qt::red) : QColor(Qt::green));
            row[size_t(x) * 3] = static_cast<unsigned char>(colour.red());
            row[size_t(x) * 3 + 1] = static_cast<unsigned char>(colour.green());
            row[size_t(x) * 3 + 2] = static_cast<unsigned char>(colour.blue());
        }
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
}

TEST_F(GFPhotoReaderTest, AnyCropOfAHugePhotoRenders)
{
    const QString path = folder.filePath(QStringLiteral("huge.jpg"));
    writeHugeJpeg(path, { 12000, 8000 });
    GFImage image;
    image.setPath(path);
    const QSize screen(1920, 1080);
    // y-up crops: a fifth around the middle, a fifth of the bottom-right (green) corner.
    const std::pair<QRectF, QColor> crops[] = { { QRectF(0.4, 0.4, 0.2, 0.2), QColor() },
        { QRectF(0.8, 0.0, 0.2, 0.2), QColor(Qt::green) }, { QRectF(0.0, 0.8, 0.2, 0.2), QColor(Qt::blue) } };
    for (const auto& [crop, colour] : crops) {
        const QImage picture = image.updateCropImage(screen, crop);
        ASSERT_EQ(picture.size(), screen);
        EXPECT_EQ(picture.pixelColor(960, 540).alpha(), 255) << "not the empty picture";
        if (colour.isValid()) {
            EXPECT_TRUE(near(picture.pixelColor(960, 540), colour));
        }
    }
}

TEST_F(GFPhotoReaderTest, BrokenAndOversizedFilesGiveNoPicture)
{
    QByteArray huge = jpegOf(quarterPhoto({ 64, 48 }));
    // The frame header (SOF0) with 60000 x 60000 pixels.
    const qsizetype frame = huge.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    huge[frame + 5] = char(0xEA);
    huge[frame + 6] = char(0x60);
    huge[frame + 7] = char(0xEA);
    huge[frame + 8] = char(0x60);
    QByteArray garbage = jpegOf(quarterPhoto({ 64, 48 }));
    for (qsizetype i = garbage.size() / 2; i < garbage.size() - 2; ++i)
        garbage[i] = char(0xFF);
    for (const auto& [name, data] : { std::pair { "huge.jpg", huge }, std::pair { "garbage.jpg", garbage },
             std::pair { "empty.jpg", QByteArray() }, std::pair { "text.jpg", QByteArray("not a photo") } }) {
        const GFPhotoReader reader(write(QString::fromLatin1(name), data));
        if (data == huge) {
            EXPECT_TRUE(reader.size().isEmpty()) << "a size that no read gives";
            EXPECT_FALSE(reader.errorString().isEmpty());
        }
        const QImage photo = reader.read(0.5);
        // A damaged scan may still come out as a picture with gaps; nothing may crash or grow.
        EXPECT_TRUE(photo.isNull() || photo.width() <= 64) << name;
    }
}

TEST_F(GFPhotoReaderTest, PreparedPhotosHaveTheSameSizesWhateverTheFormat)
{
    // A JPEG decoded at a reduced size gives the same prepared pictures as the whole photo.
    const QSize preview(64, 48);
    for (const char* format : { "png", "jpg" }) {
        SCOPED_TRACE(format);
        const QString path = folder.filePath(QStringLiteral("large.%1").arg(QLatin1String(format)));
        quarterPhoto({ 1000, 500 }).save(path);
        GFImage image;
        image.setPath(path);
        EXPECT_EQ(image.updateKenburnsImage(preview).size(), QSize(128, 64));
        EXPECT_EQ(image.updateCropImage(preview, {}).size(), QSize(64, 32));
        const QImage crop = image.updateCropImage(preview, QRectF(0.5, 0.5, 0.5, 0.5));
        ASSERT_EQ(crop.size(), preview);
        EXPECT_TRUE(near(crop.pixelColor(32, 24), Qt::white));
    }
}
