#pragma once
// The rectangles of the Ken Burns, crop and fit editor: the photo's place in the view, the
// conversions between view rectangles and positions normalised to the photo, the default
// rectangles, the grab areas of a rectangle, selection and the drags that move and resize a
// rectangle within the photo at the screen's aspect ratio.
//
// Everything is y-up, in the view's coordinates: a rectangle's (x, y) is its bottom-left
// corner. Lengths the resize rules compute are kept in single precision, as the editor has
// always stored them, so a rectangle lands on the same numbers in every run.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <span>

namespace KenBurnsGeometry {

// Half the size of a grab box around a corner or along an edge.
constexpr double kHandle = 5.0;

// Where a press grabbed a rectangle.
enum GrabPosition : int {
    kGrabNone = 0,
    kGrabMove = 1,
    kGrabBottomLeft = 2,
    kGrabBottomRight = 3,
    kGrabTopLeft = 4,
    kGrabTopRight = 5,
    kGrabLeft = 6,
    kGrabRight = 7,
    kGrabBottom = 8,
    kGrabTop = 9,
};

// The photo of `photo` pixels fitted into a view of `bounds`, keeping its aspect, centred; the
// origin counts from 0. Empty when either size is empty.
QRectF imageDrawRect(QSizeF photo, QSizeF bounds);

// A view rectangle as fractions of the image rectangle, and back.
QRectF positionFromRect(const QRectF& rect, const QRectF& image);
QRectF rectFromPosition(const QRectF& position, const QRectF& image);

QPointF centerOfRect(const QRectF& rect);
// Whether a rectangle holds a width and a height (the zero rectangle counts as not set, and so
// does one of a negative size, as the model reads it).
bool isSet(const QRectF& rect);

// The largest rectangle of `ratio` (width over height) centred in the image.
QRectF defaultBeginRect(const QRectF& image, float ratio);
// Four fifths of the begin rectangle's size, centred in the view.
QRectF defaultEndRect(const QRectF& begin, QSizeF bounds);

// Moves the rectangle into the image without changing its size; one wider (taller) than the
// image lands with its left (bottom) edge on the image's.
QRectF limitRectXY(QRectF rect, const QRectF& image);
// After an edge drag: the ratio comes back, the axis that did not move keeps its centre, then
// `limitRectXY`. Other positions leave the rectangle as it is.
QRectF adjustRatioRect(QRectF rect, int position, float ratio, const QRectF& image);
QPointF limitPoint(QPointF point, const QRectF& image);

// The grab areas of a rectangle: corners (bottom-left, bottom-right, top-left, top-right),
// bottom and top edges, left and right edges, and the inside.
std::array<QRectF, 4> diagonalRectsFromRect(const QRectF& rect, double delta);
std::array<QRectF, 2> upDownBoundsFromRect(const QRectF& rect, double delta);
std::array<QRectF, 2> leftRightBoundsFromRect(const QRectF& rect, double delta);
QRectF insideRect(const QRectF& rect, double delta);

// Point in rectangle as an unflipped view tests it: x <= px < x + w and y <= py < y + h.
bool pointInRect(QPointF point, const QRectF& rect);
// The index of the first area holding the point, or -1.
int indexOfPoint(QPointF point, std::span<const QRectF> areas);
// Corners first, then the bottom and top edges, the left and right edges, the inside.
int grabPosition(QPointF point, const QRectF& rect);
// Whether the point lies in the rectangle grown by the handle size on every side.
bool nearRect(QPointF point, const QRectF& rect);

// Which rectangle is selected after a press (`press` YES) or a release at a point that lies
// near the begin and/or the end rectangle. On the overlap of the two, a click without a drag
// passes the selection to the other rectangle; in crop mode the begin rectangle keeps it.
struct Selection {
    bool begin = false;
    bool end = false;
    bool operator==(const Selection&) const = default;
};
Selection updatedSelection(Selection current, bool inBegin, bool inEnd, bool press, bool cropMode, bool dragging);

// ---- drags: each answers the rectangle after the pointer moved ----
QRectF translated(const QRectF& rect, float dx, float dy, const QRectF& image);
QRectF dragLeft(const QRectF& rect, float px, const QRectF& image, float ratio);
QRectF dragRight(const QRectF& rect, float px, const QRectF& image, float ratio);
QRectF dragUp(const QRectF& rect, float py, const QRectF& image, float ratio);
QRectF dragDown(const QRectF& rect, float py, const QRectF& image, float ratio);
// Corner drags keep the opposite corner and the ratio; only the pointer's x counts.
QRectF dragCorner(const QRectF& rect, int position, double px, const QRectF& image, float ratio);
// The drag of `position` with the pointer at `point`, last seen at `trackPoint`.
QRectF dragged(const QRectF& rect, int position, QPointF point, QPointF trackPoint, const QRectF& image, float ratio);

} // namespace KenBurnsGeometry
