// Photos prepared for compositions: crops, fitting, unreadable files, and crop changes from the
// photo cell.
#include "StoryboardFixture.h"

#include <GFImage.h>
#include <GFRecentPicture.h>
#include <KDImage.h>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using storyboard::quarterPhoto;

namespace {

// The expected sizes in the tests below derive from this 4:3 size; doubled for motion photos it is
// 128 x 96.
const QSize kPreview(64, 48);

// Gives each test a temporary folder of its own. imageOf() writes to the same photo.png every
// time, so a second call within one test replaces the file behind the image made earlier.
class GFImageTest : public ::testing::Test {
protected:
    // PNG keeps the pixels exactly, which lets the tests compare colours for equality.
    GFImagePtr imageOf(QSize photoSize)
    {
        const QString path = folder.filePath(QStringLiteral("photo.png"));
        quarterPhoto(photoSize).save(path);
        auto image = std::make_shared<GFImage>();
        image->setPath(path);
        return image;
    }
    // x and y are fractions below 1 counted from the top-left corner, whereas crop rectangles
    // count y from the bottom.
    static QColor colourAt(const QImage& image, double x, double y)
    {
        return image.pixelColor(static_cast<int>(x * image.width()), static_cast<int>(y * image.height()));
    }
    QTemporaryDir folder;
};

TEST_F(GFImageTest, CropIsTakenFromTheLowerLeftAndStretchedToThePreview)
{
    const auto image = imageOf({ 200, 100 });
    // The lower-left quarter of a 200 x 100 photo is 100 x 50, twice as wide as high, so filling
    // 64 x 48 has to distort it. Red at all five points shows that no other quadrant leaks in.
    const QImage quarter = image->updateCropImage(kPreview, QRectF(0, 0, 0.5, 0.5));
    ASSERT_EQ(quarter.size(), kPreview) << "a crop of another shape is stretched to the preview size";
    for (const auto& [x, y] : { std::pair { 0.1, 0.1 }, { 0.9, 0.1 }, { 0.5, 0.5 }, { 0.1, 0.9 }, { 0.9, 0.9 } })
        EXPECT_EQ(colourAt(quarter, x, y), QColor(Qt::red)) << x << "," << y;

    // With y counted upwards, the range from 0.5 to 1 is the upper half, so this crop holds the
    // white quadrant.
    const QImage upperRight = image->updateCropImage(kPreview, QRectF(0.5, 0.5, 0.5, 0.5));
    EXPECT_EQ(colourAt(upperRight, 0.5, 0.5), QColor(Qt::white));
}

TEST_F(GFImageTest, WithoutCropOnlyAWiderPhotoIsFitted)
{
    struct Case {
        QSize photo;
        QRectF crop;
        QSize expected;
    };
    // Fitting 200 x 100 to a width of 64 gives a height of 100 * 64 / 200 = 32. The 40 x 300 photo
    // keeps its size although it is far taller than the preview: the width alone decides.
    const Case cases[] = {
        { { 200, 100 }, {}, { 64, 32 } }, // wider: fitted by width
        { { 200, 100 }, QRectF(0, 0, 0, 0.5), { 64, 32 } }, // zero width: no crop
        { { 40, 300 }, {}, { 40, 300 } }, // not wider than the preview: left as read, never enlarged
        { { 40, 30 }, {}, { 40, 30 } },
    };
    for (const auto& c : cases) {
        const QImage prepared = imageOf(c.photo)->updateCropImage(kPreview, c.crop);
        EXPECT_EQ(prepared.size(), c.expected) << c.photo.width() << "x" << c.photo.height();
    }
}

TEST_F(GFImageTest, MotionPhotoIsAtMostTwiceThePreview)
{
    // Twice the preview width is 128, so 400 x 100 shrinks to 128 x 32. 120 x 100 is narrower than
    // that and stays as it is, even though 100 is more than twice the preview height would allow.
    EXPECT_EQ(imageOf({ 400, 100 })->updateKenburnsImage(kPreview).size(), QSize(128, 32));
    EXPECT_EQ(imageOf({ 120, 100 })->updateKenburnsImage(kPreview).size(), QSize(120, 100));
}

TEST_F(GFImageTest, TransitionFitsTheMotionsPictureAndFollowsTheFileOnDisk)
{
    const auto image = imageOf({ 400, 100 });
    ASSERT_EQ(image->updateKenburnsImage(kPreview).size(), QSize(128, 32));
    const QImage transition = image->updateCropImage(kPreview, {});
    ASSERT_EQ(transition.size(), QSize(64, 16));
    // The points count y downwards, so the first two lie in the upper half of the photo.
    const struct {
        double x, y;
        QColor colour;
    } quadrants[] = { { 0.25, 0.25, Qt::blue }, { 0.75, 0.25, Qt::white }, { 0.25, 0.75, Qt::red },
        { 0.75, 0.75, Qt::green } };
    for (const auto& q : quadrants)
        EXPECT_EQ(colourAt(transition, q.x, q.y), q.colour) << q.x << "," << q.y;

    // Crops of a photo whose motion picture holds enough pixels for them are cut from it; a
    // tighter crop is read from the photo. Either way the crop fills the picture.
    const auto large = imageOf({ 800, 600 });
    ASSERT_EQ(large->updateKenburnsImage(kPreview).size(), QSize(128, 96));
    // The motion picture is 128 x 96, so a half crop holds 64 x 48 pixels, exactly the preview.
    // The 0.25 crop would hold 32 x 24, too few, and takes the other path.
    const struct {
        QRectF crop;
        QColor colour;
    } crops[] = { { QRectF(0.5, 0.5, 0.5, 0.5), Qt::white }, { QRectF(0, 0, 0.5, 0.5), Qt::red },
        { QRectF(0.6, 0.1, 0.25, 0.25), Qt::green } };
    for (const auto& c : crops) {
        const QImage picture = large->updateCropImage(kPreview, c.crop);
        ASSERT_EQ(picture.size(), kPreview);
        for (const auto& [x, y] : { std::pair { 0.1, 0.1 }, { 0.5, 0.5 }, { 0.9, 0.9 } })
            EXPECT_EQ(colourAt(picture, x, y), c.colour) << c.crop.x() << "," << c.crop.y() << " at " << x << "," << y;
    }

    // The photo changes on disk: the motion and the transition both show the new one.
    QImage replaced(400, 100, QImage::Format_RGB32);
    // Yellow is not one of the four quadrant colours, so it can come from the new file alone.
    replaced.fill(Qt::yellow);
    ASSERT_TRUE(replaced.save(image->path()));
    EXPECT_EQ(colourAt(image->updateCropImage(kPreview, {}), 0.25, 0.25), QColor(Qt::yellow));
    EXPECT_EQ(colourAt(image->updateKenburnsImage(kPreview), 0.75, 0.75), QColor(Qt::yellow));
}

TEST_F(GFImageTest, AStillOfANarrowerPhotoIsCutFromTheLoadedMotionsPicture)
{
    // Narrower than twice the preview: the motion's picture is the whole photo.
    const QString path = folder.filePath(QStringLiteral("narrow.bmp"));
    // A 24-bit BMP row of 120 pixels takes 360 bytes, a multiple of four, so rows have no padding
    // and the pixel data is the last 120 * 100 * 3 bytes of the file.
    ASSERT_TRUE(quarterPhoto({ 120, 100 }).save(path));
    auto image = std::make_shared<GFImage>();
    image->setPath(path);
    const QRectF crops[] = { {}, QRectF(0.5, 0.5, 0.5, 0.5), QRectF(0, 0, 0.5, 0.5) };
    // These pictures are made before the motion's picture is loaded and serve as the reference for
    // the cuts compared at the end.
    std::vector<QImage> read;
    for (const QRectF& crop : crops)
        read.push_back(image->updateCropImage(kPreview, crop));
    // The variable has to stay alive to the end of the test, as it stands for the loaded composer
    // that keeps the picture in use.
    const QImage motion = image->updateKenburnsImage(kPreview); // a loaded motion holds it
    ASSERT_EQ(motion.size(), QSize(120, 100));

    // The pixels on disk go white while the file keeps its length and change time: a picture
    // read from the file again would show them.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    {
        // The inner scope closes the file, and so flushes it, before the old times are put back; a
        // later write would move the change time again.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(file.size() - 120 * 100 * 3));
        file.write(QByteArray(120 * 100 * 3, '\xff'));
    }
    const struct timespec times[2] = { before.st_atim, before.st_mtim };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);

    // The file now holds white pixels, so colours equal to the reference must come from the
    // picture in memory.
    for (size_t k = 0; k < std::size(crops); ++k) {
        const QImage cut = image->updateCropImage(kPreview, crops[k]);
        // A photo read at a reduced scale may come out a pixel larger before it is fitted.
        EXPECT_LE(std::abs(cut.width() - read[k].width()), 1) << k;
        ASSERT_EQ(cut.height(), read[k].height()) << k;
        for (const auto& [x, y] : { std::pair { 0.1, 0.1 }, { 0.4, 0.6 }, { 0.9, 0.9 } })
            EXPECT_EQ(colourAt(cut, x, y), colourAt(read[k], x, y)) << k << " at " << x << "," << y;
    }
}

// A picture is found again only when path, file stamp and requested size all agree; changing one
// of them at a time must miss.
TEST(GFRecentPicture, KeepsThePictureOfOneFileStateAtOneSize)
{
    GFRecentPicture recent;
    const GFRecentPicture::FileStamp stamp { 1, 2, 3, 4 };
    // The size is a part of the key, not the size of the picture, which is 8 x 4 here.
    const QSize size(4, 2);
    QImage picture(8, 4, QImage::Format_RGBX8888);
    picture.fill(Qt::red);
    recent.keep(QStringLiteral("a.jpg"), stamp, size, picture);
    EXPECT_EQ(recent.find(QStringLiteral("a.jpg"), stamp, size), picture);
    // QImage shares its pixels between copies, so the local copy has to go before the test can
    // tell what the cache holds by itself.
    picture = QImage(); // the cache alone holds it

    const struct {
        const char* what;
        QString path;
        GFRecentPicture::FileStamp stamp;
        QSize size;
    } misses[] = {
        { "another file", QStringLiteral("b.jpg"), stamp, size },
        { "another inode", QStringLiteral("a.jpg"), { 1, 9, 3, 4 }, size },
        { "another length", QStringLiteral("a.jpg"), { 1, 2, 9, 4 }, size },
        { "another change time", QStringLiteral("a.jpg"), { 1, 2, 3, 9 }, size },
        { "another picture size", QStringLiteral("a.jpg"), stamp, QSize(8, 4) },
    };
    for (const auto& miss : misses)
        EXPECT_TRUE(recent.find(miss.path, miss.stamp, miss.size).isNull()) << miss.what;

    EXPECT_FALSE(recent.find(QStringLiteral("a.jpg"), stamp, size).isNull()) << "the picture kept last stays";
    QImage other(8, 4, QImage::Format_RGBX8888);
    other.fill(Qt::green);
    // Keeping b.jpg lets a.jpg go, because no copy of a.jpg exists outside the cache any more.
    recent.keep(QStringLiteral("b.jpg"), stamp, size, other);
    other = QImage();
    EXPECT_TRUE(recent.find(QStringLiteral("a.jpg"), stamp, size).isNull()) << "nobody else held it";
    recent.clear();
    EXPECT_TRUE(recent.find(QStringLiteral("b.jpg"), stamp, size).isNull());
    EXPECT_FALSE(GFRecentPicture::stampOf(QStringLiteral("/nonexistent/photo.jpg")).has_value());
}

TEST(GFRecentPicture, OlderPicturesStayWhileALoadedComposerStillHoldsThem)
{
    GFRecentPicture recent;
    const GFRecentPicture::FileStamp stamp { 1, 2, 3, 4 };
    const QSize size(4, 2);
    // Stands for the loaded composers: each copy shares its pixels with the cached picture and so
    // keeps it in use.
    std::vector<QImage> held;
    for (const char* name : { "a.jpg", "b.jpg", "c.jpg" }) {
        QImage picture(8, 4, QImage::Format_RGBX8888);
        picture.fill(Qt::red);
        recent.keep(QString::fromLatin1(name), stamp, size, picture);
        held.push_back(picture);
    }
    for (const char* name : { "a.jpg", "b.jpg", "c.jpg" })
        EXPECT_FALSE(recent.find(QString::fromLatin1(name), stamp, size).isNull()) << name;

    held.front() = QImage(); // the composer of a.jpg unloads
    // release() drops a picture that has no holder left outside the cache, except the one kept
    // last. After the first call b.jpg and c.jpg remain, after the second c.jpg alone.
    recent.release();
    EXPECT_TRUE(recent.find(QStringLiteral("a.jpg"), stamp, size).isNull());
    EXPECT_FALSE(recent.find(QStringLiteral("b.jpg"), stamp, size).isNull());

    held.clear(); // every composer unloads: the picture kept last is the only one left
    recent.release();
    EXPECT_TRUE(recent.find(QStringLiteral("b.jpg"), stamp, size).isNull());
    EXPECT_FALSE(recent.find(QStringLiteral("c.jpg"), stamp, size).isNull());
}

TEST_F(GFImageTest, UnreadablePhotoGivesAnEmptyPictureOfThePreviewSize)
{
    auto image = std::make_shared<GFImage>();
    image->setPath(folder.filePath(QStringLiteral("missing.jpg")));
    // A plain fit, a crop and a motion all yield a transparent 64 x 48 picture for a missing file,
    // so callers get an image they can draw instead of a null one.
    for (const QImage& prepared : { image->updateCropImage(kPreview, {}),
             image->updateCropImage(kPreview, QRectF(0, 0, 0.5, 0.5)), image->updateKenburnsImage(kPreview) }) {
        EXPECT_EQ(prepared.size(), kPreview);
        EXPECT_EQ(prepared.pixelColor(10, 10).alpha(), 0);
    }
}

TEST(GFImageFitting, FitsByWidthUnlessTooTall)
{
    // 200 x 100 fits by width as 64 x 32. By width 100 x 200 would become 64 x 128, higher than
    // 48, so the height decides and gives 24 x 48. A zero width yields an empty size.
    EXPECT_EQ(GFImage::fittedSize({ 200, 100 }, { 64, 48 }), QSizeF(64, 32));
    EXPECT_EQ(GFImage::fittedSize({ 100, 200 }, { 64, 48 }), QSizeF(24, 48));
    EXPECT_EQ(GFImage::fittedSize({ 0, 200 }, { 64, 48 }), QSizeF());
    EXPECT_EQ(GFImage::resizeImage(quarterPhoto({ 200, 100 }), { 64, 48 }).size(), QSize(64, 32));
    EXPECT_EQ(GFImage::resizeImage(quarterPhoto({ 64, 20 }), { 64, 48 }).size(), QSize(64, 20))
        << "a photo that already has the fitted width is left as it is";
}

// Notes the crop that the image holds at the moment of the call, so an entry also shows which
// value the image reported.
struct CropWatcher final : GFImageDelegate {
    void imageDidCroped(GFImage& image) override { crops.push_back(image.cropRect()); }
    std::vector<QRectF> crops;
};

TEST_F(GFImageTest, FollowsTheCellsCropAndTellsItsComposer)
{
    auto cell = std::make_shared<KDImage>();
    auto image = imageOf({ 200, 100 });
    auto watcher = std::make_shared<CropWatcher>();
    image->setDelegate(watcher);
    // The cell is given a plain pointer, so the image has to unregister before it goes away; the
    // last check of this test covers that.
    cell->addObserver(image.get());
    image->setObservedObj(cell);

    cell->setCropRect(QRectF(0.1, 0.2, 0.3, 0.4));
    EXPECT_EQ(image->cropRect(), QRectF(0.1, 0.2, 0.3, 0.4));
    ASSERT_EQ(watcher->crops.size(), 1U);

    // Dropping the last shared pointer destroys the watcher, since the image does not keep its
    // delegate alive. The next crop change must still reach the image itself.
    watcher.reset(); // a delegate that has gone is not called
    cell->setCropRect(QRectF());
    EXPECT_EQ(image->cropRect(), QRectF());

    image.reset(); // unregisters from the cell
    EXPECT_FALSE(cell->hasObservers());
}

TEST(GFImageVideo, MovieThumbnailCellsAreVideo)
{
    // The answer comes from the marker in the file name; neither path has to exist.
    GFImage image;
    image.setPath(QStringLiteral("/tmp/holiday-1a2b_movie_flag_.jpg"));
    EXPECT_TRUE(image.isVideo());
    image.setPath(QStringLiteral("/tmp/holiday.jpg"));
    EXPECT_FALSE(image.isVideo());
}

} // namespace
