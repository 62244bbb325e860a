#pragma once
// The storyboard grid's rules as plain numbers. The grid shows the video track as cells in rows,
// a photo and the transition after it side by side: cell 2k is photo k, cell 2k + 1 the
// transition after it, and cell i shows effect object i. Coordinates are the grid's own, y down
// (row 0 at the top).
#include <IndexSet.h>
#include <KDVideoTrack.h>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <optional>
#include <vector>

namespace TLStoryboardGeometry {

// The spacing between cells, horizontal and vertical.
inline constexpr double kCellSpacing = 1.0;

struct Layout {
    QSizeF cellSize;          // an image cell: its background + (10, 10)
    QSizeF imageBackground;   // the selected image cell's background
    QSizeF transBackground;   // the selected transition's background
    float transOffset = 0.0f; // 1 - transition width / image cell width
    int64_t imagesPerRow = 1;
    double hSpacing = kCellSpacing;
    double vSpacing = kCellSpacing;

    // A layout for backgrounds of these sizes, its transitions as wide as their background.
    static Layout forBackgrounds(QSizeF imageBackground, QSizeF transBackground, double width);
    double rowHeight() const { return cellSize.height() + vSpacing; }
};

struct Cell {
    int64_t row = 0;
    int64_t column = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// 2 x photos - 1: the cells in use.
int64_t usefulCellCount(int64_t photoCount);
// One image cell and one transition cell: 2 x spacing + (2 - transOffset) x cell width.
double unitWidth(const Layout& layout);
// Photos a row takes at this width (at least one).
int64_t imagesPerRowForWidth(double width, const Layout& layout);
int64_t cellIndex(Cell cell, int64_t imagesPerRow);
Cell cellAt(int64_t index, int64_t imagesPerRow);
int64_t rowAtY(double y, const Layout& layout);
int64_t columnAtX(double x, const Layout& layout);
Cell cellAtPoint(QPointF point, const Layout& layout);
// Where a cell's background is drawn.
QRectF cellFrame(Cell cell, const Layout& layout);
// The cell a point lies in, among the cells in use of `photoCount` photos; nothing between cells
// and beyond the last photo.
std::optional<Cell> hitCell(QPointF point, const Layout& layout, int64_t photoCount);

// The cell a drag over the grid aims at: the cell under the point, no further than just after
// the last photo, a transition counting as the photo before it.
int64_t dropCell(QPointF point, const Layout& layout, int64_t photoCount);
// Whether moving the selection to `targetCell` changes nothing: the target is a selected photo
// or the place right after one.
bool moveRefused(int64_t targetCell, const mv::IndexSet& selectedCells);

// A place in the model: slot `offset` of effect object `index`.
struct ModelPosition {
    int64_t index = 0;
    int64_t offset = 0;
    friend bool operator==(const ModelPosition&, const ModelPosition&) = default;
};
// The place before the photo of image cell `cell`: (cell - 1, 1), or (0, 0) for cell 0.
ModelPosition positionBeforeCell(int64_t cell);
// Where dropped files go for the cell under the drop: before that photo inside the cells in
// use, after the last photo beyond them ((cell - 1, 0)), and at the start of an empty grid.
ModelPosition filesDropPosition(int64_t cell, int64_t usefulCellCount);
// The move selection of the selected image cells (transitions are left out).
KDMoveSelection moveSelection(const mv::IndexSet& selectedCells);

// The photos' order after moving the selected photos before photo `targetPhoto`: the selected
// ones, in their order, from the target minus the selected photos before it; the others close
// up. `order[k]` is the photo that new place k takes; `selected` the places of the moved ones.
struct PhotoMove {
    std::vector<int64_t> order;
    mv::IndexSet selected;
};
PhotoMove movePhotos(int64_t photoCount, const mv::IndexSet& selectedPhotos, int64_t targetPhoto);

// The visible cells for the first and last visible rows: begin (kNotFound when no cell in use
// is visible) and end (held to the last cell in use).
struct CellRange {
    int64_t begin = 0;
    int64_t end = 0;
    friend bool operator==(const CellRange&, const CellRange&) = default;
};
CellRange visibleCells(int64_t firstRow, int64_t lastRow, int64_t imagesPerRow, int64_t usefulCellCount);

// The step of an auto-scroll that brings `row` into the visible span [top, bottom]: positive
// scrolls down. Nothing when the row's bottom edge is already visible.
std::optional<double> autoScrollStep(int64_t row, double rowHeight, double visibleTop, double visibleBottom);
// Whether the whole row lies in the visible span (the auto-scroll then stops).
bool rowVisible(int64_t row, double rowHeight, double visibleTop, double visibleBottom);

// The layout after a resize to `width`: as many photos a row as fit, the spare width spread
// over the transitions; rows for `photoCount` photos (photos / per row + 1).
struct ResizeLayout {
    Layout layout;
    double transWidth = 0.0;
    int64_t rows = 1;
    int64_t columns = 2;
};
ResizeLayout liveResize(const Layout& layout, double width, int64_t photoCount);
// The grid's height: (rows + 1) row heights, at least the height around it.
double gridHeight(int64_t rows, const Layout& layout, double superviewHeight);

} // namespace TLStoryboardGeometry
