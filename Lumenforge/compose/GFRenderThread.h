#pragma once
// One named thread that runs the work handed to it, in order. Work performed from the thread
// itself runs at once (neighbouring composers may share a thread, and a blocking hand-over to
// oneself would never return). Once the thread has ended, work runs on the caller.

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class GFRenderThread {
public:
    explicit GFRenderThread(QString name);
    // Ends the thread after the work handed to it and joins it; when the last owner lets go
    // from inside the thread's own work, the thread finishes on its own.
    ~GFRenderThread();
    GFRenderThread(const GFRenderThread&) = delete;
    GFRenderThread& operator=(const GFRenderThread&) = delete;

    const QString& name() const { return name_; }
    bool isCurrent() const;

    // Runs `work` on this thread; with `wait`, returns when it has run and throws what it threw.
    // An error of work nobody waits for is logged.
    void perform(std::function<void()> work, bool wait);

    // Asks the thread to end after the work already handed to it.
    void cancel();

private:
    // What the thread itself uses, shared with it so that it never outlives its memory.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> queue;
        bool cancelled = false;
        bool ended = false;
    };
    static void run(const std::shared_ptr<State>& state, const QString& name);

    QString name_;
    std::shared_ptr<State> state_;
    std::thread::id id_;
    std::thread thread_;
};
