/*
 * The first caller becomes the drawer and loops until no newer time waits. The lock is free during
 * each draw, so other callers just store their time and return.
 */
#include "GFSeekHandOver.h"

bool GFSeekHandOver::request(double time, const std::function<void(double)>& draw)
{
    {
        std::lock_guard lock(mutex_);
        if (drawing_) {
            pending_ = time;
            return false;
        }
        drawing_ = true;
    }
    double next = time;
    for (;;) {
        draw(next);
        std::lock_guard lock(mutex_);
        if (!pending_) {
            drawing_ = false;
            return true;
        }
        next = *pending_;
        pending_.reset();
    }
}

bool GFSeekHandOver::isSeeking() const
{
    std::lock_guard lock(mutex_);
    return drawing_;
}
