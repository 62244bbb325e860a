/*
 * Keeps one registered overlay window in a static guarded pointer: the static show functions
 * create it on demand and return it, the destroy functions hide or close it and then let release()
 * drop it. As a child it takes two steps, first showConverWinAsChildWithFrame, which shows
 * nothing, then addToParentWindow on the result. The window itself is a frame around a
 * VRConverWinView, which it keeps at its own size, and it passes mouse enter and leave on to a
 * delegate.
 */
#include "VRConverWin.h"

#include <QEnterEvent>
#include <QWindow>

VRConverWin::VRConverWin(const QRect& frame, VRConvertWinViewDataSource* dataSource,
                         VRConvertWinViewDelegate* delegate, bool isPlaying)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint)
{
    (void)isPlaying;
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setGeometry(frame);
    // The frame is in desktop coordinates, the view's in the window's own, hence the origin 0, 0.
    // The view asks the data source for its controls while it is being built.
    converView_ = new VRConverWinView(QRect(0, 0, frame.width(), frame.height()), dataSource, delegate, this);
}

VRConverWin::~VRConverWin()
{
    // A deferred deletion can run after a newer window has been registered, and that one must stay
    // registered.
    if (instance() == this)
        instance() = nullptr;
}

QPointer<VRConverWin>& VRConverWin::instance()
{
    // QPointer turns null by itself when the window is destroyed, so a null test is enough for the
    // callers.
    static QPointer<VRConverWin> single;
    return single;
}

VRConverWin* VRConverWin::convertWin()
{
    return instance();
}

VRConverWin* VRConverWin::showConverWinWithFrame(const QRect& frame, VRConvertWinViewDataSource* dataSource,
                                                 VRConvertWinViewDelegate* delegate, bool isPlaying)
{
    if (!instance())
        instance() = new VRConverWin(frame, dataSource, delegate, isPlaying);
    VRConverWin* win = instance();
    win->show();
    win->raise();
    win->activateWindow();
    return win;
}

VRConverWin* VRConverWin::showConverWinAsChildWithFrame(const QRect& frame, VRConvertWinViewDataSource* dataSource,
                                                        VRConvertWinViewDelegate* delegate, bool isPlaying,
                                                        QWidget* parentWin)
{
    (void)parentWin; // the caller attaches it with addToParentWindow
    if (!instance())
        instance() = new VRConverWin(frame, dataSource, delegate, isPlaying);
    return instance();
}

void VRConverWin::destrayAsChildConverWin(bool orderOut)
{
    if (VRConverWin* win = instance()) {
        if (orderOut) {
            win->hide();
        } else {
            win->removeFromParentWin();
            win->close();
        }
    }
    release();
}

void VRConverWin::destrayConverWin()
{
    if (VRConverWin* win = instance())
        win->hide();
    release();
}

void VRConverWin::release()
{
    if (VRConverWin* win = instance()) {
        // Cleared before the deletion runs, so a show call made in between builds a new window
        // instead of reviving this one.
        instance() = nullptr;
        win->deleteLater();
    }
}

void VRConverWin::addToParentWindow(QWidget* window, bool isFullScreen)
{
    if (!window)
        return;
    parentWin_ = window;
    if (isFullScreen) {
        if (window->windowFlags() & Qt::WindowStaysOnTopHint) {
            window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
            // Changing a window flag hides a visible window, so it has to be shown again.
            window->show();
        }
        show();
        raise();
        activateWindow();
        return;
    }
    // A transient child: kept above its parent without the parent owning it, also above a parent
    // in full screen. It is worked by the mouse and leaves the keyboard with its parent (a
    // full-screen picture's Space and Escape).
    if (!isVisible()) {
        // Set just while hidden, because changing the flag on a visible overlay would hide it.
        setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    // windowHandle() is null until the native window exists; winId() forces both into being before
    // they are linked.
    window->winId();
    winId();
    windowHandle()->setTransientParent(window->windowHandle());
    show();
    raise();
}

void VRConverWin::removeFromParentWin()
{
    if (!parentWin_)
        return;
    // The full-screen path stores the parent without linking it, and a different transient parent
    // set since then is left in place.
    if (windowHandle() && windowHandle()->transientParent() == parentWin_->windowHandle())
        windowHandle()->setTransientParent(nullptr);
    parentWin_ = nullptr;
}

void VRConverWin::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    converView_->setGeometry(rect());
}

void VRConverWin::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (converWinDelegate_)
        converWinDelegate_->mouseEnterCoverWin(event);
}

void VRConverWin::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (converWinDelegate_)
        converWinDelegate_->mouseExitCoverWin(event);
}
