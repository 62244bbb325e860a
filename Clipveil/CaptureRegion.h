#pragma once
// The rules of the capture-region window, in the main screen's y-up space: which part of the
// region the pointer grabs, the cursor it shows there, and the region after a drag of that part.
// The region never gets smaller than 160 x 90 and its top edge stays 23 points below the top of
// the main screen when the top is dragged, leaving room for a panel.

#include <QPointF>
#include <QRectF>

#include <optional>

namespace CaptureRegion {

inline constexpr double kBand = 4;
inline constexpr double kMinWidth = 160;
inline constexpr double kMinHeight = 90;
inline constexpr double kTopInset = 23;

// What a drag changes; the numbers are the window's `resizeType`.
enum ResizeType : long {
    kMove = 0,
    kLeftEdge = 1,
    kRightEdge = 2,
    kTopEdge = 3,
    kBottomEdge = 4,
    kBottomLeftCorner = 5,
    kTopLeftCorner = 6,
    kBottomRightCorner = 7,
    kTopRightCorner = 8,
};

enum class Cursor { Arrow, OpenHand, ClosedHand, Crosshair, UpDown, LeftRight };

// Point-in-rectangle with the left and bottom sides inside, the right and top sides outside.
bool pointInRect(QPointF point, const QRectF& rect);

bool isAtLeftDownBound(const QRectF& frame, QPointF point);
bool isAtLeftUpBound(const QRectF& frame, QPointF point);
bool isAtRightDownBound(const QRectF& frame, QPointF point);
bool isAtRightUpBound(const QRectF& frame, QPointF point);
bool isAtLeftBounds(const QRectF& frame, QPointF point);
bool isAtRightBounds(const QRectF& frame, QPointF point);
bool isAtUpBounds(const QRectF& frame, QPointF point);
bool isAtDownBounds(const QRectF& frame, QPointF point);

// The first matching area: the corners, then the top, bottom, left and right bands; else a move.
ResizeType resizeTypeAt(const QRectF& frame, QPointF point);
// The cursor while hovering: a corner the crosshair, the top or bottom band the up-down arrows,
// the left or right band the left-right arrows, elsewhere inside the open hand, outside the arrow.
Cursor hoverCursor(const QRectF& frame, QPointF point);
// The same at a press, with the closed hand inside.
Cursor pressCursor(const QRectF& frame, QPointF point);

struct Drag {
    // The event's movement; `dy` grows downwards.
    double dx = 0;
    double dy = 0;
    // The pointer, in the y-up space.
    QPointF pointer;
};

// The region after one drag event of `type` on `frame`, inside the main screen `screen`; nothing
// when the event is ignored (a right edge pulled past the screen, an unknown type).
std::optional<QRectF> draggedFrame(long type, const QRectF& frame, const QRectF& screen, const Drag& drag);

} // namespace CaptureRegion
