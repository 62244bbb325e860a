/*
 * Acts as a user's mouse and keyboard by sending pointer, button and key events through x_. The
 * pauses between events are part of the work: they give the program time to see a motion before a
 * press and keep clicks and drags at a hand's pace. Press, click, double click and scroll first
 * bring the pointer to their point with moveTo, and drag starts with press. Calls block until
 * their events and pauses are done.
 */
#include "Hands.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace hands {

namespace {

constexpr int kGlideStepPixels = 40;
constexpr int kGlideStepMs = 8;
// Long enough for the program to see a motion before the press, well inside a double click.
constexpr int kSettleMs = 60;
constexpr int kDragStartPixels = 24;

} // namespace

void Hands::rest(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Hands::moveTo(QPoint to)
{
    const QPoint from = x_.pointer();
    const QPoint way = to - from;
    // One step for each 40 pixels: 400 pixels take 10 steps. The lower bound of 1 keeps the
    // division below from a zero when the pointer is already there; the upper bound keeps long
    // ways short in time.
    const int steps = std::clamp(int(std::hypot(way.x(), way.y()) / kGlideStepPixels), 1, 40);
    for (int step = 1; step <= steps; ++step) {
        x_.movePointer(from + way * step / steps);
        rest(kGlideStepMs);
    }
    x_.sync();
}

void Hands::press(QPoint at, unsigned button)
{
    if (x_.pointer() != at) {
        moveTo(at);
        rest(kSettleMs);
    }
    x_.button(button, true);
    x_.sync();
}

void Hands::click(QPoint at, unsigned modifiers, unsigned button)
{
    moveTo(at);
    rest(kSettleMs);
    // Modifiers go down before the button and come up after it, so that both press and release
    // carry them.
    holdModifiers(modifiers, true);
    x_.button(button, true);
    // A finger's click: the button is down for a moment.
    rest(60);
    x_.button(button, false);
    holdModifiers(modifiers, false);
    x_.sync();
    rest(kSettleMs);
}

void Hands::doubleClick(QPoint at)
{
    moveTo(at);
    rest(kSettleMs);
    for (int i = 0; i < 2; ++i) {
        x_.button(1, true);
        rest(15);
        x_.button(1, false);
        // The second press follows about 75 ms after the first, and the pointer does not move in
        // between.
        rest(60);
    }
    x_.sync();
}

void Hands::drag(QPoint from, QPoint to, int restMs)
{
    press(from);
    rest(kSettleMs);
    // Past the drag distance in small steps, as a hand starts a drag.
    const QPoint way = to - from;
    // At least 1, so a drag onto its own starting point does not divide by zero.
    const double length = std::max(1.0, std::hypot(way.x(), way.y()));
    const QPointF unit(way.x() / length, way.y() / length);
    for (int pixels = 4; pixels <= kDragStartPixels; pixels += 4) {
        x_.movePointer(from + (unit * pixels).toPoint());
        x_.sync();
        rest(25);
    }
    // The drag's own loop starts here; the glide goes more slowly so that each motion reaches the
    // drop target under it.
    const QPoint start = from + (unit * kDragStartPixels).toPoint();
    const QPoint rest_way = to - start;
    // 300 pixels give 10 steps of 20 ms; even a short way gets 4 motions.
    const int steps = std::clamp(int(std::hypot(rest_way.x(), rest_way.y()) / 30), 4, 60);
    for (int step = 1; step <= steps; ++step) {
        x_.movePointer(start + rest_way * step / steps);
        x_.sync();
        rest(20);
    }
    // Resting on the target while moving a pixel or two: the target answers each motion.
    for (int waited = 0; waited < restMs; waited += 100) {
        x_.movePointer(to + QPoint((waited / 100) % 2, 0));
        x_.sync();
        rest(100);
    }
    // The sway may have ended one pixel to the right, so the pointer goes back to the exact point
    // before the release.
    x_.movePointer(to);
    x_.sync();
    rest(100);
    x_.button(1, false);
    x_.sync();
    rest(kSettleMs);
}

void Hands::scroll(QPoint at, int steps, bool horizontal)
{
    moveTo(at);
    rest(kSettleMs);
    // X reports the wheel as buttons: 4 up, 5 down, 6 left, 7 right. Positive steps therefore
    // scroll down or right.
    const unsigned button = horizontal ? (steps > 0 ? 7 : 6) : (steps > 0 ? 5 : 4);
    for (int i = 0; i < std::abs(steps); ++i) {
        x_.button(button, true);
        x_.button(button, false);
        x_.sync();
        rest(30);
    }
}

void Hands::holdModifiers(unsigned modifiers, bool down)
{
    const std::pair<unsigned, unsigned long> keys[] = {
        {kControl, XK_Control_L}, {kShift, XK_Shift_L}, {kAlt, XK_Alt_L}};
    for (const auto& [flag, keysym] : keys)
        if (modifiers & flag) {
            x_.key(keysym, down);
            rest(15);
        }
    x_.sync();
}

void Hands::key(unsigned long keysym, unsigned modifiers)
{
    holdModifiers(modifiers, true);
    x_.key(keysym, true);
    rest(20);
    x_.key(keysym, false);
    holdModifiers(modifiers, false);
    x_.sync();
    rest(kSettleMs);
}

void Hands::type(const QString& text)
{
    for (const QChar character : text) {
        bool shifted = false;
        const unsigned long keysym = x_.keysymFor(character, &shifted);
        // A character without a keysym is skipped without notice, so the typed text can be shorter
        // than the one given.
        if (keysym == 0)
            continue;
        holdModifiers(shifted ? kShift : kNoModifier, true);
        x_.key(keysym, true);
        x_.key(keysym, false);
        holdModifiers(shifted ? kShift : kNoModifier, false);
        x_.sync();
        rest(12);
    }
    rest(kSettleMs);
}

bool waitUntil(const std::function<bool()>& condition, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Tested before the clock, so the condition is tried at least once even with a wait of 0
        // ms. A slow condition can overrun the limit, as it is not interrupted.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace hands
