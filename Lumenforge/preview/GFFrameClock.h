#pragma once
// A clock thread that ticks at the screen's refresh rate in place of a display link: while it
// runs, it calls its callback once per refresh period with the tick's output time in seconds
// (a steady clock). Ticks never pile up: a late tick is followed by the next period boundary.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class GFFrameClock {
public:
    using Callback = std::function<void(double outputTime)>;

    GFFrameClock(double refreshRate, Callback callback);
    ~GFFrameClock();
    GFFrameClock(const GFFrameClock&) = delete;
    GFFrameClock& operator=(const GFFrameClock&) = delete;

    enum class TickInProgress { Wait, Leave };
    void start();
    // No further tick follows. With Wait, returns after any tick in progress has ended (from the
    // callback itself it only marks the clock stopped); with Leave, returns at once.
    void stop(TickInProgress tick = TickInProgress::Wait);
    bool isRunning() const { return running_; }
    double refreshRate() const { return refreshRate_; }

    // Seconds of the steady clock, the time base of the ticks.
    static double now();

private:
    void run();

    const double refreshRate_;
    const Callback callback_;
    std::atomic<bool> running_ { false };
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    bool inTick_ = false;
    std::condition_variable tickEnded_;
    std::thread thread_;
};
