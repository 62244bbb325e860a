/*
 * Works out what a pointer does to a rectangular frame in y-up coordinates. Hit tests on 4-point
 * bands along the sides and corners yield a ResizeType, which the cursor functions turn into a
 * pointer shape. The same number goes to draggedFrame, which computes the next frame from the
 * current one and the drag. Nothing is stored here, so the caller holds the frame and the drag
 * type between events.
 */
#include "CaptureRegion.h"

#include <RegionPicker.h>

#include <algorithm>

namespace CaptureRegion {

bool pointInRect(QPointF point, const QRectF& rect)
{
    // Half-open on both axes, so two rectangles sharing a side never both claim a point on it, and
    // a rectangle of zero width or height contains nothing.
    return point.x() >= rect.left() && point.x() < rect.left() + rect.width() && point.y() >= rect.top() &&
           point.y() < rect.top() + rect.height();
}

bool isAtLeftDownBound(const QRectF& frame, QPointF point)
{
    return pointInRect(point, QRectF(frame.x(), frame.y(), kBand, kBand));
}

bool isAtLeftUpBound(const QRectF& frame, QPointF point)
{
    // The top is the high end of y here: with y 100 and height 90 this square covers 186 up to,
    // but not including, 190.
    return pointInRect(point, QRectF(frame.x(), frame.y() + frame.height() - kBand, kBand, kBand));
}

bool isAtRightDownBound(const QRectF& frame, QPointF point)
{
    return pointInRect(point, QRectF(frame.x() + frame.width() - kBand, frame.y(), kBand, kBand));
}

bool isAtRightUpBound(const QRectF& frame, QPointF point)
{
    return pointInRect(point,
                       QRectF(frame.x() + frame.width() - kBand, frame.y() + frame.height() - kBand, kBand, kBand));
}

bool isAtLeftBounds(const QRectF& frame, QPointF point)
{
    return pointInRect(point, QRectF(frame.x(), frame.y(), kBand, frame.height()));
}

bool isAtRightBounds(const QRectF& frame, QPointF point)
{
    return pointInRect(point, QRectF(frame.x() + frame.width() - kBand, frame.y(), kBand, frame.height()));
}

bool isAtUpBounds(const QRectF& frame, QPointF point)
{
    return pointInRect(point, QRectF(frame.x(), frame.y() + frame.height() - kBand, frame.width(), kBand));
}

bool isAtDownBounds(const QRectF& frame, QPointF point)
{
    return pointInRect(point, QRectF(frame.x(), frame.y(), frame.width(), kBand));
}

ResizeType resizeTypeAt(const QRectF& frame, QPointF point)
{
    // The corner squares lie inside the edge bands too, so they have to be tested first; otherwise
    // an edge would win and no corner could be grabbed.
    if (isAtLeftDownBound(frame, point))
        return kBottomLeftCorner;
    if (isAtLeftUpBound(frame, point))
        return kTopLeftCorner;
    if (isAtRightUpBound(frame, point))
        return kTopRightCorner;
    if (isAtRightDownBound(frame, point))
        return kBottomRightCorner;
    if (isAtUpBounds(frame, point))
        return kTopEdge;
    if (isAtDownBounds(frame, point))
        return kBottomEdge;
    if (isAtLeftBounds(frame, point))
        return kLeftEdge;
    if (isAtRightBounds(frame, point))
        return kRightEdge;
    // Reached for the interior and also for points outside the frame; this function does not tell
    // them apart.
    return kMove;
}

namespace {

Cursor cursorFor(const QRectF& frame, QPointF point, Cursor inside)
{
    switch (resizeTypeAt(frame, point)) {
    case kBottomLeftCorner:
    case kTopLeftCorner:
    case kTopRightCorner:
    case kBottomRightCorner:
        return Cursor::Crosshair;
    case kTopEdge:
    case kBottomEdge:
        return Cursor::UpDown;
    case kLeftEdge:
    case kRightEdge:
        return Cursor::LeftRight;
    case kMove:
        break;
    }
    // Only kMove gets here, and it covers points outside as well, so a second test picks between
    // the hand and the arrow.
    return pointInRect(point, frame) ? inside : Cursor::Arrow;
}

// The origin moved by the drag and kept on the screen, the size unchanged.
QPointF movedOrigin(const QRectF& frame, const QRectF& screen, const Drag& drag)
{
    // dy grows downwards while y grows upwards, hence the subtraction: dy 10 lowers the origin by
    // 10.
    const QRectF moved(frame.x() + drag.dx, frame.y() - drag.dy, frame.width(), frame.height());
    const QSizeF reach(screen.x() + screen.width(), screen.y() + screen.height());
    return RegionPicker::heldInsideScreen(moved, reach).topLeft();
}

} // namespace

Cursor hoverCursor(const QRectF& frame, QPointF point)
{
    return cursorFor(frame, point, Cursor::OpenHand);
}

Cursor pressCursor(const QRectF& frame, QPointF point)
{
    return cursorFor(frame, point, Cursor::ClosedHand);
}

std::optional<QRectF> draggedFrame(long type, const QRectF& frame, const QRectF& screen, const Drag& drag)
{
    const double x = frame.x();
    const double y = frame.y();
    const double w = frame.width();
    const double h = frame.height();
    const double screenRight = screen.x() + screen.width();
    const double screenTop = screen.y() + screen.height();
    const double topLimit = screenTop - kTopInset;
    const QPointF pointer = drag.pointer;

    switch (type) {
    case kMove:
        return QRectF(movedOrigin(frame, screen, drag), frame.size());
    case kLeftEdge: {
        // The right edge x + w stays put. With x 100, w 200 and dx 80, the wanted 180 is cut to
        // 140, which leaves exactly the minimum width of 160.
        const double left = std::min(std::max(0.0, x + drag.dx), x + w - kMinWidth);
        return QRectF(left, y, x + w - left, h);
    }
    case kRightEdge: {
        const double width = w + drag.dx;
        // A pull past the screen drops the whole event instead of clamping it, so the caller gets
        // no new frame. Ending exactly on the screen's edge is accepted.
        if (x + width > screenRight)
            return std::nullopt;
        return QRectF(x, y, std::max(width, kMinWidth), h);
    }
    case kTopEdge: {
        // An upward drag has a negative dy and so adds height: h 200 and dy -30 ask for 230.
        const double height = std::max(std::min(h - drag.dy, topLimit - y), kMinHeight);
        return QRectF(x, y, w, height);
    }
    case kBottomEdge: {
        // The top edge y + h is fixed. With y 50, h 200 and dy 80 the bottom stops at 0 and the
        // height becomes 250.
        const double bottom = std::min(std::max(0.0, y - drag.dy), y + h - kMinHeight);
        return QRectF(x, bottom, w, y + h - bottom);
    }
    case kBottomLeftCorner: {
        // The origin moves as in a plain move, then the size is measured back from the fixed
        // top-right corner. For a 200 x 150 frame at (100, 100) and an origin of (160, 140), the
        // width 140 is raised to 160 and the height is 110, giving a new origin of (140, 140).
        const QPointF origin = movedOrigin(frame, screen, drag);
        const double width = std::max(x + w - origin.x(), kMinWidth);
        const double height = std::max(y + h - origin.y(), kMinHeight);
        return QRectF(x + w - width, y + h - height, width, height);
    }
    case kTopLeftCorner: {
        // This corner and the two below follow the pointer's position, not the movement, so the
        // dragged corner does not drift from it over many events. Here the right edge and the
        // bottom stay fixed.
        const double width = std::max(x + w - pointer.x(), kMinWidth);
        const double height = std::min(std::max(pointer.y() - y, kMinHeight), topLimit - y);
        return QRectF(x + w - width, y, width, height);
    }
    case kBottomRightCorner: {
        const double width = std::max(std::min(pointer.x() - x, screenRight - x), kMinWidth);
        const double height = std::max(std::min(y + h - pointer.y(), screenTop - pointer.y()), kMinHeight);
        // The top edge stays fixed, so y is derived from the final height, after the minimum has
        // been applied.
        return QRectF(x, y + h - height, width, height);
    }
    case kTopRightCorner: {
        const double width = std::max(std::min(pointer.x() - x, screenRight - x), kMinWidth);
        const double height = std::max(std::min(pointer.y() - y, topLimit - y), kMinHeight);
        return QRectF(x, y, width, height);
    }
    default:
        return std::nullopt;
    }
}

} // namespace CaptureRegion
