/*
 * Works out the rectangles of the photo editor with free functions that keep no state, so the
 * caller holds the current rectangle and passes it back in. A press goes through grabPosition,
 * which yields a code, and dragged uses that code to pick a move, an edge resize or a corner
 * resize. Edge resizes change one axis, restore the ratio and push the result back towards the
 * image, while corner resizes work out the available room before they choose a width. Several
 * functions divide by the ratio, so it must not be zero.
 */
#include "KenBurnsGeometry.h"

#include <algorithm>

namespace KenBurnsGeometry {

namespace {

    float single(double value)
    {
        return static_cast<float>(value);
    }

} // namespace

QRectF imageDrawRect(QSizeF photo, QSizeF bounds)
{
    const double pw = photo.width();
    const double ph = photo.height();
    const double bw = bounds.width();
    const double bh = bounds.height();
    if (pw <= 0 || ph <= 0 || bw <= 0 || bh <= 0)
        return {};
    // Tries the full view width first. A 400 x 200 photo in a 100 x 100 view gets height 50 and y
    // 25. A 200 x 400 photo would need height 200, so the branch below uses the full height
    // instead, giving width 50 and x 25.
    const double fittedHeight = ph * bw / pw;
    if (fittedHeight > bh) {
        const double width = pw * bh / ph;
        return { (bw - width) / 2, 0, width, bh };
    }
    return { 0, (bh - fittedHeight) / 2, bw, fittedHeight };
}

// An empty image gives a null rectangle, which isSet reports as not set; the check also keeps the
// divisions below from dividing by zero.
QRectF positionFromRect(const QRectF& rect, const QRectF& image)
{
    if (image.width() <= 0 || image.height() <= 0)
        return {};
    return { (rect.x() - image.x()) / image.width(), (rect.y() - image.y()) / image.height(),
        rect.width() / image.width(), rect.height() / image.height() };
}

QRectF rectFromPosition(const QRectF& position, const QRectF& image)
{
    return { position.x() * image.width() + image.x(), position.y() * image.height() + image.y(),
        position.width() * image.width(), position.height() * image.height() };
}

QPointF centerOfRect(const QRectF& rect)
{
    return { rect.x() + rect.width() / 2, rect.y() + rect.height() / 2 };
}

bool isSet(const QRectF& rect)
{
    return rect.width() > 0 && rect.height() > 0;
}

QRectF defaultBeginRect(const QRectF& image, float ratio)
{
    QRectF rect = image;
    const float height = single(image.width() / ratio);
    if (height <= image.height()) {
        // setY keeps the opposite edge in place and so changes the height, which is why setHeight
        // has to follow it. For a 300 x 300 image at the origin and ratio 1.5, setY(50) leaves a
        // height of 250 and setHeight then makes it 200.
        rect.setY(image.y() + (image.height() - height) / 2);
        rect.setHeight(height);
    } else {
        const float width = single(image.height() * ratio);
        rect.setX(image.x() + (image.width() - width) / 2);
        rect.setWidth(width);
    }
    return rect;
}

QRectF defaultEndRect(const QRectF& begin, QSizeF bounds)
{
    const double width = begin.width() * 4 / 5;
    const double height = begin.height() * 4 / 5;
    return { (bounds.width() - width) / 2, (bounds.height() - height) / 2, width, height };
}

QRectF limitRectXY(QRectF rect, const QRectF& image)
{
    // moveLeft and moveTop keep the size, where setX and setY would resize. In these y-up
    // coordinates moveTop sets the lower edge.
    if (image.x() > rect.x())
        rect.moveLeft(image.x());
    else if (rect.x() + rect.width() > image.x() + image.width())
        rect.moveLeft(image.x() + image.width() - rect.width());
    if (image.y() > rect.y())
        rect.moveTop(image.y());
    else if (rect.y() + rect.height() > image.y() + image.height())
        rect.moveTop(image.y() + image.height() - rect.height());
    return rect;
}

// The dragged axis decides the size and the other is derived from it. A side drag that gives 300 x
// 100 at ratio 1.5 gets height 200 and a y lowered by 50, which can leave the image, hence the
// closing limitRectXY.
QRectF adjustRatioRect(QRectF rect, int position, float ratio, const QRectF& image)
{
    if (position == kGrabLeft || position == kGrabRight) {
        const float height = single(rect.width() / ratio);
        rect = { rect.x(), rect.y() + (rect.height() - height) / 2, rect.width(), height };
    } else if (position == kGrabBottom || position == kGrabTop) {
        const float width = single(ratio * rect.height());
        rect = { rect.x() + (rect.width() - width) / 2, rect.y(), width, rect.height() };
    } else {
        return rect;
    }
    return limitRectXY(rect, image);
}

// The far edges count as inside here, unlike in pointInRect. std::clamp needs a low bound no
// greater than the high one, so the image must not have a negative size.
QPointF limitPoint(QPointF point, const QRectF& image)
{
    return { std::clamp(point.x(), image.x(), image.x() + image.width()),
        std::clamp(point.y(), image.y(), image.y() + image.height()) };
}

// The order has to match kGrabBottomLeft to kGrabTopRight, because grabPosition adds the index
// found here to the first of those codes.
std::array<QRectF, 4> diagonalRectsFromRect(const QRectF& r, double d)
{
    return { QRectF(r.x() - d, r.y() - d, 2 * d, 2 * d), QRectF(r.x() + r.width() - d, r.y() - d, 2 * d, 2 * d),
        QRectF(r.x() - d, r.y() + r.height() - d, 2 * d, 2 * d),
        QRectF(r.x() + r.width() - d, r.y() + r.height() - d, 2 * d, 2 * d) };
}

// The strips stop d short of the corners, so they meet the corner boxes without overlapping them.
// On a rectangle narrower than 2 * d the width turns negative and pointInRect matches nothing.
std::array<QRectF, 2> upDownBoundsFromRect(const QRectF& r, double d)
{
    return { QRectF(r.x() + d, r.y() - d, r.width() - 2 * d, 2 * d),
        QRectF(r.x() + d, r.y() + r.height() - d, r.width() - 2 * d, 2 * d) };
}

std::array<QRectF, 2> leftRightBoundsFromRect(const QRectF& r, double d)
{
    return { QRectF(r.x() - d, r.y() + d, 2 * d, r.height() - 2 * d),
        QRectF(r.x() + r.width() - d, r.y() + d, 2 * d, r.height() - 2 * d) };
}

QRectF insideRect(const QRectF& r, double d)
{
    return { r.x() + d, r.y() + d, r.width() - 2 * d, r.height() - 2 * d };
}

bool pointInRect(QPointF point, const QRectF& rect)
{
    return rect.x() <= point.x() && point.x() < rect.x() + rect.width() && rect.y() <= point.y()
        && point.y() < rect.y() + rect.height();
}

int indexOfPoint(QPointF point, std::span<const QRectF> areas)
{
    for (size_t i = 0; i < areas.size(); ++i) {
        if (pointInRect(point, areas[i]))
            return static_cast<int>(i);
    }
    return -1;
}

// For a rectangle at (100, 100) sized 200 x 100, the point (302, 150) misses the corner boxes and
// the bottom and top strips, then falls in the right strip (x 295 to 305, y 105 to 195). That is
// index 1, so the answer is 6 + 1, kGrabRight.
int grabPosition(QPointF point, const QRectF& rect)
{
    const auto corners = diagonalRectsFromRect(rect, kHandle);
    if (const int index = indexOfPoint(point, corners); index >= 0)
        return index + kGrabBottomLeft;
    const auto bottomTop = upDownBoundsFromRect(rect, kHandle);
    if (const int index = indexOfPoint(point, bottomTop); index >= 0)
        return index + kGrabBottom;
    const auto leftRight = leftRightBoundsFromRect(rect, kHandle);
    if (const int index = indexOfPoint(point, leftRight); index >= 0)
        return index + kGrabLeft;
    if (pointInRect(point, insideRect(rect, kHandle)))
        return kGrabMove;
    return kGrabNone;
}

bool nearRect(QPointF point, const QRectF& rect)
{
    return pointInRect(point, rect.adjusted(-kHandle, -kHandle, kHandle, kHandle));
}

Selection updatedSelection(Selection current, bool inBegin, bool inEnd, bool press, bool cropMode, bool dragging)
{
    // Off the overlap, a press selects whatever it hit and clears the selection when it hit
    // neither; a release changes nothing.
    if (!(inBegin && inEnd)) {
        if (press)
            return { inBegin, inEnd };
        return current;
    }
    if (cropMode || (!current.begin && !current.end)) {
        current.begin = true;
        return current;
    }
    // With begin selected, a press on the overlap leaves it selected and the release hands over to
    // end. A release that finishes a drag skips this, so the rectangle just dragged stays
    // selected.
    if (!press && !dragging)
        return { !current.begin, !current.end };
    return current;
}

QRectF translated(const QRectF& rect, float dx, float dy, const QRectF& image)
{
    return limitRectXY(rect.translated(dx, dy), image);
}

namespace {

    float minimumWidth(const QRectF& image)
    {
        return single(image.width() / 2);
    }

    // Derived from the image's width rather than its height, so it is the height that belongs to
    // minimumWidth at this ratio.
    float minimumHeight(const QRectF& image, float ratio)
    {
        return single(image.width() / 2 / ratio);
    }

    // Limiting first lets adjustRatioRect centre the derived axis on a corrected position; it
    // limits again because its resize can cross the image's edge.
    QRectF afterEdge(const QRectF& rect, int position, const QRectF& image, float ratio)
    {
        return adjustRatioRect(limitRectXY(rect, image), position, ratio, image);
    }

} // namespace

// The right edge holds while x follows the pointer, up to the point where the width would fall
// below the minimum. With a 300 x 200 image at the origin, ratio 1.5, a rectangle at (100, 50)
// sized 180 x 120 and px 50, limit is 130 and the width 130 - 50 + 150 = 230, which is the old
// right edge 280 minus 50.
QRectF dragLeft(const QRectF& rect, float px, const QRectF& image, float ratio)
{
    const float wmin = minimumWidth(image);
    const float limit = single(rect.x() + rect.width() - wmin);
    const double x = std::min(std::max(static_cast<double>(px), image.x()), static_cast<double>(limit));
    const float width = single(limit - x + wmin);
    return afterEdge({ x, rect.y(), width, rect.height() }, kGrabLeft, image, ratio);
}

QRectF dragRight(const QRectF& rect, float px, const QRectF& image, float ratio)
{
    const float wmin = minimumWidth(image);
    // The image's right edge is applied last, so it wins over the minimum width if the two
    // conflict.
    const float width = std::min(std::max(single(px - rect.x()), wmin), single(image.x() + image.width() - rect.x()));
    return afterEdge({ rect.x(), rect.y(), width, rect.height() }, kGrabRight, image, ratio);
}

QRectF dragUp(const QRectF& rect, float py, const QRectF& image, float ratio)
{
    const float hmin = minimumHeight(image, ratio);
    float height = std::min(std::max(single(py - rect.y()), hmin), single(image.y() + image.height() - rect.y()));
    // Caps the height so that the width derived from it fits the image: 300 units of width at
    // ratio 1.5 allow a height of 200.
    height = std::min(height, single(image.width() / ratio));
    return afterEdge({ rect.x(), rect.y(), rect.width(), height }, kGrabTop, image, ratio);
}

QRectF dragDown(const QRectF& rect, float py, const QRectF& image, float ratio)
{
    const float hmin = minimumHeight(image, ratio);
    const double top = rect.y() + rect.height();
    const float limit = single(top - hmin);
    const double y = std::min(std::max(static_cast<double>(py), image.y()), static_cast<double>(limit));
    float height = single(limit - y + hmin);
    height = std::min(height, single(image.width() / ratio));
    return afterEdge({ rect.x(), y, rect.width(), height }, kGrabBottom, image, ratio);
}

QRectF dragCorner(const QRectF& rect, int position, double px, const QRectF& image, float ratio)
{
    const bool towardsRight = position == kGrabBottomRight || position == kGrabTopRight;
    const bool growsDown = position == kGrabBottomRight || position == kGrabBottomLeft;
    // The corner opposite the handle is the anchor. For a bottom handle it lies on the upper edge,
    // since y grows upwards.
    const double fixedX = towardsRight ? rect.x() : rect.x() + rect.width();
    const double fixedY = growsDown ? rect.y() + rect.height() : rect.y();
    const double imageRight = image.x() + image.width();
    const double imageTop = image.y() + image.height();

    // The room is measured sideways first, then cut if the matching height would cross the image.
    // For a 300 x 200 image at the origin, ratio 1.5 and a top-right drag anchored at (60, 50),
    // wmax starts at 240 and hmax at 160; 50 + 160 passes 200, so they become 225 and 150.
    float wmax = single(towardsRight ? imageRight - fixedX : fixedX - image.x());
    float hmax = single(wmax / ratio);
    if (growsDown && fixedY - hmax < image.y()) {
        hmax = single(fixedY - image.y());
        wmax = hmax * ratio;
    } else if (!growsDown && fixedY + hmax > imageTop) {
        hmax = single(imageTop - fixedY);
        wmax = hmax * ratio;
    }
    const double half = image.width() / 2;

    double width = 0;
    switch (position) {
    case kGrabBottomRight: {
        const double right = std::max(fixedX + half, std::min(px, fixedX + wmax));
        width = single(right - fixedX);
        break;
    }
    case kGrabTopRight: {
        // The room limit is applied last here, so a wmax below half the image's width gives a
        // width of wmax; in the other corner cases the half-width minimum wins.
        const double right = std::min(std::max(fixedX + half, px), fixedX + wmax);
        width = single(right - fixedX);
        break;
    }
    case kGrabBottomLeft:
    case kGrabTopLeft: {
        const double left = std::min(std::max(fixedX - wmax, px), fixedX - half);
        width = single(fixedX - left);
        break;
    }
    default:
        return rect;
    }
    const double height = single(width / ratio);
    const double x = towardsRight ? rect.x() : fixedX - width;
    const double y = growsDown ? fixedY - height : rect.y();
    return { x, y, width, height };
}

// A move adds the distance since trackPoint, so the caller has to advance trackPoint together with
// the rectangle it passes back in. Resizes use the pointer's absolute position and ignore
// trackPoint.
QRectF dragged(const QRectF& rect, int position, QPointF point, QPointF trackPoint, const QRectF& image, float ratio)
{
    switch (position) {
    case kGrabMove:
        return translated(rect, single(point.x() - trackPoint.x()), single(point.y() - trackPoint.y()), image);
    case kGrabBottomLeft:
    case kGrabBottomRight:
    case kGrabTopLeft:
    case kGrabTopRight:
        return dragCorner(rect, position, point.x(), image, ratio);
    case kGrabLeft:
        return dragLeft(rect, single(point.x()), image, ratio);
    case kGrabRight:
        return dragRight(rect, single(point.x()), image, ratio);
    case kGrabBottom:
        return dragDown(rect, single(point.y()), image, ratio);
    case kGrabTop:
        return dragUp(rect, single(point.y()), image, ratio);
    default:
        return rect;
    }
}

} // namespace KenBurnsGeometry
