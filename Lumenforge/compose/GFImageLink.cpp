/*
 * Passes frames from a writer to a reader through one deque. Threads waiting for a frame sleep on
 * one condition, those waiting for room on the other. An abort turns writes, reads and waits for
 * room away until it is reset, but leaves the queued frames in place.
 */
#include "GFImageLink.h"

bool GFImageLink::writeImage(const QImage& image, int64_t timeStamp, int64_t duration)
{
    {
        std::lock_guard lock(mutex_);
        if (abort_)
            return false;
        if (!image.isNull()) {
            nodes_.push_back({ image, timeStamp, duration });
            // Kept beside the deque so that isEmpty and count can answer without the lock.
            ++count_;
        }
    }
    written_.notify_all();
    return true;
}

bool GFImageLink::readImage(GFImageNode& node, const std::atomic<bool>& finished)
{
    std::unique_lock lock(mutex_);
    if (abort_)
        return false;
    while (nodes_.empty()) {
        // Asked only when the queue is empty, so the last frames still get out. Setting the flag
        // does not end the wait below; wakeWaiters must follow.
        if (finished)
            return false;
        written_.wait(lock);
        if (abort_)
            return false;
    }
    node = std::move(nodes_.front());
    nodes_.pop_front();
    --count_;
    lock.unlock();
    taken_.notify_all();
    return true;
}

bool GFImageLink::waitForRoom(int capacity, const std::function<bool()>& interrupted)
{
    std::unique_lock lock(mutex_);
    // The question runs under the mutex, so it must not call this queue's locking methods.
    taken_.wait(lock, [&] { return abort_ || static_cast<int>(nodes_.size()) < capacity || interrupted(); });
    return !abort_ && static_cast<int>(nodes_.size()) < capacity;
}

void GFImageLink::waitForChange(const std::function<bool()>& interrupted)
{
    std::unique_lock lock(mutex_);
    written_.wait(lock, [&] { return abort_ || !nodes_.empty() || interrupted(); });
}

void GFImageLink::wakeWaiters()
{
    {
        // Taken so that a waiter between its question and its wait does not miss the wake.
        std::lock_guard lock(mutex_);
    }
    written_.notify_all();
    taken_.notify_all();
}

std::optional<GFImageNode> GFImageLink::firstNode() const
{
    std::lock_guard lock(mutex_);
    if (nodes_.empty())
        return std::nullopt;
    return nodes_.front();
}

void GFImageLink::clear()
{
    {
        std::lock_guard lock(mutex_);
        nodes_.clear();
        count_ = 0;
    }
    taken_.notify_all();
}

void GFImageLink::setAbort(bool abort)
{
    {
        std::lock_guard lock(mutex_);
        abort_ = abort;
    }
    written_.notify_all();
    taken_.notify_all();
}
