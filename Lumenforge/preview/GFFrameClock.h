#pragma once
// A clock thread that ticks at the screen's refresh rate in place of a display link: while it
// runs, it calls its callback once per refresh period with the tick's output time in seconds
// (a steady clock). Ticks never pile up: a late tick is followed by the next period boundary.
// The clock may be stopped, and even destroyed, from inside its own callback.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class GFFrameClock {
public:
    using Callback = std::function<void(double outputTime)>;

    GFFrameClock(double refreshRate, Callback callback);
    // No tick follows; waits for a tick in progress and joins the thread, unless called from the
    // tick itself: then the thread ends on its own once the callback returns.
    ~GFFrameClock();
    GFFrameClock(const GFFrameClock&) = delete;
    GFFrameClock& operator=(const GFFrameClock&) = delete;

    enum class TickInProgress { Wait, Leave };
    void start();
    // No further tick follows. With Wait, returns after any tick in progress has ended (from the
    // callback itself it only marks the clock stopped); with Leave, returns at once.
    void stop(TickInProgress tick = TickInProgress::Wait);
    bool isRunning() const { return state_->running; }
    double refreshRate() const { return refreshRate_; }
    // Whether the caller is the clock's own thread (inside a tick).
    bool isCurrent() const { return std::this_thread::get_id() == id_; }

    // Seconds of the steady clock, the time base of the ticks.
    static double now();

private:
    // What the thread uses, shared with it so that it never outlives its memory.
    struct State {
        std::atomic<bool> running { false };
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable tickEnded;
        bool quit = false;
        bool inTick = false;
        Callback callback;
    };
    static void run(const std::shared_ptr<State>& state, double refreshRate);

    const double refreshRate_;
    const std::shared_ptr<State> state_;
    std::thread::id id_;
    std::thread thread_;
};
