/*
 * Asks the X server for the client list, turns its order round and looks up each window to build
 * the result. Each request's reply is waited for at once, and errors are discarded, so a failure
 * shows only as a null reply: it drops that window, leaves its name empty or makes the list empty.
 * This matters because a window can vanish between the listing and its lookup.
 */
#include "X11WindowList.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// An xcb reply, freed with the C library.
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Wrapping a reply at once lets early returns release it; a null reply is accepted and means the
// request failed.
template <class Reply>
ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// The argument 1 asks for an existing atom only, so the lookup does not create one. XCB_ATOM_NONE
// stands for both absent and failed.
xcb_atom_t existingAtom(xcb_connection_t* connection, const char* name)
{
    const auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::vector<xcb_window_t> windowList(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t property)
{
    if (property == XCB_ATOM_NONE)
        return {};
    // The length is in 32-bit units, so at most 65536 windows are read.
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, property, XCB_ATOM_WINDOW, 0, 1 << 16), nullptr));
    // A missing property still gets a reply, but with another type, and other data must not be
    // read as window ids.
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32)
        return {};
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: 12 bytes hold 3 ids. They are copied out before the reply is
    // freed.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<xcb_window_t>(windows, windows + count);
}

// The class part of WM_CLASS ("instance\0class\0"), else the instance.
QString className(xcb_connection_t* connection, xcb_window_t window)
{
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!reply || reply->format != 8)
        return {};
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    // The value may lack a final NUL, so both searches stop at its length. For "xterm\0XTerm\0"
    // the length is 12, the first NUL is at 5 and the class starts at 6. For "xterm\0" the length
    // is 6, nothing follows the NUL, and the instance is returned.
    const int instanceEnd = static_cast<int>(std::find(text, text + length, '\0') - text);
    if (instanceEnd + 1 < length) {
        const char* klass = text + instanceEnd + 1;
        return QString::fromUtf8(klass, static_cast<int>(std::find(klass, text + length, '\0') - klass));
    }
    return QString::fromUtf8(text, instanceEnd);
}

} // namespace

std::vector<RegionPicker::DesktopWindow> x11ClientWindows(xcb_connection_t* connection, xcb_window_t root,
                                                          double pixelRatio)
{
    std::vector<xcb_window_t> clients =
        windowList(connection, root, existingAtom(connection, "_NET_CLIENT_LIST_STACKING"));
    if (clients.empty())
        clients = windowList(connection, root, existingAtom(connection, "_NET_CLIENT_LIST"));
    // Listed bottom to top.
    std::reverse(clients.begin(), clients.end());
    // Dividing pixels by the ratio gives points: at 2, x 300 becomes 150. A zero or negative ratio
    // counts as 1, which avoids dividing by zero.
    const double ratio = pixelRatio > 0 ? pixelRatio : 1;
    std::vector<RegionPicker::DesktopWindow> windows;
    for (const xcb_window_t client : clients) {
        const auto attributes = owned(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, client), nullptr));
        // Viewable means that the ancestors are mapped too, so a window inside an unmapped frame
        // is left out.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const auto geometry = owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, client), nullptr));
        // The x and y in the geometry are relative to the parent, often the window manager's
        // frame, so the client's own corner is translated to the root instead.
        const auto onRoot = owned(xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, client, root, 0, 0), nullptr));
        if (!geometry || !onRoot)
            continue;
        windows.push_back({client, className(connection, client),
                           QRectF(onRoot->dst_x / ratio, onRoot->dst_y / ratio, geometry->width / ratio,
                                  geometry->height / ratio)});
    }
    return windows;
}
