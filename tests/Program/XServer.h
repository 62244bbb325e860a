#pragma once
// The X server as a user's hands and eyes meet it, through one connection of its own: fake
// pointer and key events through the XTest extension (they reach the program as a real mouse's
// and keyboard's do), the screen's pixels, and the top-level windows as the window manager keeps
// them (their frames, titles and states, the active one, the one on top at a point).
//
// One thread uses a connection; the program's own connection is never touched.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

struct _XDisplay;

// A window the window manager manages, as the X server has it.
struct XClientWindow {
    unsigned long id = 0;
    QString title;
    QRect client;         // the window's own area, in screen coordinates
    QRect frame;          // with the window manager's border and title bar
    bool viewable = false;
    bool fullScreen = false;
};

class XServer {
public:
    // Opens the display named by DISPLAY; `ok` is false when it or XTest is missing.
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return display_ != nullptr && hasXTest_; }
    QSize screenSize() const;

    // ---- input ---------------------------------------------------------------------------------
    void movePointer(QPoint screenPoint);
    QPoint pointer() const;
    // Buttons 1 (left), 2, 3 (right), 4 and 5 (wheel up, down), 6 and 7 (wheel left, right).
    void button(unsigned button, bool down);
    // A key by its keysym (XK_Return, XK_a, ...); false when the keyboard has no key for it.
    bool key(unsigned long keysym, bool down);
    // The keysym that types the character and whether Shift is needed for it; 0 when none does.
    unsigned long keysymFor(QChar character, bool* shifted) const;
    // Waits until the server has handled every request sent.
    void sync();

    // ---- what the screen shows -----------------------------------------------------------------
    // The screen's pixels, or a part of them.
    QImage grab(const QRect& area = {}) const;

    // ---- windows ---------------------------------------------------------------------------------
    // The managed windows from the bottom of the stack to its top.
    std::vector<XClientWindow> clientWindows() const;
    unsigned long activeWindow() const;
    // The managed window whose frame is on top at the point; 0 when none is.
    unsigned long clientWindowAt(QPoint screenPoint) const;
    XClientWindow clientWindow(unsigned long id) const;

private:
    unsigned long atom(const char* name) const;
    std::vector<unsigned long> windowListProperty(unsigned long window, const char* name) const;

    _XDisplay* display_ = nullptr;
    bool hasXTest_ = false;
};
