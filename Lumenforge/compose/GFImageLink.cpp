#include "GFImageLink.h"

bool GFImageLink::writeImage(const QImage& image, int64_t timeStamp, int64_t duration)
{
    {
        std::lock_guard lock(mutex_);
        if (abort_)
            return false;
        if (!image.isNull()) {
            nodes_.push_back({ image, timeStamp, duration });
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
        if (finished)
            return false;
        written_.wait(lock);
        if (abort_)
            return false;
    }
    node = std::move(nodes_.front());
    nodes_.pop_front();
    --count_;
    return true;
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
    std::lock_guard lock(mutex_);
    nodes_.clear();
    count_ = 0;
}

void GFImageLink::setAbort(bool abort)
{
    {
        std::lock_guard lock(mutex_);
        abort_ = abort;
    }
    written_.notify_all();
}
