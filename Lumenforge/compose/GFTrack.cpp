/*
 * Provides the list handling and model observation that render tracks share. A change of the
 * model's item list enters at observeValue(), is split into single-index calls, and reaches the
 * virtual insert, remove and replace methods, which subclasses build on the protected list
 * helpers. The helpers take only the short list mutex; holding the track lock around a change is
 * left to the subclass.
 */
#include "GFTrack.h"

#include <Check.h>

#include <algorithm>

// Subclass fields are already gone here, so a subclass whose overrides use them has to unregister
// in its own destructor, as GFSubtitleTrack does.
GFTrack::~GFTrack()
{
    if (const auto track = observedObj())
        track->removeObserver(this);
}

void GFTrack::addObject(GFRenderObjectPtr object)
{
    std::lock_guard lock(listMutex_);
    objects_.push_back(std::move(object));
}

GFRenderObjectPtr GFTrack::objectAtIndex(int64_t index) const
{
    std::lock_guard lock(listMutex_);
    if (index < 0 || index >= static_cast<int64_t>(objects_.size()))
        return nullptr;
    return objects_[static_cast<size_t>(index)];
}

int64_t GFTrack::indexOfObject(const GFRenderObject* object) const
{
    std::lock_guard lock(listMutex_);
    // Compares addresses, so only the very same object matches.
    const auto it = std::find_if(objects_.begin(), objects_.end(), [object](const auto& o) { return o.get() == object; });
    return it == objects_.end() ? mv::kNotFound : static_cast<int64_t>(it - objects_.begin());
}

int64_t GFTrack::countOfObjects() const
{
    std::lock_guard lock(listMutex_);
    return static_cast<int64_t>(objects_.size());
}

std::vector<GFRenderObjectPtr> GFTrack::objects() const
{
    // The copy shares ownership: its objects stay alive for the caller even if they are removed
    // from the track meanwhile.
    std::lock_guard lock(listMutex_);
    return objects_;
}

double GFTrack::duration() const
{
    return 0.0;
}

GFRenderObjectPtr GFTrack::objectAtTime(double) const
{
    return nullptr;
}

bool GFTrack::renderAtTime(double, bool)
{
    return false;
}

// Adds nothing by itself; a subclass that mirrors its model has to override this, or the indices
// drift apart.
void GFTrack::insertObjectAtIndex(int64_t) {}

void GFTrack::removeObjectAtIndex(int64_t index)
{
    removeFromList(index);
}

void GFTrack::replaceObjectAtIndex(int64_t) {}

void GFTrack::insertIntoList(int64_t index, GFRenderObjectPtr object)
{
    std::lock_guard lock(listMutex_);
    // An index out of range is moved to the nearest end: with 3 objects, 7 appends and -1 inserts
    // at the front.
    const auto at = std::clamp<int64_t>(index, 0, static_cast<int64_t>(objects_.size()));
    objects_.insert(objects_.begin() + at, std::move(object));
}

GFRenderObjectPtr GFTrack::removeFromList(int64_t index)
{
    std::lock_guard lock(listMutex_);
    if (index < 0 || index >= static_cast<int64_t>(objects_.size()))
        return nullptr;
    // The object is handed back rather than destroyed here, so if this was its last owner, its
    // destructor runs after the list mutex is released.
    auto removed = std::move(objects_[static_cast<size_t>(index)]);
    objects_.erase(objects_.begin() + index);
    return removed;
}

GFRenderObjectPtr GFTrack::replaceInList(int64_t index, GFRenderObjectPtr object)
{
    std::lock_guard lock(listMutex_);
    if (index < 0 || index >= static_cast<int64_t>(objects_.size()))
        return nullptr;
    // The old object goes to the caller for the same reason; the list never has a gap at this
    // index.
    return std::exchange(objects_[static_cast<size_t>(index)], std::move(object));
}

KDTrackPtr GFTrack::observedObj() const
{
    std::lock_guard lock(listMutex_);
    return observedObj_;
}

void GFTrack::setObservedObj(KDTrackPtr track)
{
    std::lock_guard lock(listMutex_);
    observedObj_ = std::move(track);
}

void GFTrack::observeValue(const QString& key, mv::Observable&, const mv::Change& change)
{
    // Other observed keys leave the list untouched.
    if (key != QLatin1String("medias"))
        return;
    mv::dispatchListChange(
        change, [this](int64_t i) { insertObjectAtIndex(i); }, [this](int64_t i) { removeObjectAtIndex(i); },
        [this](int64_t i) { replaceObjectAtIndex(i); });
}
