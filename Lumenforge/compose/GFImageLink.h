#pragma once
// The frame queue of a movie frame reader: decoded frames in time order, written by the reading
// thread and taken by the consumer, who may wait for the next one; the writer may wait for room.
// Every operation but the counters and the abort flag holds the queue's mutex; every write wakes
// a waiting reader, every take a waiting writer.

#include <QImage>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

struct GFImageNode {
    QImage image;
    int64_t pts = 0; // microseconds
    int64_t duration = 0; // microseconds
};

class GFImageLink {
public:
    GFImageLink() = default;
    GFImageLink(const GFImageLink&) = delete;
    GFImageLink& operator=(const GFImageLink&) = delete;

    // Appends a frame (nothing for a null image) and wakes a waiting reader; NO once aborted.
    bool writeImage(const QImage& image, int64_t timeStamp, int64_t duration);
    // Takes the first frame, waiting for one unless `finished` is set; NO when the queue is empty
    // and finished, or aborted.
    bool readImage(GFImageNode& node, const std::atomic<bool>& finished);
    // Waits until fewer than `capacity` frames are queued, the queue is aborted or `interrupted`
    // answers YES; answers whether there is room (and no abort).
    bool waitForRoom(int capacity, const std::function<bool()>& interrupted);
    // Waits until a frame is queued, the queue is aborted or `interrupted` answers YES.
    void waitForChange(const std::function<bool()>& interrupted);
    // Wakes every waiter to ask its `interrupted` again: call it after changing what that reads.
    void wakeWaiters();
    // The first frame without taking it.
    std::optional<GFImageNode> firstNode() const;
    bool isEmpty() const { return count_ == 0; }
    int count() const { return count_; }
    void clear();
    bool abort() const { return abort_; }
    // Setting it also wakes a waiting reader, who then gives up.
    void setAbort(bool abort);

private:
    mutable std::mutex mutex_;
    std::condition_variable written_;
    std::condition_variable taken_;
    std::deque<GFImageNode> nodes_;
    std::atomic<int> count_ { 0 };
    std::atomic<bool> abort_ { false };
};
