/*
 * Turns a window manager's close request, an X11 client message, into a callback while another
 * window is modal. The constructor looks up the two atoms that mark such a request and installs
 * the filter; without an X11 connection it does neither. The filter swallows a request only when
 * all its tests match.
 */
#include "BlockedWindowClose.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

uint32_t atomNamed(xcb_connection_t* connection, const char* name)
{
    // The 1 asks only for an atom that already exists, so an unknown name gives 0; a deleteAtom_
    // of 0 makes the filter pass everything on.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const uint32_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

} // namespace

BlockedWindowClose::BlockedWindowClose(QWidget& window, std::function<void()> asked)
    : window_(&window)
    , asked_(std::move(asked))
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    protocolsAtom_ = atomNamed(x11->connection(), "WM_PROTOCOLS");
    deleteAtom_ = atomNamed(x11->connection(), "WM_DELETE_WINDOW");
    qApp->installNativeEventFilter(this);
}

BlockedWindowClose::~BlockedWindowClose()
{
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

bool BlockedWindowClose::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !window_ || !deleteAtom_)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The mask drops the top bit, which X11 sets on events sent by a client: 0xa1 becomes 0x21, a
    // client message.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->type != protocolsAtom_ || client->data.data32[0] != deleteAtom_ || !window_->windowHandle()
        || client->window != window_->winId())
        return false;
    // Not blocked: the toolkit hands the close to the window as usual.
    if (!QGuiApplication::modalWindow() || QGuiApplication::modalWindow() == window_->windowHandle())
        return false;
    // The window is the context, so the call is dropped if the window dies first; the callback is
    // copied and does not need this object to live on.
    QMetaObject::invokeMethod(window_, [asked = asked_] { asked(); }, Qt::QueuedConnection);
    return true;
}
