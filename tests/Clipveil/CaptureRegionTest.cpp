/*
 * Checks the geometry of a resizable capture frame: which part a press hits, which cursor is shown
 * and which frame a drag gives. Frames and points have y growing upwards, so the bottom of a frame
 * is its smaller y. Drag amounts grow downwards instead, so a positive vertical amount lowers the
 * frame. The tests share one frame and one screen, from which the expected numbers follow.
 */
#include "CaptureRegion.h"
#include "Clipveil.h"

#include <QString>

#include <cstring>

#include <gtest/gtest.h>

namespace {

using namespace CaptureRegion;

// Spans x from 100 to 700 and y from 100 to 500.
const QRectF kFrame(100, 100, 600, 400);
const QRectF kScreen(0, 0, 1440, 900);

TEST(CaptureRegionTest, PressesFindCornersBeforeEdgesWithTheFarSidesOutside)
{
    struct Case {
        QPointF point;
        ResizeType type;
        Cursor hover;
    };
    // Edges are 4 points deep: x 103.9 is still the left edge, 104 is inside. A point outside also
    // gives kMove, so it takes the cursor, Arrow against OpenHand, to tell it from the inside.
    const Case cases[] = {
        // 2 points inside the bottom-left corner: the corner, not the left edge.
        {{102, 102}, kBottomLeftCorner, Cursor::Crosshair},
        {{100, 497}, kTopLeftCorner, Cursor::Crosshair},
        {{697, 102}, kBottomRightCorner, Cursor::Crosshair},
        {{697, 497}, kTopRightCorner, Cursor::Crosshair},
        {{100, 300}, kLeftEdge, Cursor::LeftRight},
        {{103.9, 300}, kLeftEdge, Cursor::LeftRight},
        {{104, 300}, kMove, Cursor::OpenHand},
        {{699.9, 300}, kRightEdge, Cursor::LeftRight},
        {{300, 499}, kTopEdge, Cursor::UpDown},
        {{300, 100}, kBottomEdge, Cursor::UpDown},
        // The right and top sides lie outside the region.
        {{700, 300}, kMove, Cursor::Arrow},
        {{300, 500}, kMove, Cursor::Arrow},
        {{50, 50}, kMove, Cursor::Arrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(c.point.x()).arg(c.point.y()).toStdString());
        EXPECT_EQ(resizeTypeAt(kFrame, c.point), c.type);
        EXPECT_EQ(hoverCursor(kFrame, c.point), c.hover);
    }
    EXPECT_EQ(pressCursor(kFrame, {300, 300}), Cursor::ClosedHand);
    EXPECT_EQ(pressCursor(kFrame, {50, 50}), Cursor::Arrow);
}

TEST(CaptureRegionTest, DragsKeepTheMinimumSizeTheScreenAndTheTopInset)
{
    struct Case {
        const char* what;
        long type;
        Drag drag;
        std::optional<QRectF> frame;
    };
    // The smallest frame is 160 by 90, and the top edge stops at 877, 23 below the screen's top.
    // Dragging the left edge by 500 would put it at 600, so it stops at 700 - 160 = 540. The
    // bottom-left corner uses the drag amounts; the other corners use the point in the third
    // member. The right edge gives no frame when 700 + 800 passes 1440, while the bottom-right
    // corner is held at 1440.
    const Case cases[] = {
        {"move", kMove, {50, 20, {}}, QRectF(150, 80, 600, 400)},
        // Moving reaches the screen's top: the inset only holds for the top edge.
        {"move to the top-left", kMove, {-500, -1000, {}}, QRectF(0, 500, 600, 400)},
        {"left edge right", kLeftEdge, {500, 0, {}}, QRectF(540, 100, 160, 400)},
        {"left edge past the screen", kLeftEdge, {-200, 0, {}}, QRectF(0, 100, 700, 400)},
        {"right edge past the screen", kRightEdge, {800, 0, {}}, std::nullopt},
        {"right edge left", kRightEdge, {-500, 0, {}}, QRectF(100, 100, 160, 400)},
        {"top edge up", kTopEdge, {0, -1000, {}}, QRectF(100, 100, 600, 777)},
        {"top edge down", kTopEdge, {0, 400, {}}, QRectF(100, 100, 600, 90)},
        {"bottom edge up", kBottomEdge, {0, -350, {}}, QRectF(100, 410, 600, 90)},
        {"bottom edge past the screen", kBottomEdge, {0, 200, {}}, QRectF(100, 0, 600, 500)},
        // 500 right and 350 up: the top-right corner stays.
        {"bottom-left corner", kBottomLeftCorner, {500, -350, {}}, QRectF(540, 410, 160, 90)},
        {"top-left corner", kTopLeftCorner, {0, 0, {50, 600}}, QRectF(50, 100, 650, 500)},
        {"top-left corner too far", kTopLeftCorner, {0, 0, {650, 890}}, QRectF(540, 100, 160, 777)},
        {"bottom-right corner", kBottomRightCorner, {0, 0, {900, 50}}, QRectF(100, 50, 800, 450)},
        {"bottom-right corner too far", kBottomRightCorner, {0, 0, {1500, 480}}, QRectF(100, 410, 1340, 90)},
        {"top-right corner", kTopRightCorner, {0, 0, {1000, 950}}, QRectF(100, 100, 900, 777)},
        {"unknown part", 9, {10, 10, {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(draggedFrame(c.type, kFrame, kScreen, c.drag), c.frame);
    }
}

TEST(CaptureRegionTest, VersionIsExported)
{
    EXPECT_EQ(ClipveilVersionNumber, 1.0);
    // The text is compared whole, with its double space and closing line break.
    EXPECT_STREQ(ClipveilVersionString, "@(#)PROGRAM:Clipveil  PROJECT:Clipveil-1\n");
}

} // namespace
