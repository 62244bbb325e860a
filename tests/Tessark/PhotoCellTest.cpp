/*
 * Checks the default crop, motion and zoom rectangles computed from a picture's size and the
 * screen aspect, in fractions of the picture, and the crop a new cell gets under the auto-crop
 * preference.
 */
#include "ModelFixture.h"

#include <KDImage.h>
#include <KDQuartzObject.h>
#include <cmath>

namespace {

class PhotoCellTest : public ModelTest { };

TEST_F(PhotoCellTest, DefaultRectanglesOnAWideScreen)
{
    struct Case {
        const char* name;
        QSize picture;
        QRectF crop;
        QRectF motion;
    };
    // At aspect 1.6 the square picture keeps its full width and 1/1.6 = 0.625 of its height,
    // centred at (1 - 0.625) / 2 = 0.1875. The portrait leaves 0.6875 of its height free: motion
    // starts at half of that, 0.34375, but the crop at 0.8 of it, 0.55.
    const Case cases[] = {
        { "square", { 2000, 2000 }, { 0, 0.1875, 1, 0.625 }, { 0, 0.1875, 1, 0.625 } },
        { "portrait", { 2000, 4000 }, { 0, 0.55, 1, 0.3125 }, { 0, 0.34375, 1, 0.3125 } },
        { "wide", { 4000, 1000 }, { 0.3, 0, 0.4, 1 }, { 0.3, 0, 0.4, 1 } },
        { "screen-shaped", { 1600, 1000 }, { 0, 0, 1, 1 }, { 0, 0, 1, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(KDImage::defaultCropRect(c.picture), c.crop);
        expectRect(KDImage::defaultMotionPosition(c.picture), c.motion);
    }
    // The zoom begins at 0.8 of the given rectangle about its centre: 0.625 * 0.8 = 0.5 high, from
    // 0.1875 + 0.0625 = 0.25.
    expectRect(KDQuartzObject::zoomBeginPositionAccordingImage({ 2000, 2000 }, { 0, 0.1875, 1, 0.625 }),
        { 0.1, 0.25, 0.8, 0.5 });
}

TEST_F(PhotoCellTest, PicturesOfNoSizeGiveEmptyRectanglesNotNumbersThatAreNot)
{
    for (const QSize size : { QSize(), QSize(0, 100), QSize(100, 0) }) {
        const QRectF crop = KDImage::defaultCropRect(size);
        EXPECT_TRUE(crop.isEmpty());
        // isEmpty needs just one side at or below zero, so it could hide a NaN in the other.
        EXPECT_FALSE(std::isnan(crop.x()) || std::isnan(crop.width()));
        EXPECT_TRUE(KDQuartzObject::zoomBeginPositionAccordingImage(size, { 0, 0, 1, 1 }).isEmpty());
    }
}

TEST_F(PhotoCellTest, NewCellsFollowTheAutoCropPreference)
{
    EXPECT_FALSE(KDImage::imageFromFile(QStringLiteral("/p/2000x2000.jpg"))->isCroped());
    JYConfig::setAutoCrop(true);
    const auto cell = KDImage::imageFromFile(QStringLiteral("/p/2000x2000.jpg"));
    expectRect(cell->cropRect(), { 0, 0.1875, 1, 0.625 });
    const auto unreadable = KDImage::imageFromFile(QStringLiteral("/p/unreadable.jpg"));
    EXPECT_FALSE(unreadable->isCroped());
}

TEST_F(PhotoCellTest, ScreenAspectComesFromTheMachine)
{
    ModelServices::setScreenAspect(1.0);
    expectRect(KDImage::defaultCropRect({ 2000, 1000 }), { 0.25, 0, 0.5, 1 });
    ModelServices::setScreenAspect(0);
    EXPECT_EQ(ModelServices::screenAspect(), 1.6);
}

} // namespace
