#include "KDVideoTrack.h"

#include <ProcessRandom.h>

#include <ctime>
#include <set>

namespace {

double endOf(const KDObject& item)
{
    return item.trackStart() + item.duration();
}

} // namespace

KDVideoTrack::KDVideoTrack()
{
    seedProcessRandom(static_cast<unsigned>(std::time(nullptr)));
}

KDVideoTrack::KDVideoTrack(FromArchive) {}

std::shared_ptr<KDTrack> KDVideoTrack::makeEmpty() const
{
    return std::make_shared<KDVideoTrack>();
}

std::shared_ptr<KDTrack> KDVideoTrack::copy() const
{
    auto track = KDTrack::copy();
    static_cast<KDVideoTrack&>(*track).setImageCellCount(imageCellCount());
    return track;
}

void KDVideoTrack::copyFromSource(const KDTrack& source)
{
    KDTrack::copyFromSource(source);
    if (const auto* video = dynamic_cast<const KDVideoTrack*>(&source))
        setImageCellCount(video->imageCellCount());
}

void KDVideoTrack::clearAll()
{
    KDTrack::clearAll();
    setImageCellCount(0);
}

int64_t KDVideoTrack::imageCellCount() const
{
    std::lock_guard lock(countMutex_);
    return imageCellCount_;
}

void KDVideoTrack::setImageCellCount(int64_t count)
{
    std::lock_guard lock(countMutex_);
    imageCellCount_ = count;
}

// ---- queries --------------------------------------------------------------------------------

KDQuartzObjectPtr KDVideoTrack::quartzObjectAtIndex(int64_t index) const
{
    return std::static_pointer_cast<KDQuartzObject>(mediaAtIndex(index));
}

int64_t KDVideoTrack::quartzObjectIndexAtTime(double seconds) const
{
    return mediaIndexAtTime(seconds);
}

bool KDVideoTrack::hasSameImageWithPrevQuartzObjectAtIndex(int64_t index) const
{
    if (index <= 0)
        return false;
    const auto object = quartzObjectAtIndex(index);
    const auto previous = quartzObjectAtIndex(index - 1);
    if (!object || !previous || object->imageCount() == 0 || !previous->hasEnoughImages())
        return false;
    if (object->needImageCount() == 1 && previous->needImageCount() == 1)
        return false;
    return previous->lastImage() == object->firstImage();
}

bool KDVideoTrack::hasSameImageWithNextQuartzObjectAtIndex(int64_t index) const
{
    const auto object = quartzObjectAtIndex(index);
    const auto next = quartzObjectAtIndex(index + 1);
    if (index < 0 || !object || !next || !object->hasEnoughImages() || next->imageCount() == 0)
        return false;
    if (object->needImageCount() == 1 && next->needImageCount() == 1)
        return false;
    return object->lastImage() == next->firstImage();
}

bool KDVideoTrack::hasSameImageWithPrevTwoQuartzObjectAtIndex(int64_t index) const
{
    if (index <= 1)
        return false;
    const auto object = quartzObjectAtIndex(index);
    const auto one = quartzObjectAtIndex(index - 1);
    const auto two = quartzObjectAtIndex(index - 2);
    if (!object || !one || !two)
        return false;
    if (object->needImageCount() == 1 || object->imageCount() == 0)
        return false;
    if (one->needImageCount() != 1 || !one->hasEnoughImages())
        return false;
    if (two->needImageCount() == 1 || !two->hasEnoughImages())
        return false;
    const auto first = object->firstImage();
    return first == one->lastImage() && first == two->lastImage();
}

bool KDVideoTrack::hasSameImageWithNextTwoQuartzObjectAtIndex(int64_t index) const
{
    const auto object = quartzObjectAtIndex(index);
    const auto one = quartzObjectAtIndex(index + 1);
    const auto two = quartzObjectAtIndex(index + 2);
    if (index < 0 || !object || !one || !two)
        return false;
    if (object->needImageCount() == 1 || !object->hasEnoughImages())
        return false;
    if (one->needImageCount() != 1 || !one->hasEnoughImages())
        return false;
    if (two->needImageCount() == 1 || two->imageCount() == 0)
        return false;
    const auto last = object->lastImage();
    return last == one->firstImage() && last == two->firstImage();
}

KDQuartzObjectPtr KDVideoTrack::previousConnectedQuartzObject(int64_t index) const
{
    if (!hasSameImageWithPrevQuartzObjectAtIndex(index))
        return nullptr;
    const auto previous = quartzObjectAtIndex(index - 1);
    return previous->isVideo() ? nullptr : previous;
}

KDQuartzObjectPtr KDVideoTrack::nextConnectedQuartzObject(int64_t index) const
{
    if (!hasSameImageWithNextQuartzObjectAtIndex(index))
        return nullptr;
    const auto next = quartzObjectAtIndex(index + 1);
    return next->isVideo() ? nullptr : next;
}

KDQuartzMoviePtr KDVideoTrack::previousConnectedQuartzMovie(int64_t index) const
{
    if (!hasSameImageWithPrevQuartzObjectAtIndex(index))
        return nullptr;
    return std::dynamic_pointer_cast<KDQuartzMovie>(quartzObjectAtIndex(index - 1));
}

KDQuartzMoviePtr KDVideoTrack::nextConnectedQuartzMovie(int64_t index) const
{
    if (!hasSameImageWithNextQuartzObjectAtIndex(index))
        return nullptr;
    return std::dynamic_pointer_cast<KDQuartzMovie>(quartzObjectAtIndex(index + 1));
}

double KDVideoTrack::connectedDurationAtIndex(int64_t index) const
{
    double seconds = KDQuartzMovie::kMinimumOwnDuration;
    if (hasSameImageWithPrevQuartzObjectAtIndex(index)) {
        const auto previous = quartzObjectAtIndex(index - 1);
        seconds += previous->duration() / static_cast<double>(previous->needImageCount());
    }
    if (hasSameImageWithNextQuartzObjectAtIndex(index)) {
        const auto next = quartzObjectAtIndex(index + 1);
        seconds += next->duration() / static_cast<double>(next->needImageCount());
    }
    return seconds;
}

double KDVideoTrack::lastVideoStopTime() const
{
    const auto items = medias();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (std::static_pointer_cast<KDQuartzObject>(*it)->isVideo())
            return endOf(**it);
    }
    return 0.0;
}

KDImagePtr KDVideoTrack::firstImageOfQuartzAtIndex(int64_t index) const
{
    const auto object = quartzObjectAtIndex(index);
    return object ? object->firstImage() : nullptr;
}

// ---- timing ---------------------------------------------------------------------------------

void KDVideoTrack::updateTrackStartFromIndex(int64_t index)
{
    const auto items = medias();
    if (index < 0 || index >= static_cast<int64_t>(items.size()))
        return;
    double t = index == 0 ? 0.0 : endOf(*items[static_cast<size_t>(index - 1)]);
    for (size_t i = static_cast<size_t>(index); i < items.size(); ++i) {
        auto& object = *items[i];
        if (auto* movie = dynamic_cast<KDQuartzMovie*>(&object))
            movie->setRealTrackStart(movie->realTrackStart() + (t - movie->trackStart()));
        object.setTrackStart(t);
        t = endOf(object);
    }
}

void KDVideoTrack::synchronizeByDuration(double length)
{
    const auto items = medias();
    std::set<const KDObject*> fixed;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!std::static_pointer_cast<KDQuartzObject>(items[i])->isVideo())
            continue;
        fixed.insert(items[i].get());
        if (const auto previous = previousConnectedQuartzObject(static_cast<int64_t>(i)))
            fixed.insert(previous.get());
        if (const auto next = nextConnectedQuartzObject(static_cast<int64_t>(i)))
            fixed.insert(next.get());
    }
    double fixedLength = 0.0;
    for (const KDObject* object : fixed)
        fixedLength += object->duration();
    const double freeTarget = length - fixedLength;
    const double freeCurrent = duration() - fixedLength;
    if (freeTarget <= 0 || freeCurrent <= 0)
        return;

    double t = 0.0;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto object = std::static_pointer_cast<KDQuartzObject>(items[i]);
        if (auto* movie = dynamic_cast<KDQuartzMovie*>(object.get()))
            movie->setRealTrackStart(movie->realTrackStart() + (t - movie->trackStart()));
        object->setTrackStart(t);
        const auto index = static_cast<int64_t>(i);
        if (!object->isVideo() && !nextConnectedQuartzMovie(index) && !previousConnectedQuartzMovie(index))
            object->setDuration(object->duration() * freeTarget / freeCurrent);
        t = endOf(*object);
    }
}

void KDVideoTrack::addQuartzObject(KDQuartzObjectPtr object)
{
    const int64_t cells = object->imageCount();
    addMedia(object);
    const bool shared = hasSameImageWithPrevQuartzObjectAtIndex(countOfMedias() - 1);
    setImageCellCount(imageCellCount() + (shared ? cells - 1 : cells));
}
