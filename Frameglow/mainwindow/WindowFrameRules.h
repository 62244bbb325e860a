#pragma once
// The main window's frame: its first frame on the screen it starts on, the stored "windowframe",
// the frame that fits a screen, and how far a drag by the menu bar may take it. Rectangles are
// y-up in a screen space where the main screen's bottom edge is y 0; `toYUp`/`fromYUp` convert
// the window system's y-down rectangles once.
//
// A window's frame here is its content's size placed at the top-left corner of its outer frame
// (the window manager's title bar and borders included). That is what the window system takes
// when it places a window, and it comes back unchanged whatever size the decorations have. The
// screens are their available areas: without the desktop's panels and docks.

#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QVariant>

#include <optional>

namespace WindowFrameRules {

inline constexpr double kFrameResizeFactor = 0.5625;
// The big-screen window is this much narrower than the screen.
inline constexpr double kDefaultWidthInset = 200;
// A drag stops with the window's top this far below the main screen's top.
inline constexpr double kTopInset = 22;
// Room kept for the window manager's title bar and borders while their size is not known.
inline constexpr QMarginsF kDecorationAllowance {2, 40, 2, 8};
// The big-screen window is the first frame only where it leaves the preview this much height.
inline constexpr double kRoomyPreviewHeight = 280;

QRectF toYUp(const QRectF& yDown, const QRectF& mainScreenYDown);
QRectF fromYUp(const QRectF& yUp, const QRectF& mainScreenYDown);

// The outer frame of a window of `frame` with decorations of `decoration` (y-down margins).
QRectF outerFrame(const QRectF& frame, const QMarginsF& decoration);
// Whether the window, decorations included, lies wholly within `available`.
bool fits(const QRectF& frame, const QMarginsF& decoration, const QRectF& available);

struct StartFrame {
    QRectF frame;
    // The window opens maximised: the window manager gives it the whole available area.
    bool maximized = false;
};

// The first window on a screen of `available` area, for a window whose parts other than the
// preview take `chromeHeight` points: on a big screen a generous window, the screen's width less
// 200 wide and 0.5625 of that high, centred, its top at the top; where that leaves the preview
// less than 280 points or does not fit, the whole available area, maximised.
StartFrame defaultFrame(const QRectF& available, double chromeHeight);

// The stored frame when it is an array of four finite numbers with a positive size that fits
// one of the `available` areas, decorations included; nothing otherwise (a frame stored on a
// bigger screen, or one left off screen).
std::optional<QRectF> storedFrame(const QVariant& stored, const QList<QRectF>& available);

// The stored frame where it fits, else the default frame of the main screen (the first area).
StartFrame initWindowSize(const QVariant& stored, const QList<QRectF>& available, double chromeHeight);

// An outer frame moved, and made smaller where it must be, to lie within `available`.
QRectF fittedOuterFrame(const QRectF& outer, const QRectF& available);

// What "windowframe" stores: x, y, width and height.
QVariantList markWindowFrame(const QRectF& frame);

// The window's new origin after a drag by `delta` (y-up); its top stays 22 points below the
// main screen's top.
QPointF draggedOrigin(const QRectF& window, QPointF delta, const QRectF& mainScreen);

} // namespace WindowFrameRules
