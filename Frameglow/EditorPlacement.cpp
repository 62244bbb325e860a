/*
 * Computes where a window goes as plain rectangle arithmetic and applies the result to real
 * widgets. place takes the window's geometry, centres it on its host, picks the screen under the
 * new centre and passes the drawn or assumed frame margins to fitIntoScreen, which shrinks first
 * and moves second.
 */
#include "EditorPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace EditorPlacement {

QRect fitIntoScreen(const QRect& frame, const QRect& available, const QMargins& margins)
{
    const QRect room = available.marginsRemoved(margins);
    if (room.width() <= 0 || room.height() <= 0)
        return frame;
    QRect fitted(frame.topLeft(), frame.size().boundedTo(room.size()));
    // QRect::right() is left + width - 1, hence the + 1: with room from 4 to 1915 and a width of
    // 400 the largest left is 1516. The shrinking above keeps the upper bound of clamp from
    // falling below the lower one.
    fitted.moveLeft(std::clamp(fitted.left(), room.left(), room.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), room.top(), room.bottom() + 1 - fitted.height()));
    return fitted;
}

QRect centredOver(QSize size, const QRect& over, const QRect& available, const QMargins& margins)
{
    QRect frame(QPoint(), size);
    frame.moveCenter(over.center());
    return fitIntoScreen(frame, available, margins);
}

namespace {

QMargins frameMargins(const QWidget* window)
{
    if (!window->testAttribute(Qt::WA_WState_Created) || !window->isVisible())
        return window->windowFlags().testFlag(Qt::FramelessWindowHint) ? QMargins() : kAssumedFrame;
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins drawn(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    // A frame not drawn yet reads as none: assume the usual one.
    return drawn.isNull() && !window->windowFlags().testFlag(Qt::FramelessWindowHint) ? kAssumedFrame : drawn;
}

} // namespace

void place(QWidget* window, const QWidget* over)
{
    if (!window)
        return;
    const QWidget* host = over ? over->window() : nullptr;
    QRect frame = window->geometry();
    if (host && host != window && host->isVisible()) {
        frame.moveCenter(host->geometry().center());
    }
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen && host)
        screen = host->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins margins = frameMargins(window);
    const QRect fitted = fitIntoScreen(frame, screen->availableGeometry(), margins);
    // Lowered before setGeometry, since Qt would otherwise hold the window at its old minimum,
    // larger than the screen's room.
    window->setMinimumSize(window->minimumSize().boundedTo(fitted.size()));
    window->setGeometry(fitted);
}

} // namespace EditorPlacement
