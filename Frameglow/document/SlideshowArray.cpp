/*
 * Guards a vector of slideshow pointers with one mutex that each method locks for itself. Readers
 * get copies, so a caller walks its own vector while another thread changes the list. The mutex is
 * not recursive: a method that holds it must not call another one of this class that locks it.
 */
#include "SlideshowArray.h"

std::vector<KDSlideshowPtr> SlideshowArray::slideshows() const
{
    std::lock_guard lock(mutex_);
    return slideshows_;
}

int64_t SlideshowArray::count() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int64_t>(slideshows_.size());
}

KDSlideshowPtr SlideshowArray::at(int64_t index) const
{
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int64_t>(slideshows_.size()))
        return nullptr;
    return slideshows_[static_cast<size_t>(index)];
}

void SlideshowArray::append(KDSlideshowPtr slideshow)
{
    std::lock_guard lock(mutex_);
    slideshows_.push_back(std::move(slideshow));
}

void SlideshowArray::append(const std::vector<KDSlideshowPtr>& slideshows)
{
    std::lock_guard lock(mutex_);
    slideshows_.insert(slideshows_.end(), slideshows.begin(), slideshows.end());
}

void SlideshowArray::removeAfterFirst()
{
    std::lock_guard lock(mutex_);
    if (slideshows_.size() > 1)
        slideshows_.resize(1);
}

std::vector<KDSlideshowPtr> SlideshowArray::takeAll()
{
    std::lock_guard lock(mutex_);
    // Swapping under one lock leaves no gap between reading and emptying in which an append could
    // be lost.
    return std::exchange(slideshows_, {});
}

void SlideshowArray::clearAll() const
{
    // Cleared outside the lock: the slideshows' observers may reach the list.
    for (const auto& slideshow : slideshows())
        slideshow->clearAll();
}
