// Draws through a real painter from an image whose pixels tell their own y-up coordinates, so a
// piece taken from the wrong rows or laid the wrong way up shows at once.
#include "KDCustomView.h"
#include "NSImageDraw.h"
#include "RoundedRect.h"
#include "YUpPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

// Pixel (x, y) counted from the lower-left corner is red x, green y, blue 200.
QImage coordinateImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, row, qRgb(x, height - 1 - row, 200));
    }
    return image;
}

class Canvas {
public:
    Canvas(int width, int height)
        : image_(width, height, QImage::Format_ARGB32_Premultiplied)
    {
        image_.fill(Qt::transparent);
    }

    template <typename Draw> void draw(Draw&& draw)
    {
        QPainter painter(&image_);
        YUpPainter yUp(painter, image_.height());
        draw(yUp);
    }

    // The pixel at (x, y) counted from the lower-left corner.
    QColor at(int x, int y) const { return image_.pixelColor(x, image_.height() - 1 - y); }

    // The image coordinates a pixel was copied from, or (-1, -1) where nothing was drawn.
    QPoint sourceAt(int x, int y) const
    {
        const QColor c = at(x, y);
        return c.alpha() == 0 ? QPoint(-1, -1) : QPoint(c.red(), c.green());
    }

private:
    QImage image_;
};

TEST(DrawingPixelTest, ThreePartHorizontalCopiesEachPieceFromItsOwnColumnsAndRows)
{
    const QImage image = coordinateImage(30, 30);
    Canvas canvas(120, 40);
    canvas.draw([&](YUpPainter& p) { NSImageDraw::drawConstHeightAtFrame(p, image, QRectF(5, 4, 105, 20)); });

    // The frame is 20 high: the image's first 20 rows, from the bottom up.
    EXPECT_EQ(canvas.sourceAt(5, 4), QPoint(0, 0));
    EXPECT_EQ(canvas.sourceAt(7, 23), QPoint(2, 19));
    EXPECT_EQ(canvas.sourceAt(5 + 33, 4 + 6), QPoint(13, 6));   // a middle tile
    EXPECT_EQ(canvas.sourceAt(5 + 95, 4 + 2), QPoint(20, 2));   // the last part: columns 15..30
    EXPECT_EQ(canvas.sourceAt(5 + 104, 4 + 19), QPoint(29, 19));
    EXPECT_EQ(canvas.sourceAt(5, 24), QPoint(-1, -1));
    EXPECT_EQ(canvas.sourceAt(5 + 105, 4), QPoint(-1, -1));
}

TEST(DrawingPixelTest, NinePartStampsTheMiddleRowAndKeepsOneOpacity)
{
    const QImage image = coordinateImage(30, 30);
    Canvas canvas(60, 50);
    canvas.draw([&](YUpPainter& p) { NSImageDraw::drawAtViewFrame(p, image, QRectF(5, 7, 50, 40), 0.5); });

    const int corner = canvas.at(6, 8).alpha();
    EXPECT_NEAR(corner, 128, 2);
    EXPECT_EQ(canvas.at(30, 30).alpha(), corner);  // a middle cell, drawn through the stamped row
    EXPECT_EQ(canvas.at(54, 46).alpha(), corner);

    canvas.draw([&](YUpPainter& p) {
        p.painter().setCompositionMode(QPainter::CompositionMode_Source);
        KDCustomView::drawImageAtViewFrame(p, image, QRectF(5, 7, 50, 40));
    });
    EXPECT_EQ(canvas.sourceAt(5, 7), QPoint(0, 0));
    EXPECT_EQ(canvas.sourceAt(5 + 23, 7 + 14), QPoint(13, 14));  // middle row, middle column
    EXPECT_EQ(canvas.sourceAt(5 + 41, 7 + 35), QPoint(21, 25));  // last row, last column
    EXPECT_EQ(canvas.sourceAt(5 + 1, 7 + 39), QPoint(1, 29));
}

TEST(DrawingPixelTest, PlayerViewCropsToTheImagesBottomRows)
{
    const QImage image = coordinateImage(30, 90);
    Canvas canvas(60, 30);
    canvas.draw([&](YUpPainter& p) { KDCustomView::drawImageAtPlayerViewFrame(p, image, QRectF(0, 5, 60, 20)); });

    EXPECT_EQ(canvas.sourceAt(2, 5), QPoint(2, 0));
    EXPECT_EQ(canvas.sourceAt(2, 24), QPoint(2, 19));
    EXPECT_EQ(canvas.sourceAt(52, 24), QPoint(23, 19));
    EXPECT_EQ(canvas.sourceAt(59, 10), QPoint(-1, -1)); // the view family leaves the last column
}

TEST(DrawingPixelTest, RoundedCopyClearsTheCornersOnly)
{
    const QImage image = coordinateImage(40, 20);
    const QImage rounded = NSImageDraw::roundCornersImageCornerRadius(image, 6);
    ASSERT_EQ(rounded.size(), QSize(40, 20));
    EXPECT_EQ(qAlpha(rounded.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(rounded.pixel(39, 19)), 0);
    EXPECT_EQ(rounded.pixelColor(20, 0).alpha(), 255);
    EXPECT_EQ(rounded.pixelColor(20, 10), image.pixelColor(20, 10));

    QPainterPath plain;
    addRoundedRectToPath(plain, QRectF(1, 2, 10, 5), 0, 4);
    EXPECT_EQ(plain.boundingRect(), QRectF(1, 2, 10, 5));
    EXPECT_TRUE(plain.contains(QPointF(1.1, 2.1)));
    QPainterPath round;
    addRoundedRectToPath(round, QRectF(0, 0, 10, 10), 4, 4);
    EXPECT_FALSE(round.contains(QPointF(0.2, 0.2)));
}

TEST(DrawingPixelTest, TitleShadowFallsOnePointBelowTheText)
{
    Canvas canvas(80, 30);
    QFont font;
    font.setPixelSize(20);
    font.setStyleStrategy(QFont::NoAntialias);
    canvas.draw([&](YUpPainter& p) {
        KDCustomView::drawTitle(p, QStringLiteral("I"), QRectF(10, 0, 60, 28), Qt::white, Qt::black, font);
    });
    // Below the lowest white row of the stroke lies a black one.
    int lowestWhite = -1;
    for (int y = 0; y < 30 && lowestWhite < 0; ++y) {
        for (int x = 0; x < 80; ++x) {
            if (canvas.at(x, y) == QColor(Qt::white)) {
                lowestWhite = y;
                EXPECT_EQ(canvas.at(x, y - 1), QColor(Qt::black));
                break;
            }
        }
    }
    EXPECT_GT(lowestWhite, 0);
}

} // namespace
