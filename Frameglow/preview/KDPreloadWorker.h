#pragma once
// Hands preload ranges to the preview off the caller's thread: one worker thread takes the
// newest range asked for; ranges asked for while it was busy and overtaken since are dropped.
// The caller never waits.

#include <GFIndexRange.h>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

// The range of effect objects to keep loaded for the first and last index the timeline shows:
// (first, last - first + 1), or the empty range (0, 0) when either is the not-found index.
GFIndexRange preloadRangeFrom(int64_t first, int64_t last);

class KDPreloadWorker {
public:
    // `hand` runs on the worker thread, one range at a time.
    explicit KDPreloadWorker(std::function<void(GFIndexRange)> hand);
    // Waits for a range being handed over; drops one waiting.
    ~KDPreloadWorker();
    KDPreloadWorker(const KDPreloadWorker&) = delete;
    KDPreloadWorker& operator=(const KDPreloadWorker&) = delete;

    void request(GFIndexRange range);

private:
    void run(std::stop_token stop);

    std::function<void(GFIndexRange)> hand_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<GFIndexRange> pending_;
    // Last: it runs into the members above until it is joined.
    std::jthread thread_;
};
