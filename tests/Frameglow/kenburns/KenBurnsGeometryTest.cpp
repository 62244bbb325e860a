// The Ken Burns editor's rectangles: the photo's place, the conversions, the defaults, the grab
// areas, selection and the drags with their clamps. All y-up.
#include <KenBurnsGeometry.h>
#include <gtest/gtest.h>
#include <ostream>

using namespace KenBurnsGeometry;

// GoogleTest finds this through the argument's namespace and then prints the four numbers in place
// of raw bytes. It has to stay in the global namespace beside QRectF; inside the unnamed namespace
// below, that lookup would not find it.
static void PrintTo(const QRectF& r, std::ostream* out)
{
    *out << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace {

// Compares each part within 0.001, since the ratios are passed as floats and results may differ in
// the last digits.
bool sameRect(const QRectF& a, const QRectF& b)
{
    const auto near = [](double x, double y) { return std::abs(x - y) < 1e-3; };
    return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width()) && near(a.height(), b.height());
}

// The predicate form prints both rectangles on failure, which a plain check of the boolean would
// not.
#define EXPECT_RECT(actual, expected) EXPECT_PRED2(sameRect, actual, expected)

} // namespace

TEST(KenBurnsGeometryTest, ThePhotoIsFittedAndCentredInTheView)
{
    struct Case {
        QSizeF photo, bounds;
        QRectF expected;
    };
    // The smaller of the two scales wins: 1200 by 600 in 600 by 400 takes 0.5 and not 0.67, giving
    // 600 by 300, and the 100 left over is split into 50 below and above. A small photo is scaled
    // up as well, as 300 by 200 shows.
    const Case cases[] = {
        { { 1200, 600 }, { 600, 400 }, { 0, 50, 600, 300 } }, // wider than the view: bands below and above
        { { 600, 1200 }, { 600, 400 }, { 200, 0, 200, 400 } }, // taller: bands left and right
        { { 300, 200 }, { 600, 400 }, { 0, 0, 600, 400 } }, // the view's own shape fills it
        { { 0, 0 }, { 600, 400 }, {} }, // no photo: nothing to place
    };
    for (const Case& c : cases)
        EXPECT_RECT(imageDrawRect(c.photo, c.bounds), c.expected);
}

TEST(KenBurnsGeometryTest, PositionsAreFractionsOfTheImageRectangle)
{
    // Positions are relative to the photo and not to the view: x is 0 + 0.25 * 600 = 150, and y is
    // 50 + 0.5 * 300 = 200. The way back has to take off the same offset of 50.
    const QRectF image(0, 50, 600, 300);
    const QRectF position(0.25, 0.5, 0.5, 0.25);
    const QRectF rect = rectFromPosition(position, image);
    EXPECT_RECT(rect, QRectF(150, 200, 300, 75));
    EXPECT_RECT(positionFromRect(rect, image), position);
    // An origin alone is not enough; a rectangle without width counts as not set.
    EXPECT_FALSE(isSet(QRectF(10, 10, 0, 5)));
    EXPECT_TRUE(isSet(QRectF(0, 0, 1, 1)));
}

TEST(KenBurnsGeometryTest, DefaultRectanglesAreTheLargestAtTheRatioAndFourFifthsOfItInTheViewsCentre)
{
    // At ratio 1.5 the full height of 300 allows a width of 450, centred at x 75. At ratio 4 the
    // full width of 600 allows a height of 150, centred at y 50 + 75 = 125.
    const QRectF image(0, 50, 600, 300);
    EXPECT_RECT(defaultBeginRect(image, 1.5f), QRectF(75, 50, 450, 300)); // narrower than the image
    EXPECT_RECT(defaultBeginRect(image, 2.0f), image); // exactly the image
    EXPECT_RECT(defaultBeginRect(image, 4.0f), QRectF(0, 125, 600, 150)); // wider: a band in the middle
    // Four fifths of 450 by 300 is 360 by 240. It is centred in the 600 by 400 view, so x is (600
    // - 360) / 2 = 120 and y is (400 - 240) / 2 = 80.
    EXPECT_RECT(defaultEndRect(QRectF(75, 50, 450, 300), { 600, 400 }), QRectF(120, 80, 360, 240));
}

TEST(KenBurnsGeometryTest, ClampsKeepTheSizeAndPutTheRectangleBackOnThePhoto)
{
    // The photo ends at x 600 and y 350. A rectangle 100 wide at x 550 would reach 650, so it
    // moves back to 500 with its width unchanged.
    const QRectF image(0, 50, 600, 300);
    struct Case {
        QRectF rect, expected;
    };
    const Case cases[] = {
        { { -20, 100, 100, 50 }, { 0, 100, 100, 50 } }, { { 550, 100, 100, 50 }, { 500, 100, 100, 50 } },
        { { 10, 20, 100, 50 }, { 10, 50, 100, 50 } }, { { 10, 320, 100, 50 }, { 10, 300, 100, 50 } },
        { { -50, 60, 700, 50 }, { 0, 60, 700, 50 } }, // wider than the photo: the left edges meet
    };
    for (const Case& c : cases)
        EXPECT_RECT(limitRectXY(c.rect, image), c.expected);
    // A point may lie on the far edge itself, so y 400 becomes 350.
    EXPECT_EQ(limitPoint({ -5, 400 }, image), QPointF(0, 350));
}

TEST(KenBurnsGeometryTest, TheRatioComesBackAroundTheAxisThatDidNotMove)
{
    const QRectF image(0, 0, 600, 400);
    struct Case {
        QRectF rect;
        int position;
        QRectF expected;
    };
    // A side edge sets the width and the height follows: 200 / 2 = 100, centred on the old middle
    // at y 125, so y is 75. The top edge sets the height and the width follows in the same way. In
    // the third case the new height of 100 around y 385 would reach 435, so the rectangle is moved
    // down to end at 400.
    const Case cases[] = {
        { { 100, 100, 200, 50 }, kGrabRight, { 100, 75, 200, 100 } },
        { { 100, 100, 100, 100 }, kGrabTop, { 50, 100, 200, 100 } },
        { { 100, 380, 200, 10 }, kGrabLeft, { 100, 300, 200, 100 } }, // grown past the top: clamped
        { { 100, 100, 200, 50 }, kGrabMove, { 100, 100, 200, 50 } }, // other positions keep it
        { { 100, 100, 200, 50 }, kGrabTopRight, { 100, 100, 200, 50 } },
    };
    for (const Case& c : cases)
        EXPECT_RECT(adjustRatioRect(c.rect, c.position, 2.0f, image), c.expected);
}

TEST(KenBurnsGeometryTest, APressFindsCornersBeforeEdgesAndEdgesBeforeTheInside)
{
    const QRectF rect(100, 100, 200, 100);
    struct Case {
        QPointF point;
        int expected;
    };
    // Corner boxes reach five to each side of the corner and hold their lower bound but not their
    // upper one: around the top right, 304 is in and 305 is out. Corners have to be tried first,
    // because a point near one is also near two edges.
    const Case cases[] = {
        { { 97, 97 }, kGrabBottomLeft }, // outside the rectangle, still the corner's box
        { { 104, 104 }, kGrabBottomLeft }, // inside, but the corner wins
        { { 304, 96 }, kGrabBottomRight },
        { { 95, 204 }, kGrabTopLeft },
        { { 304, 204 }, kGrabTopRight },
        { { 305, 205 }, kGrabNone }, // boxes hold their lower edges only
        { { 200, 98 }, kGrabBottom },
        { { 150, 104 }, kGrabBottom }, // inside, within five of the edge
        { { 200, 203 }, kGrabTop },
        { { 96, 150 }, kGrabLeft },
        { { 302, 150 }, kGrabRight },
        { { 200, 150 }, kGrabMove },
        { { 150, 106 }, kGrabMove },
        { { 0, 0 }, kGrabNone },
    };
    for (const Case& c : cases)
        EXPECT_EQ(grabPosition(c.point, rect), c.expected) << c.point.x() << ", " << c.point.y();
    // The near area reaches five beyond each side, and here a point exactly on its border at 95
    // still counts.
    EXPECT_TRUE(nearRect({ 95, 95 }, rect));
    EXPECT_FALSE(nearRect({ 94.9, 150 }, rect));
}

TEST(KenBurnsGeometryTest, SelectionFollowsThePressAndAClickOnTheOverlapPassesItOn)
{
    using S = Selection;
    // The two flags of a selection stand for the begin and the end rectangle, in that order. A
    // false press means the button was released.
    struct Case {
        const char* name;
        S current;
        bool inBegin, inEnd, press, crop, dragging;
        S expected;
    };
    // On the overlap a press keeps the selection, and only a release without a drag passes it to
    // the other rectangle. That way the selected rectangle can be dragged from the overlap without
    // losing its selection. Crop mode selects both there, and with nothing selected the begin
    // rectangle is taken.
    const Case cases[] = {
        { "press on the begin only", { false, true }, true, false, true, false, false, { true, false } },
        { "press on the end only", { true, false }, false, true, true, false, false, { false, true } },
        { "press outside both", { true, false }, false, false, true, false, false, { false, false } },
        { "release outside keeps it", { true, false }, false, false, false, false, false, { true, false } },
        { "overlap with nothing selected", { false, false }, true, true, true, false, false, { true, false } },
        { "overlap in crop mode", { false, true }, true, true, true, true, false, { true, true } },
        { "press on the overlap keeps it", { false, true }, true, true, true, false, false, { false, true } },
        { "click release passes it on", { true, false }, true, true, false, false, false, { false, true } },
        { "and back again", { false, true }, true, true, false, false, false, { true, false } },
        { "release after a drag keeps it", { true, false }, true, true, false, false, true, { true, false } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(updatedSelection(c.current, c.inBegin, c.inEnd, c.press, c.crop, c.dragging), c.expected) << c.name;
}

TEST(KenBurnsGeometryTest, DragsMoveAndResizeWithinThePhotoAtTheRatio)
{
    // A photo filling a 600 by 400 view; ratio 2: the smallest rectangle is 300 by 150.
    const QRectF image(0, 0, 600, 400);
    // Already the smallest size allowed, half the photo's width at ratio 2, so the cases that drag
    // an edge or corner inwards expect it back unchanged.
    const QRectF rect(100, 100, 300, 150);
    // Moves are measured from this point: a pointer at (250, 180) is (50, -20) away, which takes
    // (100, 100) to (150, 80). Edges and corners follow the pointer's own position instead.
    const QPointF track(200, 200);
    struct Case {
        const char* name;
        QRectF rect;
        int position;
        QPointF pointer;
        QRectF expected;
    };
    // Dragging the right edge to x 450 makes the width 350 and the height 175, centred on the old
    // middle at y 175, so y becomes 87.5. A corner keeps the opposite corner fixed and goes by the
    // pointer's x alone: bottom-right at x 500 gives 400 by 200 under the unmoved top at 250, so y
    // is 50, and the pointer's y of -900 plays no part. Top-right is also limited by the height
    // left above it: from y 250 there is room for 150, hence a width of 300.
    const Case cases[] = {
        { "move", rect, kGrabMove, { 250, 180 }, { 150, 80, 300, 150 } },
        { "move past the right edge", rect, kGrabMove, { 700, 200 }, { 300, 100, 300, 150 } },
        { "no grab", rect, kGrabNone, { 700, 200 }, rect },
        { "right edge out", rect, kGrabRight, { 450, 0 }, { 100, 87.5, 350, 175 } },
        { "right edge in, stops at the minimum", rect, kGrabRight, { 50, 0 }, rect },
        { "right edge past the photo", rect, kGrabRight, { 900, 0 }, { 100, 50, 500, 250 } },
        { "left edge out, the right edge stays", rect, kGrabLeft, { 50, 0 }, { 50, 87.5, 350, 175 } },
        { "left edge past the photo", rect, kGrabLeft, { -100, 0 }, { 0, 75, 400, 200 } },
        { "top edge up", rect, kGrabTop, { 0, 300 }, { 50, 100, 400, 200 } },
        { "top edge far up, capped at the photo's width", rect, kGrabTop, { 0, 1000 }, { 0, 100, 600, 300 } },
        { "bottom edge down, the top stays", rect, kGrabBottom, { 0, 50 }, { 50, 50, 400, 200 } },
        { "bottom-right, the top-left stays", rect, kGrabBottomRight, { 500, -900 }, { 100, 50, 400, 200 } },
        { "bottom-right far out", rect, kGrabBottomRight, { 10000, 0 }, { 100, 0, 500, 250 } },
        { "bottom-right in, half the photo", rect, kGrabBottomRight, { 0, 0 }, rect },
        { "top-right far out", rect, kGrabTopRight, { 10000, 0 }, { 100, 100, 500, 250 } },
        { "top-right bounded by the top", { 100, 250, 300, 150 }, kGrabTopRight, { 10000, 0 }, { 100, 250, 300, 150 } },
        { "top-right with little room stays inside", { 400, 300, 200, 100 }, kGrabTopRight, { 10000, 0 },
            { 400, 300, 200, 100 } },
        { "bottom-right with little room keeps half the photo", { 400, 300, 100, 50 }, kGrabBottomRight, { 10000, 0 },
            { 400, 200, 300, 150 } },
        { "bottom-left far out", rect, kGrabBottomLeft, { -50, 0 }, { 0, 50, 400, 200 } },
        { "top-left in", rect, kGrabTopLeft, { 250, 0 }, rect },
        { "top-left far out", rect, kGrabTopLeft, { -1000, 0 }, { 0, 100, 400, 200 } },
    };
    for (const Case& c : cases)
        EXPECT_RECT(dragged(c.rect, c.position, c.pointer, track, image, 2.0f), c.expected) << c.name;
}

TEST(KenBurnsGeometryTest, SideEdgesOfAWidePhotoMayGrowTheRectangleTallerThanThePhoto)
{
    const QRectF image(0, 50, 600, 300); // a 2:1 photo, edited at 3:2
    // The pointer at 700 is held at the photo's right edge, 600, so the width is 500 and the
    // height 500 / 1.5, about 333, more than the photo's 300. The height is not cut; the lower
    // edges are lined up at y 50 instead.
    const QRectF grown = dragRight({ 100, 100, 300, 200 }, 700, image, 1.5f);
    EXPECT_DOUBLE_EQ(grown.width(), 500);
    EXPECT_GT(grown.height(), image.height());
    EXPECT_DOUBLE_EQ(grown.y(), image.y());
}
