/*
 * Converts between Qt's global y-down coordinates and a y-up space measured from the primary
 * screen's height. The screen is looked up on each call, so a changed size takes effect at once.
 */
#include "ScreenSpace.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace ScreenSpace {

QSizeF mainScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? QSizeF(screen->geometry().size()) : QSizeF(0, 0);
}

double mainScreenHeight()
{
    return mainScreenSize().height();
}

QRect toGlobal(const QRectF& rect)
{
    // The upper edge is y plus height: on a screen 1000 high, y 100 and height 200 give a top of
    // 700.
    const double top = mainScreenHeight() - (rect.y() + rect.height());
    return QRect(static_cast<int>(std::lround(rect.x())), static_cast<int>(std::lround(top)),
                 static_cast<int>(std::lround(rect.width())), static_cast<int>(std::lround(rect.height())));
}

QRectF fromGlobal(const QRect& rect)
{
    return QRectF(rect.x(), mainScreenHeight() - (rect.y() + rect.height()), rect.width(), rect.height());
}

QPointF fromGlobal(const QPointF& point)
{
    return QPointF(point.x(), mainScreenHeight() - point.y());
}

} // namespace ScreenSpace
