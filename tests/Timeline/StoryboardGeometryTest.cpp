/*
 * Checks the arithmetic of the storyboard grid without a view: points to cells, cells to places in
 * the model, drops and moves, the visible range, scrolling and resizing. The tests that need a
 * layout share one of three photos a row, with six cells to a row, photos even and transitions
 * odd. In the model a photo is image 1 of the object before it, except the first photo, which is
 * image 0 of object 0.
 */
#include <TLStoryboardGeometry.h>

#include <gtest/gtest.h>

namespace {

namespace geo = TLStoryboardGeometry;

// Photo backgrounds of 96 x 72 and transitions of 20 x 20: cells of 106 x 82, a unit of 128, and
// three photos a row in 384 points.
geo::Layout threeARow()
{
    // A unit is one photo and one transition with a gap of 1 for each: 106 + 1 + 20 + 1 = 128, and
    // 3 x 128 = 384 fills the width.
    return geo::Layout::forBackgrounds(QSizeF(96, 72), QSizeF(20, 20), 384);
}

QPointF centreOf(int64_t cell, const geo::Layout& layout)
{
    return geo::cellFrame(geo::cellAt(cell, layout.imagesPerRow), layout).center();
}

TEST(StoryboardGeometry, FourPhotosAtThreeARow)
{
    const geo::Layout layout = threeARow();
    ASSERT_EQ(layout.imagesPerRow, 3);
    EXPECT_NEAR(geo::unitWidth(layout), 128.0, 1e-4);
    EXPECT_EQ(geo::usefulCellCount(4), 7);

    // Cells 0-5 fill row 0; photo 3 starts row 1.
    EXPECT_EQ(geo::cellAt(5, 3), (geo::Cell { 0, 5 }));
    EXPECT_EQ(geo::cellAt(6, 3), (geo::Cell { 1, 0 }));
    EXPECT_EQ(geo::cellIndex({ 1, 0 }, 3), 6);

    for (const int64_t cell : { 0, 1, 4, 5, 6 }) {
        const auto hit = geo::hitCell(centreOf(cell, layout), layout, 4);
        ASSERT_TRUE(hit) << cell;
        EXPECT_EQ(geo::cellIndex(*hit, 3), cell);
    }
    // No transition follows the last photo, and nothing lies between cells or off the grid.
    EXPECT_FALSE(geo::hitCell(centreOf(7, layout), layout, 4));
    EXPECT_FALSE(geo::hitCell(centreOf(8, layout), layout, 4));
    EXPECT_FALSE(geo::hitCell(QPointF(0.2, 41), layout, 4));
    EXPECT_FALSE(geo::hitCell(QPointF(-5, 41), layout, 4));
    EXPECT_FALSE(geo::hitCell(centreOf(0, layout), layout, 0));
}

TEST(StoryboardGeometry, PointsToRowsAndColumns)
{
    const geo::Layout layout = threeARow();
    // A photo and its gap take 0 to 107, the transition the rest up to 128: x = 300 is 44 into the
    // third unit, so column 2 x 2 = 4.
    struct Case {
        double x;
        int64_t column;
    } cases[] = { { 0, 0 }, { 106.9, 0 }, { 107, 1 }, { 127.9, 1 }, { 128, 2 }, { 300, 4 }, { 383, 5 } };
    for (const Case& c : cases)
        EXPECT_EQ(geo::columnAtX(c.x, layout), c.column) << c.x;
    EXPECT_EQ(geo::rowAtY(82.9, layout), 0);
    EXPECT_EQ(geo::rowAtY(83, layout), 1);
}

TEST(StoryboardGeometry, DropTargetsAndRefusedMoves)
{
    const geo::Layout layout = threeARow();
    // A transition aims at the photo before it; past the last photo aims just after it.
    EXPECT_EQ(geo::dropCell(centreOf(2, layout), layout, 4), 2);
    EXPECT_EQ(geo::dropCell(centreOf(3, layout), layout, 4), 2);
    // Four photos end at cell 6, so a drop farther on is held at 8, the place for a next photo.
    EXPECT_EQ(geo::dropCell(centreOf(10, layout), layout, 4), 8);
    EXPECT_EQ(geo::dropCell(QPointF(1000, 500), layout, 4), 8);

    const mv::IndexSet selected { 2, 6 };
    struct Case {
        int64_t target;
        bool refused;
    } cases[] = { { 0, false }, { 2, true }, { 4, true }, { 6, true }, { 8, true }, { 10, false } };
    // A move is refused on a selected photo and right behind one: 4 follows 2, and 8 follows 6.
    for (const Case& c : cases)
        EXPECT_EQ(geo::moveRefused(c.target, selected), c.refused) << c.target;
}

TEST(StoryboardGeometry, CellsToModelPositions)
{
    EXPECT_EQ(geo::positionBeforeCell(0), (geo::ModelPosition { 0, 0 }));
    EXPECT_EQ(geo::positionBeforeCell(4), (geo::ModelPosition { 3, 1 }));

    // Object 7 is one past the seven objects, so files are appended; both -1 and 0 as the count
    // mean an empty grid.
    struct Case {
        int64_t cell;
        int64_t useful;
        geo::ModelPosition position;
    } cases[] = {
        { 0, 7, { 0, 0 } },  // before the first photo
        { 4, 7, { 3, 1 } },  // before photo 2
        { 8, 7, { 7, 0 } },  // after the last photo
        { 0, -1, { 0, 0 } }, // an empty grid takes the files at the start
        { 0, 0, { 0, 0 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(geo::filesDropPosition(c.cell, c.useful), c.position) << c.cell << " of " << c.useful;
}

TEST(StoryboardGeometry, MoveSelectionOfImageCells)
{
    const KDMoveSelection selection = geo::moveSelection({ 0, 2, 5, 6 });
    // Cell 5 is a transition and is left out; cells 2 and 6 are image 1 of objects 1 and 5.
    EXPECT_EQ(selection.quartzIndexes, (mv::IndexSet { 0, 1, 5 }));
    const std::map<int64_t, mv::IndexSet> images { { 0, { 0 } }, { 1, { 1 } }, { 5, { 1 } } };
    EXPECT_EQ(selection.imageIndexes, images);
}

TEST(StoryboardGeometry, MovedPhotosCloseUpAroundTheTarget)
{
    // Positions here count photos, not cells, and refer to the order before the move. Taking 1 and
    // 3 out of five leaves 0, 2, 4; put back before photo 4 they have places 2 and 3. Target 5 is
    // the end.
    struct Case {
        mv::IndexSet selected;
        int64_t target;
        std::vector<int64_t> order;
        mv::IndexSet places;
    } cases[] = {
        { { 1, 3 }, 4, { 0, 2, 1, 3, 4 }, { 2, 3 } },
        { { 1, 3 }, 0, { 1, 3, 0, 2, 4 }, { 0, 1 } },
        { { 0 }, 5, { 1, 2, 3, 4, 0 }, { 4 } },
    };
    for (const Case& c : cases) {
        const geo::PhotoMove move = geo::movePhotos(5, c.selected, c.target);
        EXPECT_EQ(move.order, c.order) << c.target;
        EXPECT_EQ(move.selected, c.places) << c.target;
    }
}

TEST(StoryboardGeometry, VisibleCells)
{
    // The range takes in the first cell of the row below: rows 0 to 1 of 21 cells end at 2 x 6 =
    // 12, while 7 cells are held at 6. Row 2 starts past the last of those, so the first index is
    // kNotFound.
    struct Case {
        int64_t firstRow;
        int64_t lastRow;
        int64_t useful;
        geo::CellRange range;
    } cases[] = {
        { 0, 0, 7, { 0, 6 } },
        { 0, 3, 7, { 0, 6 } },
        { 1, 1, 7, { 6, 6 } },
        { 2, 3, 7, { mv::kNotFound, 6 } },
        { 0, 1, 21, { 0, 12 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(geo::visibleCells(c.firstRow, c.lastRow, 3, c.useful), c.range) << c.firstRow << "-" << c.lastRow;
}

TEST(StoryboardGeometry, AutoScrollTowardsARow)
{
    // Rows of 100 and a visible span of 200..400.
    EXPECT_FALSE(geo::autoScrollStep(2, 100, 200, 400));
    EXPECT_DOUBLE_EQ(*geo::autoScrollStep(4, 100, 200, 400), 10.0);  // far enough: (500 - 400) / 10
    // Row 9 ends at 1000: (1000 - 400) / 10 = 60. Scrolling up also measures from the row's lower
    // edge, which is 100 for row 0.
    EXPECT_DOUBLE_EQ(*geo::autoScrollStep(9, 100, 200, 400), 60.0);
    EXPECT_DOUBLE_EQ(*geo::autoScrollStep(0, 100, 200, 400), -10.0); // (100 - 200) / 10
    EXPECT_DOUBLE_EQ(*geo::autoScrollStep(0, 100, 990, 1190), -89.0);

    EXPECT_TRUE(geo::rowVisible(2, 100, 200, 400));
    // A row counts as visible only as a whole: row 1 spans 100 to 200 and is cut at 150.
    EXPECT_FALSE(geo::rowVisible(1, 100, 150, 400));
    EXPECT_FALSE(geo::rowVisible(3, 100, 200, 399));
}

TEST(StoryboardGeometry, LiveResizeSpreadsTheSpareWidthOverTransitions)
{
    const geo::Layout layout = threeARow();
    const geo::ResizeLayout wide = geo::liveResize(layout, 400, 4);
    EXPECT_EQ(wide.layout.imagesPerRow, 3);
    EXPECT_DOUBLE_EQ(wide.transWidth, 20.0 + 16.0 / 3.0);
    EXPECT_NEAR(geo::unitWidth(wide.layout) * 3, 400.0, 1e-3);
    EXPECT_EQ(wide.rows, 2);
    EXPECT_EQ(wide.columns, 6);

    // Narrower than one unit: still one photo a row, never a division by an empty row.
    const geo::ResizeLayout narrow = geo::liveResize(layout, 50, 4);
    EXPECT_EQ(narrow.layout.imagesPerRow, 1);
    // Rows are photos / photos a row + 1 in whole numbers: 4 / 3 + 1 = 2, 4 / 1 + 1 = 5, and 0 / 3
    // + 1 = 1.
    EXPECT_EQ(narrow.rows, 5);
    EXPECT_EQ(geo::liveResize(layout, 400, 0).rows, 1);

    // One row more than asked for, 3 x 83 = 249, or the given height if that is larger.
    EXPECT_DOUBLE_EQ(geo::gridHeight(2, layout, 100), 3 * 83.0);
    EXPECT_DOUBLE_EQ(geo::gridHeight(2, layout, 600), 600.0);
}

} // namespace
