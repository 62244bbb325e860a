#pragma once
// The main window's frame: its first frame, its fixed aspect while resizing, the stored
// "windowframe" and how far a drag by the title bar may take it. Rectangles are y-up in a
// screen space where the main screen's bottom edge is y 0; `toYUp`/`fromYUp` convert the
// window system's y-down rectangles once.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QVariant>

#include <optional>

namespace WindowFrameRules {

inline constexpr double kFrameResizeFactor = 0.5625;
// The default window is this much narrower than the main screen.
inline constexpr double kDefaultWidthInset = 200;
// The window is at most the main screen's height less this.
inline constexpr double kHeightInset = 85;
// A drag stops with the window's top this far below the main screen's top.
inline constexpr double kTopInset = 22;

QRectF toYUp(const QRectF& yDown, const QRectF& mainScreenYDown);
QRectF fromYUp(const QRectF& yUp, const QRectF& mainScreenYDown);

// Width = screen width - 200, height = 0.5625 x width, centred, its top at the screen's top.
QRectF defaultFrame(const QRectF& mainScreen);

// The stored frame when it is an array of four finite numbers with a positive size that
// overlaps one of `screens`; nothing otherwise.
std::optional<QRectF> storedFrame(const QVariant& stored, const QList<QRectF>& screens);

// The stored frame, else the default one.
QRectF initWindowSize(const QVariant& stored, const QRectF& mainScreen, const QList<QRectF>& screens);

// Height = min(0.5625 x width, screen height - 85); x and width kept, the top edge fixed.
QRectF resizeWindow(const QRectF& frame, const QRectF& mainScreen);

// What "windowframe" stores: x, y, width and height.
QVariantList markWindowFrame(const QRectF& frame);

// The window's new origin after a drag by `delta` (y-up); its top stays 22 points below the
// main screen's top.
QPointF draggedOrigin(const QRectF& window, QPointF delta, const QRectF& mainScreen);

} // namespace WindowFrameRules
