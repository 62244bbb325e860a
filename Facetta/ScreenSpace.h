#pragma once
// The main screen's y-up space, in which the skinned windows place themselves, and the flip to
// Qt's global y-down coordinates. Without a screen the space is 0 high.

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

namespace ScreenSpace {

// The main screen's size in points; nothing when there is no screen.
QSizeF mainScreenSize();
double mainScreenHeight();

// A y-up screen rectangle as Qt's global geometry, and back.
QRect toGlobal(const QRectF& rect);
QRectF fromGlobal(const QRect& rect);
QPointF fromGlobal(const QPointF& point);

} // namespace ScreenSpace
