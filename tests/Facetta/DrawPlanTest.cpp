#include "DrawPlan.h"

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const DrawOp& op, std::ostream* out)
{
    const auto rect = [out](const QRectF& r) {
        *out << '(' << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ')';
    };
    *out << (op.from == DrawSource::Scratch ? "scratch " : "image ");
    rect(op.source);
    *out << " -> ";
    rect(op.dest);
    *out << " @" << op.opacity;
}

namespace {

using Ops = std::vector<DrawOp>;

DrawOp piece(QRectF source, QRectF dest, double opacity = 1.0)
{
    return {DrawSource::Image, source, dest, opacity};
}

// Horizontal pieces `height` high at y: each (source x, width, destination x).
struct Column {
    double sourceX;
    double width;
    double x;
};

Ops horizontal(std::initializer_list<Column> columns, double y, double height, double sourceY = 0, double opacity = 1.0)
{
    Ops ops;
    for (const Column& c : columns)
        ops.push_back(piece({c.sourceX, sourceY, c.width, height}, {c.x, y, c.width, height}, opacity));
    return ops;
}

const QSizeF kImage30(30, 30);

TEST(ImagePlansTest, ThreePartHorizontalTilesEdgeToEdgeAndEndsWithTheImagesLastColumns)
{
    // Caps of 10; eight middle tiles; a last part of 15 from columns 15..30.
    EXPECT_EQ(ImagePlans::constHeight(kImage30, {7, 4, 105, 30}).ops,
              horizontal({{0, 10, 7}, {10, 10, 17}, {10, 10, 27}, {10, 10, 37}, {10, 10, 47}, {10, 10, 57},
                          {10, 10, 67}, {10, 10, 77}, {10, 10, 87}, {15, 15, 97}},
                         4, 30));
    // 100 wide: the last part is 10 wide from columns 20..30.
    EXPECT_EQ(ImagePlans::constHeight(kImage30, {0, 0, 100, 30}).ops.back(), piece({20, 0, 10, 30}, {90, 0, 10, 30}));
    // 10 wide: caps of 3, one tile, the last 4 columns.
    EXPECT_EQ(ImagePlans::constHeight(kImage30, {0, 0, 10, 30}).ops,
              horizontal({{0, 3, 0}, {3, 3, 3}, {26, 4, 6}}, 0, 30));
    // A lower frame takes the image's first rows; a higher one is not stretched.
    EXPECT_EQ(ImagePlans::constHeight(kImage30, {0, 0, 10, 12}).ops,
              horizontal({{0, 3, 0}, {3, 3, 3}, {26, 4, 6}}, 0, 12));
    EXPECT_EQ(ImagePlans::constHeight(kImage30, {0, 0, 10, 50}).ops.front().dest, QRectF(0, 0, 3, 30));
}

TEST(ImagePlansTest, ThreePartVerticalRunsAlongYWithTheImagesLastRowsOnTop)
{
    EXPECT_EQ(ImagePlans::constWidth({20, 30}, {2, 3, 40, 10}).ops,
              (Ops {piece({0, 0, 20, 3}, {2, 3, 20, 3}), piece({0, 3, 20, 3}, {2, 6, 20, 3}),
                    piece({0, 26, 20, 4}, {2, 9, 20, 4})}));
}

TEST(ImagePlansTest, NinePartStampsTheComposedMiddleRowAtOneUniformOpacity)
{
    // Columns: 10 | 10 10 10 | 10 (x 5..55); rows: 10 | 10 10 | 10 (y 7..47).
    const DrawPlan plan = ImagePlans::ninePart(kImage30, {5, 7, 50, 40}, 0.3);
    Ops expected = horizontal({{0, 10, 5}, {10, 10, 15}, {10, 10, 25}, {10, 10, 35}, {20, 10, 45}}, 7, 10, 0, 0.3);
    for (double y : {17.0, 27.0})
        expected.push_back({DrawSource::Scratch, {0, 0, 50, 10}, {5, y, 50, 10}, 0.3});
    const Ops last = horizontal({{0, 10, 5}, {10, 10, 15}, {10, 10, 25}, {10, 10, 35}, {20, 10, 45}}, 37, 10, 20, 0.3);
    expected.insert(expected.end(), last.begin(), last.end());
    EXPECT_EQ(plan.ops, expected);
    EXPECT_EQ(plan.scratchSize, QSizeF(50, 10));
    EXPECT_EQ(plan.scratch,
              horizontal({{0, 10, 0}, {10, 10, 10}, {10, 10, 20}, {10, 10, 30}, {20, 10, 40}}, 0, 10, 10));
}

TEST(ImagePlansTest, CapsUnderOnePointDrawNothing)
{
    // A frame or image under 3 points along an axis would divide by a cap of 0.
    EXPECT_TRUE(ImagePlans::constHeight(kImage30, {0, 0, 2, 30}).empty());
    EXPECT_TRUE(ImagePlans::constHeight({2, 30}, {0, 0, 50, 30}).empty());
    EXPECT_TRUE(ImagePlans::constWidth(kImage30, {0, 0, 30, 2}).empty());
    EXPECT_TRUE(ImagePlans::ninePart(kImage30, {0, 0, 30, 2}, 1).empty());
    EXPECT_TRUE(ImagePlans::ninePart({}, {0, 0, 30, 30}, 1).empty());
}

TEST(ImagePlansTest, CenteredDrawingKeepsTheImagesSizeUnrounded)
{
    EXPECT_EQ(ImagePlans::center({10, 5}, {1, 2, 21, 10}).ops, (Ops {piece({0, 0, 10, 5}, {6.5, 4.5, 10, 5})}));
    EXPECT_TRUE(ImagePlans::center({}, {0, 0, 10, 10}).empty());
}

TEST(ViewPlansTest, ThreePartHorizontalByFrameWidth)
{
    // Narrower than the image: the first half-frame and the image's last columns, overlapping.
    EXPECT_EQ(ViewPlans::constHeight(kImage30, {0, 0, 20, 30}).ops, horizontal({{0, 10, 0}, {20, 10, 9}}, 0, 30));
    // As wide as the image: drawn once.
    EXPECT_EQ(ViewPlans::constHeight(kImage30, {3, 4, 30, 10}).ops, (Ops {piece({0, 0, 30, 30}, {3, 4, 30, 30})}));
    // Wider: overlapping tiles while the previous one ends before the last part (x + 50), which
    // also steps back one pixel; the frame's last column stays undrawn.
    EXPECT_EQ(ViewPlans::constHeight(kImage30, {0, 0, 60, 30}).ops,
              horizontal({{0, 10, 0}, {10, 10, 9}, {10, 10, 18}, {10, 10, 27}, {10, 10, 36}, {10, 10, 45},
                          {20, 10, 49}},
                         0, 30));
}

TEST(ViewPlansTest, ThreePartVerticalOverlapsItsTilesButNotItsLastPart)
{
    // Caps of 10, k = 3, o = 40; tiles at 9, 18, 27, 36 (36 + 10 is not below 40).
    EXPECT_EQ(ViewPlans::constWidth({12, 30}, {0, 0, 12, 50}).ops,
              (Ops {piece({0, 0, 12, 10}, {0, 0, 12, 10}), piece({0, 10, 12, 10}, {0, 9, 12, 10}),
                    piece({0, 10, 12, 10}, {0, 18, 12, 10}), piece({0, 10, 12, 10}, {0, 27, 12, 10}),
                    piece({0, 10, 12, 10}, {0, 36, 12, 10}), piece({0, 20, 12, 10}, {0, 40, 12, 10})}));
}

TEST(ViewPlansTest, OnePixelCapsTileSideBySideAndEnd)
{
    // Caps of one pixel would not advance; the tiles lie side by side instead.
    const Ops across = ViewPlans::constHeight({4, 6}, {0, 0, 6, 6}).ops;
    EXPECT_EQ(across, horizontal({{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {1, 1, 4}, {3, 1, 4}}, 0, 6));
    const Ops up = ViewPlans::constWidth({6, 4}, {0, 2, 6, 6}).ops;
    ASSERT_FALSE(up.empty());
    EXPECT_LT(up.size(), 10u);
    EXPECT_EQ(up.back(), piece({0, 3, 6, 1}, {0, 7, 6, 1}));
}

TEST(ViewPlansTest, NinePartDrawsNothingForTinyImagesOrFrames)
{
    EXPECT_TRUE(ViewPlans::ninePart({2, 2}, {0, 0, 50, 50}).empty());
    EXPECT_TRUE(ViewPlans::ninePart(kImage30, {0, 0, 50, 2}).empty());
    EXPECT_TRUE(ViewPlans::constHeight({2, 30}, {0, 0, 50, 30}).empty());
    // The same grid as the image family, at opacity 1, placed from the frame's origin.
    const DrawPlan plan = ViewPlans::ninePart(kImage30, {5, 7, 50, 40});
    const DrawPlan same = ImagePlans::ninePart(kImage30, {5, 7, 50, 40}, 1.0);
    EXPECT_EQ(plan.ops, same.ops);
    EXPECT_EQ(plan.scratch, same.scratch);
}

TEST(ViewPlansTest, PlayerViewCropsLowFramesToTheImagesFirstRows)
{
    const DrawPlan low = ViewPlans::playerView({30, 90}, {0, 0, 60, 20});
    EXPECT_EQ(low.scratchSize, QSizeF(30, 20));
    EXPECT_EQ(low.scratch, (Ops {piece({0, 0, 30, 20}, {0, 0, 30, 20})}));
    ASSERT_FALSE(low.ops.empty());
    for (const DrawOp& op : low.ops) {
        EXPECT_EQ(op.from, DrawSource::Scratch);
        EXPECT_EQ(op.dest.height(), 20);
    }
    EXPECT_EQ(low.ops.front(), (DrawOp {DrawSource::Scratch, {0, 0, 10, 20}, {0, 0, 10, 20}, 1.0}));

    const DrawPlan high = ViewPlans::playerView({30, 90}, {0, 0, 60, 30});
    EXPECT_EQ(high.ops, ViewPlans::ninePart({30, 90}, {0, 0, 60, 30}).ops);
}

} // namespace
