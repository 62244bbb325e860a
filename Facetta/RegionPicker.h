#pragma once
// The rules of the screen-region picker, in the main screen's y-up space: the region spanned by
// a drag, moving it within the screen, its alignment to whole blocks of 32 x 16 pixels on
// release, the places of its two buttons and the size of its hints; and, in window mode, which
// of the desktop's windows lies under the pointer.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <vector>

namespace RegionPicker {

// The rectangle between the press and the pointer, whichever way the drag went.
QRectF spannedRect(QPointF press, QPointF pointer);
// x and y kept at 0 or more, then the far edges kept on the screen.
QRectF heldInsideScreen(const QRectF& region, QSizeF screen);
// Each of x, y, width and height cut to whole points.
QRectF truncated(const QRectF& region);
// At least 320 x 180, then each dimension whose pixels (at the screen's whole scale factor) are
// not a multiple of 32 across or 16 down grows to the next multiple, the region giving half the
// growth to each side, and held on the screen. An aligned dimension stays as it is.
QRectF alignedOnRelease(const QRectF& region, int scale, QSizeF screen);

// The Record button: the region's top-right corner inside it, the button image's size.
QRectF startPosition(const QRectF& region, QSizeF image);
// The Cancel button: one point left of the Record button.
QRectF closePosition(const QRectF& region, QSizeF image);
// The hints' size: 1 point in a region narrower than 200, 12 narrower than 352, else 20.
double hintFontSize(double regionWidth);
// The region with its origin at the screen's top-left corner.
QRectF topLeftOrigin(const QRectF& region, double screenHeight);

// One of the desktop's windows, as the window list describes it.
struct DesktopWindow {
    std::uint32_t number = 0;
    QString ownerName;
    // Top-left origin.
    QRectF bounds;
};

struct WindowPick {
    DesktopWindow window;
    // In the y-up space.
    QRectF rect;
};

// The front-most window under `point` (y-up), skipping the picker's own window, notification
// windows and any window exactly covering the screen; `windows` run front to back.
std::optional<WindowPick> hitTestWindow(const std::vector<DesktopWindow>& windows, QPointF point, QSizeF screen,
                                        std::optional<std::uint32_t> ownWindow);

} // namespace RegionPicker
