// The compositions the program asks for by name: "None" shows a photo whole, "Ken Burns" moves
// between its rectangles with the chosen easing, "Movie" shows the movie frame turned by
// "Rotation", and "Banner" places the watermark at one of nine places.
#include "SkinFixture.h"

#include <SamplePhotos.h>

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The pixel positions and sizes expected in these tests are worked out for this 16:9 picture,
// whose centre is at (160, 90). Changing it means recalculating them.
const QSize kSize(320, 180);

// Serves both as a plain photo and as the reference that changedBox compares a frame with, so that
// only what was drawn on top counts as changed.
QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Each colour channel may differ by up to the tolerance, inclusive. Alpha is not compared.
bool near(QColor a, QColor b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(FixedCompositionsTest, NoneShowsAPortraitPhotoWholeBetweenBlackBars)
{
    const auto frame = SkinFixture::renderer().render(QStringLiteral("None"), kSize,
                                                      {{QStringLiteral("Image0"), solid(QSize(90, 180), Qt::red)}});
    ASSERT_TRUE(frame);
    // The photo is already as tall as the picture, so it keeps its 90x180 size and leaves bars of
    // (320 - 90) / 2 = 115 pixels on either side. Compared with black, the changed box is the
    // photo itself. Its centre may round to 159, hence the tolerance of 1.
    const QRect box = changedBox(frame.value(), solid(kSize, Qt::black));
    EXPECT_NEAR(box.width(), 90, 1);
    EXPECT_EQ(box.height(), 180);
    EXPECT_NEAR(box.center().x(), 160, 1);
    EXPECT_TRUE(near(pixel(frame.value(), 160, 90), Qt::red));
}

// Over a photo whose red channel runs from 0 on the left to 255 on the right, the centre of the
// picture tells where the rectangle stands: it moves from the left half to the right half.
TEST(FixedCompositionsTest, KenBurnsFollowsItsEasing)
{
    // Half of the ramp's width is 640x360, the same 16:9 shape as the picture, so the moving
    // rectangle fills the frame without bars or distortion.
    QImage ramp(1280, 360, QImage::Format_RGB32);
    for (int x = 0; x < ramp.width(); ++x)
        for (int y = 0; y < ramp.height(); ++y)
            ramp.setPixel(x, y, qRgb(int(255.0 * (x + 0.5) / ramp.width()), 0, 0));
    const double h = 0.0, w = 0.5;
    // The modes are told apart by their value at the midpoint alone. Pairs such as 1 and 2 or 10
    // and 11 mirror each other and add up to 1, while the modes that give 0.5 cannot be
    // distinguished from one another here.
    const struct {
        int mode;
        double eased; // the easing at one half
    } cases[] = {{0, 0.5},    {1, 0.25},      {2, 0.75},     {3, 0.5},      {4, 0.125},   {5, 0.875}, {6, 0.5},
                 {7, 1 / 32.0}, {8, 1 - 1 / 32.0}, {9, 0.5}, {10, 1 - std::sqrt(0.5)}, {11, std::sqrt(0.5)}, {12, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const QVariantHash inputs {{QStringLiteral("Image0"), ramp},     {QStringLiteral("Percent"), 0.5},
                                   {QStringLiteral("Begin_X"), h},       {QStringLiteral("Begin_Y"), 0.0},
                                   {QStringLiteral("Begin_W"), w},       {QStringLiteral("Begin_H"), 1.0},
                                   {QStringLiteral("End_X"), 0.5},       {QStringLiteral("End_Y"), 0.0},
                                   {QStringLiteral("End_W"), w},         {QStringLiteral("End_H"), 1.0},
                                   {QStringLiteral("Interpolation"), c.mode}};
        const auto frame = SkinFixture::renderer().render(QStringLiteral("Ken Burns"), kSize, inputs);
        ASSERT_TRUE(frame);
        // The rectangle's left edge stands at 0.5 * eased and its centre a quarter of the photo
        // further right. Mode 4 gives 0.25 + 0.5 * 0.125 = 0.3125, so a red of about 79.7 is
        // expected. The closest differing modes, such as 1 and 10, lie about 5.5 apart, which the
        // tolerance of 3 still separates.
        const double centre = 0.25 + 0.5 * c.eased; // where the picture's centre lies on the photo
        EXPECT_NEAR(pixel(frame.value(), 160, 90).red(), 255.0 * centre, 3.0);
    }
}

TEST(FixedCompositionsTest, KenBurnsWithoutRectanglesShowsThePhotoWhole)
{
    const QImage photo = SamplePhotos::photo(2, QSize(600, 900));
    // Rectangles of zero width and height stand for "no rectangle set". Percent is 0.3 so that the
    // fallback is seen during the move and not just at an end, and the portrait photo makes
    // cropping or stretching show against "None".
    const QVariantHash zero {{QStringLiteral("Image0"), photo},    {QStringLiteral("Percent"), 0.3},
                             {QStringLiteral("Begin_W"), 0.0},     {QStringLiteral("Begin_H"), 0.0},
                             {QStringLiteral("End_W"), 0.0},       {QStringLiteral("End_H"), 0.0}};
    const auto kenBurns = SkinFixture::renderer().render(QStringLiteral("Ken Burns"), kSize, zero);
    const auto none = SkinFixture::renderer().render(QStringLiteral("None"), kSize, {{QStringLiteral("Image0"), photo}});
    ASSERT_TRUE(kenBurns && none);
    EXPECT_LT(compare(kenBurns.value(), none.value()).meanPerChannel, 1.0);
}

// The stand-in movie frame has red top left, green top right, blue bottom left, white bottom right.
TEST(FixedCompositionsTest, MovieTurnsItsFrameClockwise)
{
    // Turning clockwise by 90 brings the bottom left corner (blue) to the top left and the top
    // left one (red) to the top right. The top left colour differs in all four cases, so a turn
    // the wrong way fails: it would put green there at 90.
    const struct {
        double rotation;
        QColor topLeft;     // of the frame's visible part
        QColor topRight;
        bool upright;       // the turned frame is taller than wide
    } cases[] = {{0, QColor(220, 40, 40), QColor(40, 200, 60), false},
                 {90, QColor(40, 70, 220), QColor(220, 40, 40), true},
                 {180, QColor(240, 240, 240), QColor(40, 70, 220), false},
                 {270, QColor(40, 200, 60), QColor(240, 240, 240), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        const auto frame = SkinFixture::renderer().render(
            QStringLiteral("Movie"), kSize,
            {{QStringLiteral("Movie_Location"), QStringLiteral("clip.mov")}, {QStringLiteral("Rotation"), c.rotation}});
        ASSERT_TRUE(frame);
        const QRect box = changedBox(frame.value(), solid(kSize, Qt::black), 20);
        if (c.upright) {
            EXPECT_EQ(box.height(), 180);
            // A 16:9 frame on its side is 9:16. Fitted to the height of 180 it is 180 * 9 / 16 =
            // 101 pixels wide in integer arithmetic.
            EXPECT_NEAR(box.width(), 180 * 9 / 16, 2);
        } else {
            EXPECT_EQ(box.size(), kSize);
        }
        // The samples are taken 5 pixels inside the corners to keep clear of blended edge pixels.
        EXPECT_TRUE(near(pixel(frame.value(), box.left() + 5, box.top() + 5), c.topLeft));
        EXPECT_TRUE(near(pixel(frame.value(), box.right() - 5, box.top() + 5), c.topRight));
    }
}

// Positions run column by column from the left, each column from the bottom.
TEST(FixedCompositionsTest, BannerTextStandsAtItsPosition)
{
    const QImage black = solid(kSize, Qt::black);
    for (int position = 0; position <= 8; ++position) {
        SCOPED_TRACE(position);
        // An empty Image leaves the text as the only thing drawn, so the changed box measures the
        // text alone.
        const QVariantHash banner {{QStringLiteral("Text"), QStringLiteral("Montavio")},
                                   {QStringLiteral("Image"), QVariant()},
                                   {QStringLiteral("Font_Size"), 0.1},
                                   {QStringLiteral("Font_Color"), QColor(Qt::white)},
                                   {QStringLiteral("Position"), position}};
        const auto frame = SkinFixture::renderer().render(QStringLiteral("Banner"), kSize, banner, QStringLiteral("None"),
                                                          {{QStringLiteral("Image0"), black}});
        ASSERT_TRUE(frame);
        const QRect box = changedBox(frame.value(), black);
        // Without any drawn text the box would be empty and its centre meaningless, so the test
        // stops here.
        ASSERT_FALSE(box.isEmpty());
        // Position 5 gives column 1 and row 2, the top of the middle column.
        const int column = position / 3;
        const int row = position % 3; // from the bottom
        EXPECT_EQ(box.center().x() * 3 / kSize.width(), column);
        // Image rows count downwards, so y is flipped before the picture is split into thirds: a
        // centre at y = 20 gives 159 * 3 / 180 = 2, the top row.
        EXPECT_EQ((kSize.height() - 1 - box.center().y()) * 3 / kSize.height(), row);
        EXPECT_GE(box.left(), 4);
        // right() is the last column inside the box, so 315 leaves four free columns, the same
        // margin as on the left.
        EXPECT_LE(box.right(), kSize.width() - 5);
    }
}

// Font_Size is a share of half the picture's width, whatever the picture's shape.
TEST(FixedCompositionsTest, BannerTextSizeFollowsThePictureWidth)
{
    int heights[2] = {};
    // Both pictures have the same width and differ only in height. Text sized by height would grow
    // by 240 / 180, a third, in the second one.
    const QSize sizes[2] = {{320, 180}, {320, 240}};
    for (int i = 0; i < 2; ++i) {
        const QImage black = solid(sizes[i], Qt::black);
        const auto frame = SkinFixture::renderer().render(QStringLiteral("Banner"), sizes[i],
                                                          {{QStringLiteral("Text"), QStringLiteral("HHHH")},
                                                           {QStringLiteral("Image"), QVariant()},
                                                           {QStringLiteral("Font_Size"), 0.2},
                                                           {QStringLiteral("Position"), 4}},
                                                          QStringLiteral("None"), {{QStringLiteral("Image0"), black}});
        ASSERT_TRUE(frame);
        heights[i] = changedBox(frame.value(), black).height();
    }
    // The minimum height gives the comparison below its force: a third of 16 pixels is already
    // more than the tolerance of 2.
    EXPECT_GT(heights[0], 15);
    EXPECT_NEAR(heights[0], heights[1], 2);
}

TEST(FixedCompositionsTest, BannerImageKeepsItsShapeAndTakesTheOpacity)
{
    const QImage black = solid(kSize, Qt::black);
    // ImageRadio is a percentage of the picture's width: 25 of 320 gives 80 pixels, and the 2:1
    // image is then 40 high. The opacity comes from the alpha of Font_Color even though there is
    // no text, so full red at alpha 128 over black reads as about 128.
    const auto frame = SkinFixture::renderer().render(QStringLiteral("Banner"), kSize,
                                                      {{QStringLiteral("Text"), QVariant()},
                                                       {QStringLiteral("Image"), solid(QSize(200, 100), Qt::red)},
                                                       {QStringLiteral("ImageRadio"), 25.0},
                                                       {QStringLiteral("Font_Color"), QColor(255, 255, 255, 128)},
                                                       {QStringLiteral("Position"), 0}},
                                                      QStringLiteral("None"), {{QStringLiteral("Image0"), black}});
    ASSERT_TRUE(frame);
    const QRect box = changedBox(frame.value(), black, 20);
    EXPECT_NEAR(box.width(), 80, 1);
    EXPECT_NEAR(box.height(), 40, 1);
    // Position 0 is the left column and bottom row, so the centre must lie left of 160 and below
    // 90.
    EXPECT_LT(box.center().x(), 160);
    EXPECT_GT(box.center().y(), 90) << "bottom left";
    EXPECT_NEAR(pixel(frame.value(), box.center().x(), box.center().y()).red(), 128, 4);
}

} // namespace
