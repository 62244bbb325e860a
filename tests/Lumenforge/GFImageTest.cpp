// Photos prepared for compositions: crops, fitting, unreadable files, and crop changes from the
// photo cell.
#include "StoryboardFixture.h"

#include <GFImage.h>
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
