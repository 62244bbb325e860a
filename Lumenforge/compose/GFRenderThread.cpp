#include "GFRenderThread.h"

#include <Log.h>

#include <exception>
#include <future>
#include <pthread.h>

GFRenderThread::GFRenderThread(QString name)
    : name_(std::move(name))
    , state_(std::make_shared<State>())
{
    std::promise<std::thread::id> started;
    auto startedId = started.get_future();
    thread_ = std::thread([state = state_, name = name_, &started] {
        started.set_value(std::this_thread::get_id());
        run(state, name);
    });
    id_ = startedId.get();
}

GFRenderThread::~GFRenderThread()
{
    cancel();
    if (!thread_.joinable())
        return;
    if (isCurrent())
        thread_.detach(); // the thread holds its own state and ends after this work
    else
        thread_.join();
}

bool GFRenderThread::isCurrent() const
{
    return std::this_thread::get_id() == id_;
}

void GFRenderThread::run(const std::shared_ptr<State>& state, const QString& name)
{
    // Thread names are limited to 15 bytes on Linux.
    pthread_setname_np(pthread_self(), name.right(15).toUtf8().constData());
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->cancelled || !state->queue.empty(); });
            if (state->queue.empty()) {
                state->ended = true;
                return;
            }
            work = std::move(state->queue.front());
            state->queue.pop_front();
        }
        // Work nobody waits for has no one to report an error to: it is logged, and the thread
        // goes on with the next work.
        try {
            work();
        } catch (const std::exception& error) {
            MV_LOG_ERROR("Work on the thread {} failed: {}", name.toStdString(), error.what());
        } catch (...) {
            MV_LOG_ERROR("Work on the thread {} failed", name.toStdString());
        }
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
    // The work may let go of the last owner of this thread object: what follows the hand-over
    // uses the shared state only.
    const std::shared_ptr<State> state = state_;
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    bool queued = false;
    {
        std::lock_guard lock(state->mutex);
        if (!state->ended && !state->cancelled) {
            if (wait) {
                // The waiter gets the work's error, thrown again on its own thread.
                state->queue.emplace_back([&work, &done] {
                    try {
                        work();
                        done.set_value();
                    } catch (...) {
                        done.set_exception(std::current_exception());
                    }
                });
            } else {
                state->queue.push_back(std::move(work));
            }
            queued = true;
        }
    }
    if (!queued) {
        // The thread has ended or is ending: the caller does the work itself.
        work();
        return;
    }
    state->wake.notify_one();
    if (wait)
        finished.get();
}

void GFRenderThread::cancel()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->cancelled = true;
    }
    state_->wake.notify_all();
}
