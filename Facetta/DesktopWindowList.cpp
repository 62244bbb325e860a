#include "DesktopWindowList.h"

#include "X11WindowList.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// No window manager list to read: window mode finds nothing to pick.
class EmptyWindowList final : public DesktopWindowList {
public:
    std::vector<RegionPicker::DesktopWindow> onScreenWindows() override { return {}; }
};

// The client list of the X server the program shows its windows on.
class X11DesktopWindowList final : public DesktopWindowList {
public:
    explicit X11DesktopWindowList(xcb_connection_t* connection)
        : connection_(connection)
    {
    }

    std::vector<RegionPicker::DesktopWindow> onScreenWindows() override
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        if (!screen)
            return {};
        const QScreen* primary = QGuiApplication::primaryScreen();
        return x11ClientWindows(connection_, screen->root, primary ? primary->devicePixelRatio() : 1.0);
    }

private:
    xcb_connection_t* connection_;
};

} // namespace

std::shared_ptr<DesktopWindowList> DesktopWindowList::systemList()
{
    if (qGuiApp) {
        if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            if (xcb_connection_t* connection = x11->connection())
                return std::make_shared<X11DesktopWindowList>(connection);
        }
    }
    return std::make_shared<EmptyWindowList>();
}
