#pragma once
// Where the program's editors and dialogs open: whole on the screen they open on, and centred on
// the window they serve. The rules are pure functions of rectangles in Qt's global (y-down)
// coordinates; `place` applies them to a window about to be shown.
//
// A window's frame (title bar and borders, drawn by the window manager) lies outside its
// geometry: the rules keep room for it, as given, or as the window manager drew it last.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace EditorPlacement {

// The window manager's frame assumed before a window has been shown once.
inline constexpr QMargins kAssumedFrame {4, 30, 4, 4};

// `frame` (a window's geometry, without its frame) made whole on `available` (a screen's area
// without panels): no larger than the area minus the frame margins, then moved as little as
// needed to lie inside it with its frame. An empty area changes nothing.
QRect fitIntoScreen(const QRect& frame, const QRect& available, const QMargins& margins = kAssumedFrame);

// A window of `size` centred on `over`, then made whole on `available`.
QRect centredOver(QSize size, const QRect& over, const QRect& available, const QMargins& margins = kAssumedFrame);

// Places the top-level `window` before it is shown: centred on the window of `over` (when given
// and shown; else where it stands), whole on the screen it then lies on. Its minimum size gives
// way where the screen is smaller.
void place(QWidget* window, const QWidget* over = nullptr);

} // namespace EditorPlacement
