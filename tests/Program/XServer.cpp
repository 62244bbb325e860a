/*
 * Sends fake input to an X display and reads back its pixels and windows, all over the one Xlib
 * connection that the constructor opens. Input calls put an XTest event in the request buffer and
 * flush it, without waiting for its effect. Window calls rest on windowListProperty, which reads
 * the lists the window manager keeps on the root and client windows and answers an empty list when
 * one can't be had. The input, screen and window calls hand display_ to Xlib unchecked, so ok()
 * has to be true first.
 */
#include "XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <memory>

namespace {

// Memory that Xlib allocates goes back through XFree, not delete, so a unique_ptr needs this
// deleter to own it.
struct XFreeDeleter {
    void operator()(void* data) const
    {
        if (data)
            XFree(data);
    }
};
template <class T>
using XOwned = std::unique_ptr<T, XFreeDeleter>;

// Errors of requests about windows that went away between two requests are expected: they are
// not fatal, the answer is just empty.
int ignoreErrors(Display*, XErrorEvent*)
{
    // Xlib ignores this value. Its default handler would print the error and end the process.
    return 0;
}

} // namespace

XServer::XServer()
{
    display_ = XOpenDisplay(nullptr);
    if (!display_)
        return;
    // The handler belongs to the process, not to this connection: it also covers other Xlib
    // connections and stays set after the destructor.
    XSetErrorHandler(ignoreErrors);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    hasXTest_ = XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor);
}

XServer::~XServer()
{
    if (display_)
        XCloseDisplay(display_);
}

QSize XServer::screenSize() const
{
    const int screen = DefaultScreen(display_);
    return {DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

void XServer::movePointer(QPoint screenPoint)
{
    // The last argument is a delay in milliseconds; CurrentTime is 0, so the event goes out at
    // once.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), screenPoint.x(), screenPoint.y(), CurrentTime);
    XFlush(display_);
}

QPoint XServer::pointer() const
{
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return {rootX, rootY};
}

void XServer::button(unsigned button, bool down)
{
    XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
    XFlush(display_);
}

bool XServer::key(unsigned long keysym, bool down)
{
    // The keycode names the physical key, whatever level the keysym sits on. No Shift is added
    // here, so the caller has to hold it, as keysymFor tells.
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XFlush(display_);
    return true;
}

// On an answer of 0, `shifted` is not written and keeps the caller's value.
unsigned long XServer::keysymFor(QChar character, bool* shifted) const
{
    const char16_t unicode = character.unicode();
    unsigned long keysym = 0;
    if (character == QLatin1Char('\n'))
        keysym = XK_Return;
    else if (character == QLatin1Char('\t'))
        keysym = XK_Tab;
    else if (unicode >= 0x20 && unicode <= 0xff)
        keysym = unicode; // Latin-1 keysyms are their code points
    else
        return 0;
    // Level 0 of group 0 is what the key types unshifted, so a different keysym there is taken to
    // mean Shift. For 'A' (0x41) on a key whose level 0 is 'a' (0x61) that gives true, for 'a'
    // false.
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0)
        return 0;
    *shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym;
    return keysym;
}

void XServer::sync()
{
    XSync(display_, False);
}

QImage XServer::grab(const QRect& area) const
{
    const QRect screen(QPoint(0, 0), screenSize());
    // XGetImage refuses an area that reaches outside the screen, so the area is clipped first. The
    // picture may then be smaller than asked for, with its origin at the clipped corner.
    const QRect wanted = area.isNull() ? screen : area.intersected(screen);
    if (wanted.isEmpty())
        return {};
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), wanted.x(), wanted.y(),
                              static_cast<unsigned>(wanted.width()), static_cast<unsigned>(wanted.height()), AllPlanes,
                              ZPixmap);
    if (!image)
        return {};
    QImage picture(wanted.size(), QImage::Format_RGB32);
    // With 32-bit pixels and these masks a row already has QRgb's layout and can be read directly;
    // other layouts go pixel by pixel through XGetPixel.
    const bool plain = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00
                       && image->blue_mask == 0xff;
    for (int y = 0; y < wanted.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        if (plain) {
            // Rows lie bytes_per_line apart, which may include padding. The top byte of a pixel is
            // no colour, so it is overwritten with 0xff.
            const auto* source = reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < wanted.width(); ++x)
                line[x] = 0xff000000u | (source[x] & 0xffffffu);
        } else {
            for (int x = 0; x < wanted.width(); ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                line[x] = qRgb(static_cast<int>((pixel & image->red_mask) >> 16),
                               static_cast<int>((pixel & image->green_mask) >> 8),
                               static_cast<int>(pixel & image->blue_mask));
            }
        }
    }
    // Frees the pixel data along with the XImage; the picture holds its own copy.
    XDestroyImage(image);
    return picture;
}

unsigned long XServer::atom(const char* name) const
{
    // False creates a missing atom, so an unknown name yields a new atom that no window has as a
    // property yet.
    return XInternAtom(display_, name, False);
}

std::vector<unsigned long> XServer::windowListProperty(unsigned long window, const char* name) const
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> list;
    // AnyPropertyType lets one reader serve windows, atoms and numbers. The length counts 32-bit
    // units, so at most 4096 entries are read.
    if (XGetWindowProperty(display_, window, atom(name), 0, 4096, False, AnyPropertyType, &type, &format, &count,
                           &after, &data)
            != Success
        || !data)
        return list;
    // Owned before the format check, so that the early return frees the data too.
    XOwned<unsigned char> owned(data);
    if (format != 32)
        return list;
    // Format 32 lists come as longs.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    list.assign(values, values + count);
    return list;
}

XClientWindow XServer::clientWindow(unsigned long id) const
{
    XClientWindow window;
    window.id = id;
    XWindowAttributes attributes {};
    // A window that has gone is answered with its id alone: no title, empty rectangles, not
    // viewable.
    if (!XGetWindowAttributes(display_, id, &attributes))
        return window;
    window.viewable = attributes.map_state == IsViewable;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, often the window manager's frame, so
    // the origin is translated to the root window.
    XTranslateCoordinates(display_, id, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    window.client = QRect(x, y, attributes.width, attributes.height);
    const std::vector<unsigned long> extents = windowListProperty(id, "_NET_FRAME_EXTENTS");
    window.frame = window.client;
    // The extents come as left, right, top, bottom, while adjust takes left, top, right, bottom. A
    // 400x300 client at (100, 100) with extents 2, 2, 30, 2 gets a 404x332 frame at (98, 70).
    if (extents.size() == 4)
        window.frame.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, id, atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"), &type, &format,
                           &count, &after, &data)
            == Success
        && data) {
        // The text has format 8, so count is its length in bytes.
        window.title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
        XFree(data);
    }
    for (const unsigned long state : windowListProperty(id, "_NET_WM_STATE"))
        window.fullScreen = window.fullScreen || state == atom("_NET_WM_STATE_FULLSCREEN");
    return window;
}

std::vector<XClientWindow> XServer::clientWindows() const
{
    std::vector<XClientWindow> windows;
    // A window may close after the list is read; its entry stays, with nothing but the id filled
    // in.
    for (const unsigned long id : windowListProperty(DefaultRootWindow(display_), "_NET_CLIENT_LIST_STACKING"))
        windows.push_back(clientWindow(id));
    return windows;
}

unsigned long XServer::activeWindow() const
{
    const std::vector<unsigned long> active = windowListProperty(DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

unsigned long XServer::clientWindowAt(QPoint screenPoint) const
{
    // The list runs from bottom to top, so the first hit from its end is the topmost. Popups that
    // bypass the window manager are not listed, and a point on one answers the managed window
    // beneath.
    const std::vector<XClientWindow> windows = clientWindows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
        if (window->viewable && window->frame.contains(screenPoint))
            return window->id;
    return 0;
}
