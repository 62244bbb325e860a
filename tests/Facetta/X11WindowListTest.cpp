/*
 * Builds a small window tree on a real X server and checks what x11ClientWindows reports for it:
 * order, owner name, bounds and scaling. The set-up and the queries share one connection, so the
 * server handles the set-up requests first. Without a reachable display the test is skipped.
 */
#include "X11WindowList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// The test run's X server; it may be resetting after its last client left, so it is given a
// moment before the test is skipped.
std::unique_ptr<xcb_connection_t, Disconnect> connectToDisplay()
{
    if (!std::getenv("DISPLAY"))
        return nullptr;
    // Twenty tries 100 ms apart, so about two seconds in all.
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
        // xcb_connect returns a connection object even when it fails, so the error state has to be
        // asked for, and a failed connection is still disconnected by its owner at the end of the
        // pass.
        if (!xcb_connection_has_error(connection.get()))
            return connection;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // xcb allocates replies with malloc and leaves the caller to free them.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t createWindow(xcb_connection_t* connection, xcb_window_t parent, const xcb_screen_t* screen, int x, int y,
                          int width, int height)
{
    const xcb_window_t window = xcb_generate_id(connection);
    // Keeps a window manager from moving or decorating the window, which would upset the expected
    // bounds.
    const std::uint32_t overrideRedirect = 1;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, parent, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    return window;
}

// The client list is read from a stand-in root window of the test's own, so the X server's real
// root is left alone.
TEST(X11WindowListTest, ListsTheMappedClientsFrontToBackWithTheirClassAndPlace)
{
    const std::unique_ptr<xcb_connection_t, Disconnect> connection = connectToDisplay();
    if (!connection)
        GTEST_SKIP() << "no X server";
    xcb_connection_t* c = connection.get();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;

    const xcb_window_t root = createWindow(c, screen->root, screen, 0, 0, 400, 300);
    const xcb_window_t back = createWindow(c, root, screen, 10, 20, 100, 50);
    const xcb_window_t front = createWindow(c, root, screen, 30, 40, 60, 70);
    const xcb_window_t hidden = createWindow(c, root, screen, 0, 0, 20, 20);
    // WM_CLASS holds two strings, instance then class, each ended by a zero byte; sizeof counts
    // both terminators, and the class is the expected owner name.
    const char wmClass[] = "editor\0Editor";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, back, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass,
                        wmClass);
    // This property lists windows bottom to top, so the result comes back reversed. The hidden
    // window is listed but never mapped, so it must be missing, which leaves two.
    const xcb_window_t stacking[] = {back, front, hidden};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 32,
                        3, stacking);
    for (const xcb_window_t window : {root, back, front})
        xcb_map_window(c, window);
    xcb_flush(c);

    const auto windows = x11ClientWindows(c, root, 1.0);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].number, front);
    EXPECT_EQ(windows[0].bounds, QRectF(30, 40, 60, 70));
    EXPECT_EQ(windows[1].number, back);
    EXPECT_EQ(windows[1].ownerName, "Editor");
    EXPECT_EQ(windows[1].bounds, QRectF(10, 20, 100, 50));
    // In points on a screen of two pixels a point.
    EXPECT_EQ(x11ClientWindows(c, root, 2.0)[1].bounds, QRectF(5, 10, 50, 25));
    // A root without a client list has no windows.
    EXPECT_TRUE(x11ClientWindows(c, front, 1.0).empty());

    // Destroying a window also destroys its children, so the three client windows go with it.
    xcb_destroy_window(c, root);
    xcb_flush(c);
}

} // namespace
