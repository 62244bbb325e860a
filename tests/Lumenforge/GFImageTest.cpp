// Photos prepared for compositions: crops, fitting, unreadable files, and crop changes from the
// photo cell.
#include "StoryboardFixture.h"

#include <GFImage.h>
#include <GFRecentPicture.h>
#include <KDImage.h>
#include <gtest/gtest.h>

using storyboard::quarterPhoto;

namespace {

const QSize kPreview(64, 48);

class GFImageTest : public ::testing::Test {
protected:
    GFImagePtr imageOf(QSize photoSize)
    {
        const QString path = folder.filePath(QStringLiteral("photo.png"));
        quarterPhoto(photoSize).save(path);
        auto image = std::make_shared<GFImage>();
        image->setPath(path);
        return image;
    }
    static QColor colourAt(const QImage& image, double x, double y)
    {
        return image.pixelColor(static_cast<int>(x * image.width()), static_cast<int>(y * image.height()));
    }
    QTemporaryDir folder;
};

TEST_F(GFImageTest, CropIsTakenFromTheLowerLeftAndStretchedToThePreview)
{
    const auto image = imageOf({ 200, 100 });
    const QImage quarter = image->updateCropImage(kPreview, QRectF(0, 0, 0.5, 0.5));
    ASSERT_EQ(quarter.size(), kPreview) << "a crop of another shape is stretched to the preview size";
    for (const auto& [x, y] : { std::pair { 0.1, 0.1 }, { 0.9, 0.1 }, { 0.5, 0.5 }, { 0.1, 0.9 }, { 0.9, 0.9 } })
        EXPECT_EQ(colourAt(quarter, x, y), QColor(Qt::red)) << x << "," << y;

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
    EXPECT_EQ(imageOf({ 400, 100 })->updateKenburnsImage(kPreview).size(), QSize(128, 32));
    EXPECT_EQ(imageOf({ 120, 100 })->updateKenburnsImage(kPreview).size(), QSize(120, 100));
}

TEST_F(GFImageTest, TransitionFitsTheMotionsPictureAndFollowsTheFileOnDisk)
{
    const auto image = imageOf({ 400, 100 });
    ASSERT_EQ(image->updateKenburnsImage(kPreview).size(), QSize(128, 32));
    const QImage transition = image->updateCropImage(kPreview, {});
    ASSERT_EQ(transition.size(), QSize(64, 16));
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
    replaced.fill(Qt::yellow);
    ASSERT_TRUE(replaced.save(image->path()));
    EXPECT_EQ(colourAt(image->updateCropImage(kPreview, {}), 0.25, 0.25), QColor(Qt::yellow));
    EXPECT_EQ(colourAt(image->updateKenburnsImage(kPreview), 0.75, 0.75), QColor(Qt::yellow));
}

TEST(GFRecentPicture, KeepsOnePictureOfOneFileStateAtOneSize)
{
    GFRecentPicture recent;
    const GFRecentPicture::FileStamp stamp { 1, 2, 3, 4 };
    const QSize size(4, 2);
    QImage picture(8, 4, QImage::Format_RGBX8888);
    picture.fill(Qt::red);
    recent.keep(QStringLiteral("a.jpg"), stamp, size, picture);
    EXPECT_EQ(recent.find(QStringLiteral("a.jpg"), stamp, size), picture);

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

    recent.keep(QStringLiteral("b.jpg"), stamp, size, picture);
    EXPECT_TRUE(recent.find(QStringLiteral("a.jpg"), stamp, size).isNull()) << "one picture is kept";
    recent.clear();
    EXPECT_TRUE(recent.find(QStringLiteral("b.jpg"), stamp, size).isNull());
    EXPECT_FALSE(GFRecentPicture::stampOf(QStringLiteral("/nonexistent/photo.jpg")).has_value());
}

TEST_F(GFImageTest, UnreadablePhotoGivesAnEmptyPictureOfThePreviewSize)
{
    auto image = std::make_shared<GFImage>();
    image->setPath(folder.filePath(QStringLiteral("missing.jpg")));
    for (const QImage& prepared : { image->updateCropImage(kPreview, {}),
             image->updateCropImage(kPreview, QRectF(0, 0, 0.5, 0.5)), image->updateKenburnsImage(kPreview) }) {
        EXPECT_EQ(prepared.size(), kPreview);
        EXPECT_EQ(prepared.pixelColor(10, 10).alpha(), 0);
    }
}

TEST(GFImageFitting, FitsByWidthUnlessTooTall)
{
    EXPECT_EQ(GFImage::fittedSize({ 200, 100 }, { 64, 48 }), QSizeF(64, 32));
    EXPECT_EQ(GFImage::fittedSize({ 100, 200 }, { 64, 48 }), QSizeF(24, 48));
    EXPECT_EQ(GFImage::fittedSize({ 0, 200 }, { 64, 48 }), QSizeF());
    EXPECT_EQ(GFImage::resizeImage(quarterPhoto({ 200, 100 }), { 64, 48 }).size(), QSize(64, 32));
    EXPECT_EQ(GFImage::resizeImage(quarterPhoto({ 64, 20 }), { 64, 48 }).size(), QSize(64, 20))
        << "a photo that already has the fitted width is left as it is";
}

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
    cell->addObserver(image.get());
    image->setObservedObj(cell);

    cell->setCropRect(QRectF(0.1, 0.2, 0.3, 0.4));
    EXPECT_EQ(image->cropRect(), QRectF(0.1, 0.2, 0.3, 0.4));
    ASSERT_EQ(watcher->crops.size(), 1U);

    watcher.reset(); // a delegate that has gone is not called
    cell->setCropRect(QRectF());
    EXPECT_EQ(image->cropRect(), QRectF());

    image.reset(); // unregisters from the cell
    EXPECT_FALSE(cell->hasObservers());
}

TEST(GFImageVideo, MovieThumbnailCellsAreVideo)
{
    GFImage image;
    image.setPath(QStringLiteral("/tmp/holiday-1a2b_movie_flag_.jpg"));
    EXPECT_TRUE(image.isVideo());
    image.setPath(QStringLiteral("/tmp/holiday.jpg"));
    EXPECT_FALSE(image.isVideo());
}

} // namespace
