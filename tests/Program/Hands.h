#pragma once
// A user's mouse and keyboard: every motion, press and key goes to the X server as fake input
// of the XTest extension, so the program gets it as it gets a real mouse's and keyboard's, in
// whatever loop it is in (a drag, a menu, a modal dialog). Motions are paced as a hand moves:
// the pointer glides in steps and rests a moment before a press, so that hover effects and drag
// thresholds see what they see under a real hand.
//
// Used from the road's thread only; its connection to the X server is its own.

#include "XServer.h"

#include <QPoint>
#include <QString>

#include <chrono>
#include <functional>

namespace hands {

enum Modifier : unsigned {
    kNoModifier = 0,
    kShift = 1,
    kControl = 2,
    kAlt = 4,
};

class Hands {
public:
    explicit Hands(XServer& x)
        : x_(x)
    {
    }

    XServer& x() const { return x_; }

    // The pointer glides to the point in a few steps.
    void moveTo(QPoint to);
    void press(QPoint at, unsigned button = 1);
    void click(QPoint at, unsigned modifiers = kNoModifier, unsigned button = 1);
    void doubleClick(QPoint at);
    // Press at `from`, move past the drag distance, glide to `to`, rest there for `restMs` while
    // moving a little (a drop target answers a drag's motion), release.
    void drag(QPoint from, QPoint to, int restMs = 800);
    // A turn of the wheel over the point: positive `steps` scroll down (or right).
    void scroll(QPoint at, int steps, bool horizontal = false);

    // A key by its keysym (XK_Delete, XK_space, XK_z, ...) with modifiers held around it.
    void key(unsigned long keysym, unsigned modifiers = kNoModifier);
    // Types the text as keys, Shift held where a character needs it.
    void type(const QString& text);

    // A person's pause between two motions; never a wait for the program, which waitUntil does.
    static void rest(int ms);

private:
    void holdModifiers(unsigned modifiers, bool down);

    XServer& x_;
};

// Polls the condition until it holds; false after `ms`. The condition reads what a user sees
// (the screen, the windows, a file); the program runs on meanwhile on its own thread.
bool waitUntil(const std::function<bool()>& condition, int ms = 20000);

} // namespace hands
