/*
 * A one-slot mailbox feeds a single worker thread: request overwrites the waiting range under the
 * mutex and wakes the loop in run, which empties the slot and hands the range on outside the lock,
 * so a slow hand-over doesn't block callers.
 */
#include "KDPreloadWorker.h"

#include <IndexSet.h>

GFIndexRange preloadRangeFrom(int64_t first, int64_t last)
{
    if (first == mv::kNotFound || last == mv::kNotFound || first < 0 || last < first)
        return { 0, 0 };
    // Both ends count: 3 and 7 give start 3, length 5.
    return { static_cast<uint64_t>(first), static_cast<uint64_t>(last - first + 1) };
}

KDPreloadWorker::KDPreloadWorker(std::function<void(GFIndexRange)> hand)
    : hand_(std::move(hand))
    , thread_([this](std::stop_token stop) { run(stop); })
{
}

KDPreloadWorker::~KDPreloadWorker()
{
    thread_.request_stop();
    // jthread joins as it goes.
}

void KDPreloadWorker::request(GFIndexRange range)
{
    {
        std::lock_guard lock(mutex_);
        pending_ = range;
    }
    wake_.notify_one();
}

void KDPreloadWorker::run(std::stop_token stop)
{
    for (;;) {
        GFIndexRange range;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [this] { return pending_.has_value(); }))
                return;
            range = *pending_;
            pending_.reset();
        }
        hand_(range);
    }
}
