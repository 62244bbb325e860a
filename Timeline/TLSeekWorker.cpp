/*
 * Hands seek times from callers to one thread through a single mutex-guarded slot, where a newer
 * time overwrites an untaken one.
 */
#include "TLSeekWorker.h"

TLSeekWorker::TLSeekWorker(std::function<void(double)> seek)
    : seek_(std::move(seek))
    , thread_([this](std::stop_token stop) { run(stop); })
{
}

// Destroying thread_ joins it, so destruction waits for a running seek to return.
TLSeekWorker::~TLSeekWorker()
{
    thread_.request_stop();
    wake_.notify_all();
}

void TLSeekWorker::request(double time)
{
    {
        std::lock_guard lock(mutex_);
        pending_ = time;
    }
    wake_.notify_one();
}

void TLSeekWorker::run(std::stop_token stop)
{
    while (true) {
        double time = 0.0;
        {
            std::unique_lock lock(mutex_);
            // After a stop request this still returns true if a time is pending, so that last seek
            // runs before the loop ends.
            if (!wake_.wait(lock, stop, [this] { return pending_.has_value(); }))
                return;
            time = *pending_;
            pending_.reset();
        }
        // Called with the mutex released, so request() can store a new time meanwhile.
        seek_(time);
    }
}
