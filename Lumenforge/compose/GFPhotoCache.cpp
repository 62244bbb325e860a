/*
 * Guards an optional list of images with one mutex; without a list, reads give nothing, and save()
 * and remove() change nothing until reset() or setImages() supplies one.
 */
#include "GFPhotoCache.h"

#include <algorithm>

void GFPhotoCache::reset(int64_t capacity)
{
    std::vector<QImage> cache;
    // Storage is reserved before the lock is taken. A negative capacity counts as 0, since its
    // cast would ask for a huge size.
    cache.reserve(static_cast<size_t>(std::max<int64_t>(capacity, 0)));
    std::lock_guard lock(mutex_);
    images_ = std::move(cache);
}

void GFPhotoCache::drop()
{
    // Declared before the lock, so it is destroyed after the unlock and readers need not wait
    // while images are freed.
    std::optional<std::vector<QImage>> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(images_);
}

std::optional<std::vector<QImage>> GFPhotoCache::images() const
{
    std::lock_guard lock(mutex_);
    return images_;
}

void GFPhotoCache::setImages(std::optional<std::vector<QImage>> images)
{
    std::lock_guard lock(mutex_);
    images_ = std::move(images);
}

int64_t GFPhotoCache::count() const
{
    std::lock_guard lock(mutex_);
    return images_ ? static_cast<int64_t>(images_->size()) : 0;
}

QImage GFPhotoCache::at(int64_t index) const
{
    std::lock_guard lock(mutex_);
    if (!images_ || index < 0 || index >= static_cast<int64_t>(images_->size()))
        return {};
    return (*images_)[static_cast<size_t>(index)];
}

void GFPhotoCache::save(const QImage& image, int64_t index, bool insert, int64_t limit)
{
    std::lock_guard lock(mutex_);
    if (!images_ || index < 0)
        return;
    auto& cache = *images_;
    const auto at = static_cast<size_t>(index);
    if (!insert) {
        if (at < cache.size())
            cache[at] = image;
        else if (at == cache.size())
            cache.push_back(image);
        return;
    }
    // With 2 entries, inserting at 4 first pads to 4 with null images.
    if (at > cache.size())
        cache.resize(at);
    cache.insert(cache.begin() + index, image);
    const auto kept = static_cast<size_t>(std::max<int64_t>(limit, 0));
    // Cuts from the end, so an image inserted at or past the limit is itself dropped.
    if (cache.size() > kept)
        cache.resize(kept);
}

bool GFPhotoCache::remove(int64_t index)
{
    std::lock_guard lock(mutex_);
    if (!images_ || index < 0 || index >= static_cast<int64_t>(images_->size()))
        return false;
    images_->erase(images_->begin() + index);
    return true;
}
