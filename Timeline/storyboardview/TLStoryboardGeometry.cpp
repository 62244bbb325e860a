/*
 * Turns the storyboard grid's sizes, points and cell numbers into one another, and works out what
 * selections, drops, moves, scrolling and resizing mean in those terms. The functions keep no
 * state: a Layout built by forBackgrounds, or re-derived by liveResize, is passed in where sizes
 * matter. A point becomes a row and column, which cellIndex flattens into a cell number; even
 * numbers are photos and odd ones transitions. Model positions and photo orders are then computed
 * from cell or photo numbers alone, so layout and drop arithmetic must agree on that parity.
 */
#include "TLStoryboardGeometry.h"

#include <algorithm>
#include <cmath>

namespace TLStoryboardGeometry {

namespace {

// The unit width when every transition is as wide as its background.
double plainUnitWidth(const Layout& layout)
{
    // Built from the background width rather than transOffset, so the stretch of an earlier resize
    // doesn't affect how many photos fit.
    return layout.transBackground.width() + layout.cellSize.width() + 2.0 * layout.hSpacing;
}

} // namespace

Layout Layout::forBackgrounds(QSizeF imageBackground, QSizeF transBackground, double width)
{
    Layout layout;
    layout.imageBackground = imageBackground;
    layout.transBackground = transBackground;
    layout.cellSize = imageBackground + QSizeF(10.0, 10.0);
    layout.transOffset = static_cast<float>(1.0 - transBackground.width() / layout.cellSize.width());
    // Comes last because the count reads the cell size, transition background and spacing set
    // above. Backgrounds 100 and 40 wide give a cell width of 110 and a unit of 152, so a width of
    // 500 holds 3 photos.
    layout.imagesPerRow = imagesPerRowForWidth(width, layout);
    return layout;
}

int64_t usefulCellCount(int64_t photoCount)
{
    // Without photos this is -1, which callers must expect.
    return 2 * photoCount - 1;
}

double unitWidth(const Layout& layout)
{
    return 2.0 * layout.hSpacing + (2.0 - layout.transOffset) * layout.cellSize.width();
}

int64_t imagesPerRowForWidth(double width, const Layout& layout)
{
    // A row narrower than one photo still holds one: the grid never divides by an empty row.
    const double unit = plainUnitWidth(layout);
    // The negated comparison also catches a NaN width.
    if (unit <= 0.0 || !(width > 0.0))
        return 1;
    return std::max<int64_t>(1, static_cast<int64_t>(std::floor(width / unit)));
}

int64_t cellIndex(Cell cell, int64_t imagesPerRow)
{
    return cell.column + cell.row * imagesPerRow * 2;
}

Cell cellAt(int64_t index, int64_t imagesPerRow)
{
    // Inverse of cellIndex for the same imagesPerRow, which must be above zero. With 3 photos a
    // row, cell 8 is row 1, column 2.
    const int64_t columns = 2 * imagesPerRow;
    return { index / columns, index % columns };
}

int64_t rowAtY(double y, const Layout& layout)
{
    return static_cast<int64_t>(y / layout.rowHeight());
}

int64_t columnAtX(double x, const Layout& layout)
{
    const double unit = unitWidth(layout);
    const double units = std::floor(x / unit);
    const double rest = x - units * unit;
    // The photo and one spacing come first in a unit, the transition takes the rest. With a unit
    // of 152 and a cell width of 110, x = 270 leaves 118, past 111, so it is column 3.
    return 2 * static_cast<int64_t>(units) + (rest >= layout.cellSize.width() + layout.hSpacing ? 1 : 0);
}

Cell cellAtPoint(QPointF point, const Layout& layout)
{
    return { rowAtY(point.y(), layout), columnAtX(point.x(), layout) };
}

QRectF cellFrame(Cell cell, const Layout& layout)
{
    const double unit = unitWidth(layout);
    const double cellWidth = layout.cellSize.width();
    const double cellHeight = layout.cellSize.height();
    const QSizeF background = cell.column % 2 == 0 ? layout.imageBackground : layout.transBackground;
    double x = 0.0;
    if (cell.column % 2 == 0) {
        x = cell.column * unit / 2.0 + (layout.hSpacing + cellWidth - background.width()) / 2.0;
    } else {
        // The transition's slot starts after the photo's and is (1 - transOffset) cell widths
        // wide. A resize widens the slot but not the background, which stays centred in it.
        x = layout.hSpacing + cellWidth + (cell.column - 1) * unit / 2.0
            + (layout.hSpacing + (1.0 - layout.transOffset) * cellWidth - background.width()) / 2.0;
    }
    const double y = cell.row * layout.rowHeight() + (layout.vSpacing + cellHeight - background.height()) / 2.0;
    return { static_cast<float>(x), static_cast<float>(y), static_cast<float>(background.width()),
             static_cast<float>(background.height()) };
}

std::optional<Cell> hitCell(QPointF point, const Layout& layout, int64_t photoCount)
{
    // Checked first because the conversion to a row truncates towards zero and would put a
    // slightly negative y in row 0.
    if (point.x() < 0.0 || point.y() < 0.0)
        return std::nullopt;
    const Cell cell = cellAtPoint(point, layout);
    if (cell.column >= 2 * layout.imagesPerRow)
        return std::nullopt;
    // The second test also drops the transition after the last photo, which the first lets
    // through: with 4 photos, cell 7 is refused.
    if (cell.row * layout.imagesPerRow + cell.column / 2 >= photoCount
        || cell.column + 2 * cell.row * layout.imagesPerRow >= 2 * photoCount - 1)
        return std::nullopt;
    if (!cellFrame(cell, layout).contains(point))
        return std::nullopt;
    return cell;
}

int64_t dropCell(QPointF point, const Layout& layout, int64_t photoCount)
{
    const Cell cell = cellAtPoint(QPointF(std::max(0.0, point.x()), std::max(0.0, point.y())), layout);
    // Right of the last column, the drop stays in its row instead of running into the next one.
    const int64_t column = std::min(cell.column, 2 * layout.imagesPerRow - 1);
    int64_t index = std::min(cellIndex({ cell.row, column }, layout.imagesPerRow), 2 * photoCount);
    if (index % 2 != 0)
        --index;
    return std::max<int64_t>(0, index);
}

bool moveRefused(int64_t targetCell, const mv::IndexSet& selectedCells)
{
    // A photo two cells before the target already sits directly in front of it: with cell 4
    // selected, target 6 is refused.
    return selectedCells.contains(targetCell) || selectedCells.contains(targetCell - 2);
}

ModelPosition positionBeforeCell(int64_t cell)
{
    if (cell == 0)
        return { 0, 0 };
    // The slot belongs to the transition in front of the photo, so cell 4 gives (3, 1).
    return { cell - 1, 1 };
}

ModelPosition filesDropPosition(int64_t cell, int64_t usefulCellCount)
{
    if (cell <= 0 || usefulCellCount <= 0)
        return { 0, 0 };
    if (cell < usefulCellCount)
        return { cell - 1, 1 };
    return { cell - 1, 0 };
}

KDMoveSelection moveSelection(const mv::IndexSet& selectedCells)
{
    KDMoveSelection selection;
    // Cells 2, 3 and 4 give effect indexes 1 and 3, each with offset 1; cell 3 is skipped.
    for (const int64_t cell : selectedCells) {
        if (cell % 2 != 0)
            continue;
        const ModelPosition position = positionBeforeCell(cell);
        selection.quartzIndexes.insert(position.index);
        selection.imageIndexes[position.index].insert(position.offset);
    }
    return selection;
}

PhotoMove movePhotos(int64_t photoCount, const mv::IndexSet& selectedPhotos, int64_t targetPhoto)
{
    std::vector<int64_t> moved;
    std::vector<int64_t> others;
    int64_t selectedBefore = 0;
    for (int64_t photo = 0; photo < photoCount; ++photo) {
        if (selectedPhotos.contains(photo)) {
            moved.push_back(photo);
            if (photo < targetPhoto)
                ++selectedBefore;
        } else {
            others.push_back(photo);
        }
    }
    // The target counts places in the old order, so selected photos before it are subtracted to
    // get a place among the others. Moving photos 1 and 4 of 6 before photo 3 gives place 2 and
    // the order 0, 2, 1, 4, 3, 5. The clamp keeps the insertion inside the list.
    const int64_t first = std::clamp<int64_t>(targetPhoto - selectedBefore, 0, static_cast<int64_t>(others.size()));
    PhotoMove move;
    move.order = others;
    move.order.insert(move.order.begin() + first, moved.begin(), moved.end());
    for (int64_t k = 0; k < static_cast<int64_t>(moved.size()); ++k)
        move.selected.insert(first + k);
    return move;
}

CellRange visibleCells(int64_t firstRow, int64_t lastRow, int64_t imagesPerRow, int64_t usefulCellCount)
{
    CellRange range;
    range.begin = firstRow * imagesPerRow * 2;
    // An empty grid, with its count of -1, ends up here even for row 0.
    if (range.begin >= usefulCellCount)
        range.begin = mv::kNotFound;
    range.end = (2 * lastRow + 2) * imagesPerRow;
    if (range.end >= usefulCellCount)
        range.end = usefulCellCount - 1;
    return range;
}

std::optional<double> autoScrollStep(int64_t row, double rowHeight, double visibleTop, double visibleBottom)
{
    const double bottom = row * rowHeight + rowHeight;
    // A tenth of the remaining distance slows the scroll as it nears the row, while the minimum of
    // a tenth of a row keeps it moving.
    if (bottom > visibleBottom)
        return std::max(rowHeight / 10.0, (bottom - visibleBottom) / 10.0);
    if (visibleTop > bottom)
        return std::min((bottom - visibleTop) / 10.0, -rowHeight / 10.0);
    return std::nullopt;
}

bool rowVisible(int64_t row, double rowHeight, double visibleTop, double visibleBottom)
{
    return row * rowHeight >= visibleTop && row * rowHeight + rowHeight <= visibleBottom;
}

ResizeLayout liveResize(const Layout& layout, double width, int64_t photoCount)
{
    ResizeLayout result;
    result.layout = layout;
    const int64_t perRow = imagesPerRowForWidth(width, layout);
    // Zero when the width is less than one unit, since one photo is still placed.
    const double spare = std::max(0.0, width - plainUnitWidth(layout) * static_cast<double>(perRow));
    // At a width of 500 with a unit of 152, 3 photos leave 44 spare, so a 40-wide transition gets
    // about 54.7. Only transOffset carries this on; transBackground keeps its size for the next
    // resize.
    result.transWidth = layout.transBackground.width() + spare / static_cast<double>(perRow);
    result.layout.imagesPerRow = perRow;
    result.layout.transOffset = static_cast<float>(1.0 - result.transWidth / layout.cellSize.width());
    result.rows = std::max<int64_t>(1, photoCount / perRow + 1);
    result.columns = 2 * perRow;
    return result;
}

double gridHeight(int64_t rows, const Layout& layout, double superviewHeight)
{
    return std::max(static_cast<double>(rows + 1) * layout.rowHeight(), superviewHeight);
}

} // namespace TLStoryboardGeometry
