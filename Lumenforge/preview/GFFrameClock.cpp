#include "GFFrameClock.h"

#include <Check.h>
#include <chrono>
#include <cmath>
#include <pthread.h>

using Clock = std::chrono::steady_clock;

GFFrameClock::GFFrameClock(double refreshRate, Callback callback)
    : refreshRate_(refreshRate > 1.0 && std::isfinite(refreshRate) ? refreshRate : 60.0)
    , state_(std::make_shared<State>())
{
    MV_CHECK(callback != nullptr);
    state_->callback = std::move(callback);
    thread_ = std::thread([state = state_, rate = refreshRate_] { run(state, rate); });
    id_ = thread_.get_id();
}

GFFrameClock::~GFFrameClock()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->quit = true;
        state_->running = false;
    }
    state_->wake.notify_all();
    if (isCurrent()) {
        // Destroyed from its own tick: the thread holds its state and ends after the callback.
        thread_.detach();
        return;
    }
    thread_.join();
}

double GFFrameClock::now()
{
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

void GFFrameClock::start()
{
    // The first tick may destroy the clock before this call returns: only the state is used.
    const std::shared_ptr<State> state = state_;
    {
        std::lock_guard lock(state->mutex);
        state->running = true;
    }
    state->wake.notify_all();
}

void GFFrameClock::stop(TickInProgress tick)
{
    std::unique_lock lock(state_->mutex);
    state_->running = false;
    state_->wake.notify_all();
    if (tick == TickInProgress::Leave || isCurrent())
        return; // the tick in progress is the caller's own
    state_->tickEnded.wait(lock, [this] { return !state_->inTick; });
}

void GFFrameClock::run(const std::shared_ptr<State>& state, double refreshRate)
{
    pthread_setname_np(pthread_self(), "Preview clock");
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / refreshRate));
    std::unique_lock lock(state->mutex);
    Clock::time_point next = Clock::now();
    for (;;) {
        if (!state->running) {
            state->wake.wait(lock, [&] { return state->quit || state->running; });
            // A clock started again counts its periods from now, not from before it stopped.
            next = Clock::now();
        }
        if (state->quit)
            return;
        // Wait for the next period boundary, or until stopped.
        if (state->wake.wait_until(lock, next, [&] { return state->quit || !state->running; })) {
            next = Clock::now();
            continue;
        }
        state->inTick = true;
        lock.unlock();
        state->callback(std::chrono::duration<double>(next.time_since_epoch()).count());
        lock.lock();
        state->inTick = false;
        state->tickEnded.notify_all();
        next += period;
        const auto current = Clock::now();
        if (next <= current) // a late tick: skip to the next boundary after now
            next += period * ((current - next) / period + 1);
    }
}
