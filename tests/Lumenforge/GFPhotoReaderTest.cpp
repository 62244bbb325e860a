// Photos read at the size a picture needs: JPEG decoded at eighths of its size, the camera's
// orientation, other formats read whole, and broken or oversized files refused.
#include "StoryboardFixture.h"

#include <GFImage.h>
#include <GFPhotoReader.h>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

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

TEST_F(GFPhotoReaderTest, OtherFormatsAreReadWhole)
{
    const QString path = folder.filePath(QStringLiteral("photo.png"));
    quarterPhoto({ 160, 120 }).save(path);
    EXPECT_EQ(GFPhotoReader(path).read(0.25).size(), QSize(160, 120));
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
