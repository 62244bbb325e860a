#pragma once
// The photo objects a test's data source hands its composers, one per photo cell, as the
// application makes them: a cell shared by neighbouring objects gives them the same object.

#include <GFImage.h>
#include <KDQuartzObject.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

class PhotoObjects {
public:
    GFImagePtr imageFor(const KDImagePtr& cell, const KDQuartzObject& object, int64_t k)
    {
        if (!cell)
            return nullptr;
        std::lock_guard lock(mutex_);
        if (auto existing = images_[cell.get()].lock())
            return existing;
        auto image = std::make_shared<GFImage>();
        const double slot = object.duration() / static_cast<double>(std::max<qint64>(object.needImageCount(), 1));
        image->setPath(cell->path());
        image->setTrackStart(object.trackStart() + slot * static_cast<double>(k));
        image->setDuration(slot);
        image->setCropRect(cell->cropRect());
        cell->addObserver(image.get());
        image->setObservedObj(cell);
        images_[cell.get()] = image;
        return image;
    }

private:
    std::mutex mutex_;
    std::map<const KDImage*, std::weak_ptr<GFImage>> images_;
};
