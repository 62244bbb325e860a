#include "GFFrameClock.h"

#include <Check.h>
#include <chrono>
#include <cmath>

using Clock = std::chrono::steady_clock;

GFFrameClock::GFFrameClock(double refreshRate, Callback callback)
    : refreshRate_(refreshRate > 1.0 && std::isfinite(refreshRate) ? refreshRate : 60.0)
    , callback_(std::move(callback))
{
    MV_CHECK(callback_ != nullptr);
    thread_ = std::thread([this] { run(); });
}

GFFrameClock::~GFFrameClock()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        running_ = false;
    }
    wake_.notify_all();
    thread_.join();
}

double GFFrameClock::now()
{
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

void GFFrameClock::start()
{
    {
        std::lock_guard lock(mutex_);
        running_ = true;
    }
    wake_.notify_all();
}

void GFFrameClock::stop(TickInProgress tick)
{
    std::unique_lock lock(mutex_);
    running_ = false;
    wake_.notify_all();
    if (tick == TickInProgress::Leave || std::this_thread::get_id() == thread_.get_id())
        return; // the tick in progress is the caller's own
    tickEnded_.wait(lock, [this] { return !inTick_; });
}

void GFFrameClock::run()
{
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / refreshRate_));
    std::unique_lock lock(mutex_);
    Clock::time_point next = Clock::now();
    for (;;) {
        if (!running_) {
            wake_.wait(lock, [this] { return quit_ || running_; });
            // A clock started again counts its periods from now, not from before it stopped.
            next = Clock::now();
        }
        if (quit_)
            return;
        // Wait for the next period boundary, or until stopped.
        if (wake_.wait_until(lock, next, [this] { return quit_ || !running_; })) {
            next = Clock::now();
            continue;
        }
        inTick_ = true;
        lock.unlock();
        callback_(std::chrono::duration<double>(next.time_since_epoch()).count());
        lock.lock();
        inTick_ = false;
        tickEnded_.notify_all();
        next += period;
        const auto current = Clock::now();
        if (next <= current) // a late tick: skip to the next boundary after now
            next += period * ((current - next) / period + 1);
    }
}
