/*
 * Builds a frameless, see-through tool window that stays on top, placed by converting a y-up
 * rectangle to desktop coordinates.
 */
#include "VRCountdownWindow.h"

#include "ScreenSpace.h"

VRCountdownWindow::VRCountdownWindow(const QRectF& contentRect, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(ScreenSpace::toGlobal(contentRect));
}
