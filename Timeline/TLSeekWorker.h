#pragma once
// Sends the timeline's background seeks to the delegate one at a time, off the main thread.
// A request made while another is on its way replaces any request still waiting, so a quick
// drag ends at the place the pointer stopped rather than at whichever thread came last.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class TLSeekWorker {
public:
    // `seek` runs on the worker's thread.
    explicit TLSeekWorker(std::function<void(double)> seek);
    ~TLSeekWorker();
    TLSeekWorker(const TLSeekWorker&) = delete;
    TLSeekWorker& operator=(const TLSeekWorker&) = delete;

    // Never waits for a seek in progress.
    void request(double time);

private:
    void run(std::stop_token stop);

    std::function<void(double)> seek_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<double> pending_;
    std::jthread thread_; // last: it starts once the rest exists
};
