#pragma once
// One named thread that runs the work handed to it, in order. Work performed from the thread
// itself runs at once (neighbouring composers may share a thread, and a blocking hand-over to
// oneself would never return). Once the thread has ended, work runs on the caller.

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class GFRenderThread {
public:
    explicit GFRenderThread(QString name);
    ~GFRenderThread();
    GFRenderThread(const GFRenderThread&) = delete;
    GFRenderThread& operator=(const GFRenderThread&) = delete;

    const QString& name() const { return name_; }
    bool isCurrent() const;

    // Runs `work` on this thread; with `wait`, returns when it has run.
    void perform(std::function<void()> work, bool wait);

    // Asks the thread to end after the work already handed to it; it is joined on destruction.
    void cancel();

private:
    void run();

    QString name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool cancelled_ = false;
    bool ended_ = false;
    std::thread::id id_;
    std::thread thread_;
};
