/*
 * Geometry for picking a screen region, free of stored state: each function works from its
 * arguments alone. A drag becomes a rectangle, which alignment grows to whole pixel blocks and
 * then passes through the same screen limits as heldInsideScreen gives any region. Window picking
 * flips each window's bounds into the y-up space before comparing them with the pointer.
 */
#include "RegionPicker.h"

#include <cmath>

namespace RegionPicker {

// The smaller coordinates make the origin, so the size is never negative: a press at (50, 80)
// dragged to (20, 100) gives origin (20, 80) and size 30 x 20.
QRectF spannedRect(QPointF press, QPointF pointer)
{
    return QRectF(std::min(press.x(), pointer.x()), std::min(press.y(), pointer.y()), std::abs(pointer.x() - press.x()),
                  std::abs(pointer.y() - press.y()));
}

QRectF heldInsideScreen(const QRectF& region, QSizeF screen)
{
    QRectF held = region;
    held.moveLeft(std::max(0.0, held.x()));
    held.moveTop(std::max(0.0, held.y()));
    // The far edges are checked last and so win over the near ones. The size never changes, so a
    // region 1200 wide on a screen 1000 wide ends at x -200.
    if (held.y() + held.height() > screen.height())
        held.moveTop(screen.height() - held.height());
    if (held.x() + held.width() > screen.width())
        held.moveLeft(screen.width() - held.width());
    return held;
}

QRectF truncated(const QRectF& region)
{
    // Cuts towards zero, so an x of -1.5 becomes -1, not -2.
    return QRectF(std::trunc(region.x()), std::trunc(region.y()), std::trunc(region.width()),
                  std::trunc(region.height()));
}

namespace {

struct Grown {
    double size;
    double shift;
};

// A dimension of `points` at `scale` grown to a whole number of `block` pixels, and how far its
// origin moves back to keep it centred; an aligned one stays.
Grown alignedDimension(double points, std::int64_t scale, std::int64_t block)
{
    const auto pixels = static_cast<std::int64_t>(points * static_cast<double>(scale));
    const std::int64_t rest = pixels % block;
    if (rest == 0)
        return {points, 0};
    // Whole-number division drops fractions: 325 points at scale 2 are 650 pixels, 10 past a
    // multiple of 32, so the size becomes 672 / 2 = 336 and the shift is 11 / 2 = 5, the odd point
    // going to the far side.
    return {static_cast<double>((pixels + block - rest) / scale), static_cast<double>(((block - rest) / scale) / 2)};
}

} // namespace

QRectF alignedOnRelease(const QRectF& region, int scale, QSizeF screen)
{
    const std::int64_t s = std::max(1, scale);
    // The minimums come before the alignment, so at scale 1 a tiny region ends as 320 x 192, since
    // 180 is not a multiple of 16.
    const Grown width = alignedDimension(std::max(region.width(), 320.0), s, 32);
    const Grown height = alignedDimension(std::max(region.height(), 180.0), s, 16);
    const QRectF aligned(region.x() - width.shift, region.y() - height.shift, width.size, height.size);
    return heldInsideScreen(aligned, screen);
}

QRectF startPosition(const QRectF& region, QSizeF image)
{
    return QRectF(region.x() + region.width() - image.width(), region.y() + region.height() - image.height(),
                  image.width(), image.height());
}

QRectF closePosition(const QRectF& region, QSizeF image)
{
    // Two button widths and the gap: for a region ending at x 500 and images 40 wide, this button
    // spans 419 to 459 and the other starts at 460.
    return QRectF(region.x() + region.width() - (2 * image.width() + 1), region.y() + region.height() - image.height(),
                  image.width(), image.height());
}

double hintFontSize(double regionWidth)
{
    if (regionWidth < 200)
        return 1;
    return regionWidth < 352 ? 12 : 20;
}

QRectF topLeftOrigin(const QRectF& region, double screenHeight)
{
    return QRectF(region.x(), screenHeight - (region.y() + region.height()), region.width(), region.height());
}

std::optional<WindowPick> hitTestWindow(const std::vector<DesktopWindow>& windows, QPointF point, QSizeF screen,
                                        std::optional<std::uint32_t> ownWindow)
{
    const QRectF screenFrame(QPointF(0, 0), screen);
    for (const DesktopWindow& window : windows) {
        if ((ownWindow && window.number == *ownWindow) || window.ownerName == QLatin1String("Notification Center"))
            continue;
        // On a screen 900 high, a window 100 from the top and 200 high gets a y of 600.
        const QRectF rect(window.bounds.x(), screen.height() - (window.bounds.y() + window.bounds.height()),
                          window.bounds.width(), window.bounds.height());
        if (rect.contains(point) && rect != screenFrame)
            return WindowPick {window, rect};
    }
    return std::nullopt;
}

} // namespace RegionPicker
