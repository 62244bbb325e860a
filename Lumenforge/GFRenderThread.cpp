/*
 * Runs queued work on one thread, first in, first out. perform() queues under the mutex and wakes
 * run(), which takes one item at a time and runs it with the mutex released, so work may itself
 * hand over more. The cancelled and ended flags share that mutex with the queue.
 */
#include "GFRenderThread.h"

#include <future>
#include <pthread.h>

GFRenderThread::GFRenderThread(QString name)
    : name_(std::move(name))
{
    // Waiting for the id sets id_ before the constructor returns, so isCurrent() can be relied on
    // by the first work handed over.
    std::promise<std::thread::id> started;
    auto startedId = started.get_future();
    thread_ = std::thread([this, &started] {
        started.set_value(std::this_thread::get_id());
        run();
    });
    id_ = startedId.get();
}

GFRenderThread::~GFRenderThread()
{
    cancel();
    if (thread_.joinable()) {
        if (isCurrent())
            thread_.detach(); // the last owner let go from inside the thread's own work
        else
            thread_.join();
    }
}

bool GFRenderThread::isCurrent() const
{
    return std::this_thread::get_id() == id_;
}

void GFRenderThread::run()
{
    // Thread names are limited to 15 bytes on Linux.
    pthread_setname_np(pthread_self(), name_.right(15).toUtf8().constData());
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return cancelled_ || !queue_.empty(); });
            // An empty queue here means cancelled: work queued earlier has been run first.
            if (queue_.empty()) {
                ended_ = true;
                return;
            }
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
    }
}

void GFRenderThread::perform(std::function<void()> work, bool wait)
{
    if (!work)
        return;
    if (isCurrent()) {
        work();
        return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    bool queued = false;
    {
        std::lock_guard lock(mutex_);
        if (!ended_ && !cancelled_) {
            if (wait) {
                // Capturing locals by reference relies on the caller staying in finished.wait()
                // below until the work has run.
                queue_.emplace_back([&work, &done] {
                    work();
                    done.set_value();
                });
            } else {
                queue_.push_back(std::move(work));
            }
            queued = true;
        }
    }
    if (!queued) {
        // The thread has ended or is ending: the caller does the work itself.
        work();
        return;
    }
    wake_.notify_one();
    if (wait)
        finished.wait();
}

void GFRenderThread::cancel()
{
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    wake_.notify_all();
}
