#include "GFVideoTrack.h"

#include <Check.h>
#include <Log.h>
#include <SystemPaths.h>
#include <algorithm>

GFVideoTrack::GFVideoTrack()
    : renderThreadPool_(std::make_shared<GFThreadPool>(poolSizeForCoreCount(getProcessorCount())))
{
}

GFVideoTrack::~GFVideoTrack()
{
    // No model change may reach the track while it takes itself apart.
    if (const auto model = observedObj())
        model->removeObserver(this);
    setRenderVideoComposer(nullptr);
    // Work handed to the composers' threads without waiting has run before the threads end.
    for (const auto& object : objects()) {
        if (const auto composer = std::dynamic_pointer_cast<GFVideoComposer>(object))
            composer->performOnRenderThread([] {}, true);
    }
    if (const auto pool = renderThreadPool())
        pool->clear();
    setRenderThreadPool(nullptr);
}

int GFVideoTrack::getProcessorCount()
{
    return std::max(mv::physicalCoreCount(), 1);
}

int GFVideoTrack::poolSizeForCoreCount(int cores)
{
    return 2 * std::max(cores, 1);
}

// ---- fields -----------------------------------------------------------------------------------

GFIndexRange GFVideoTrack::previewRange() const
{
    std::lock_guard lock(fieldsMutex_);
    return previewRange_;
}

void GFVideoTrack::setPreviewRange(GFIndexRange range)
{
    std::lock_guard lock(fieldsMutex_);
    previewRange_ = range;
}

std::shared_ptr<GFThreadPool> GFVideoTrack::renderThreadPool() const
{
    std::lock_guard lock(fieldsMutex_);
    return renderThreadPool_;
}

void GFVideoTrack::setRenderThreadPool(std::shared_ptr<GFThreadPool> pool)
{
    std::lock_guard lock(fieldsMutex_);
    renderThreadPool_ = std::move(pool);
}

GFVideoComposerPtr GFVideoTrack::renderVideoComposer() const
{
    std::lock_guard lock(fieldsMutex_);
    return renderVideoComposer_;
}

void GFVideoTrack::setRenderVideoComposer(GFVideoComposerPtr composer)
{
    GFVideoComposerPtr previous;
    {
        std::lock_guard lock(fieldsMutex_);
        previous = std::exchange(renderVideoComposer_, std::move(composer));
    }
    // `previous` may be the last owner: it unloads outside the field lock.
}

// ---- lookups ----------------------------------------------------------------------------------

GFVideoComposerPtr GFVideoTrack::composerAtIndex(int64_t index) const
{
    return std::dynamic_pointer_cast<GFVideoComposer>(objectAtIndex(index));
}

double GFVideoTrack::duration() const
{
    const auto list = objects();
    if (list.empty())
        return 0.0;
    const auto& last = static_cast<const GFVideoComposer&>(*list.back());
    return last.trackStart() + last.duration();
}

int64_t GFVideoTrack::indexAtTime(double seconds) const
{
    const auto list = objects();
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& composer = static_cast<const GFVideoComposer&>(*list[i]);
        if (composer.trackStart() <= seconds && seconds < composer.trackStart() + composer.duration())
            return static_cast<int64_t>(i);
    }
    return mv::kNotFound;
}

GFRenderObjectPtr GFVideoTrack::objectAtTime(double seconds) const
{
    return composerAtTime(seconds);
}

GFVideoComposerPtr GFVideoTrack::composerAtTime(double seconds) const
{
    const int64_t index = indexAtTime(seconds);
    return index == mv::kNotFound ? nullptr : composerAtIndex(index);
}

GFVideoComposerPtr GFVideoTrack::previousComposer(const GFVideoComposer& composer) const
{
    const int64_t index = indexOfObject(&composer);
    return index == mv::kNotFound || index == 0 ? nullptr : composerAtIndex(index - 1);
}

GFVideoComposerPtr GFVideoTrack::nextComposer(const GFVideoComposer& composer) const
{
    const int64_t index = indexOfObject(&composer);
    return index == mv::kNotFound ? nullptr : composerAtIndex(index + 1);
}

// ---- frames -----------------------------------------------------------------------------------

bool GFVideoTrack::renderAtTime(double seconds, bool playing)
{
    std::lock_guard lock(trackLock());
    const auto composer = composerAtTime(seconds);
    const auto previous = renderVideoComposer();
    if (composer != previous) {
        if (previous)
            previous->gotoBegin();
        setRenderVideoComposer(composer);
    }
    return composer ? composer->renderAtTime(seconds, playing) : false;
}

void GFVideoTrack::gotoBegin()
{
    if (const auto last = composerAtIndex(countOfObjects() - 1))
        last->gotoBegin();
}

// ---- following the model ----------------------------------------------------------------------

GFVideoComposerPtr GFVideoTrack::makeComposer(int64_t index)
{
    // The list mirrors the model index for index: the data source answers every item.
    auto* source = datasource();
    MV_CHECK(source != nullptr);
    auto composer = source->videoComposerAtIndex(index);
    MV_CHECK(composer != nullptr);
    composer->setDatasource(source);
    if (const auto pool = renderThreadPool())
        composer->setRenderThread(pool->getThread());
    return composer;
}

void GFVideoTrack::handBackSharedPhotos(
    GFVideoComposer& composer, const GFVideoComposerPtr& previous, const GFVideoComposerPtr& next)
{
    if (previous && previous->connectToVideoComposer(composer)) {
        if (auto first = std::dynamic_pointer_cast<GFImage>(composer.firstObject()))
            first->setDelegate(previous);
    }
    if (next && composer.connectToVideoComposer(*next)) {
        if (auto last = std::dynamic_pointer_cast<GFImage>(composer.lastObject()))
            last->setDelegate(next);
    }
}

void GFVideoTrack::insertObjectAtIndex(int64_t index)
{
    const auto composer = makeComposer(index);
    std::lock_guard lock(trackLock());
    insertIntoList(index, composer);
    if (index < 0 || !previewRange().contains(static_cast<uint64_t>(index)))
        return;
    composer->performPrepareData(false);
    if (const auto previous = composerAtIndex(index - 1);
        previous && previous->connectToVideoComposer(*composer) && previous->renderer())
        previous->performUpdateLastImage(true);
    if (const auto next = composerAtIndex(index + 1);
        next && composer->connectToVideoComposer(*next) && next->renderer())
        next->performUpdateFirstImage(true);
}

void GFVideoTrack::removeObjectAtIndex(int64_t index)
{
    const auto composer = composerAtIndex(index);
    if (!composer)
        return;
    // Only a one-photo composer's neighbours frame their shared photo after it.
    const auto previous = composerAtIndex(index - 1);
    const auto next = composerAtIndex(index + 1);
    const bool onePhoto = composer->qtzType() == GFVideoComposer::kOnePhotoType;
    const bool reloadPrevious
        = onePhoto && previous && previous->connectToVideoComposer(*composer) && previous->renderer();
    const bool reloadNext = onePhoto && next && composer->connectToVideoComposer(*next) && next->renderer();

    GFRenderObjectPtr removed;
    {
        std::lock_guard lock(trackLock());
        if (renderVideoComposer() == composer)
            setRenderVideoComposer(nullptr);
        handBackSharedPhotos(*composer, previous, next);
        removed = removeFromList(index);
    }
    if (reloadPrevious)
        previous->performUpdateLastImage(true);
    if (reloadNext)
        next->performUpdateFirstImage(true);
}

void GFVideoTrack::replaceObjectAtIndex(int64_t index)
{
    const auto composer = makeComposer(index);
    GFRenderObjectPtr replaced;
    {
        std::lock_guard lock(trackLock());
        const auto old = composerAtIndex(index);
        if (!old)
            return;
        handBackSharedPhotos(*old, composerAtIndex(index - 1), composerAtIndex(index + 1));
        const auto list = objects();
        for (size_t c = 0; c < list.size(); ++c) {
            const auto& each = static_cast<const GFVideoComposer&>(*list[c]);
            for (int64_t p = 0; p < each.countOfImageObject(); ++p) {
                const auto image = std::dynamic_pointer_cast<GFImage>(each.imageObjectAtIndex(p));
                if (!image)
                    continue;
                const auto delegate = image->delegate();
                if (!delegate || delegate.get() == static_cast<const GFImageDelegate*>(old.get()))
                    MV_LOG_DEBUG("Image[{},{}] delegate is invalid", c, p);
            }
        }
        if (renderVideoComposer() == old)
            setRenderVideoComposer(nullptr);
        replaced = replaceInList(index, composer);
    }
    if (previewRange().contains(static_cast<uint64_t>(index)))
        composer->performPrepareData(false);
}

// ---- preview range ----------------------------------------------------------------------------

void GFVideoTrack::updateDataFromRange(GFIndexRange range, bool wait)
{
    std::lock_guard lock(trackLock());
    const GFIndexRange old = previewRange();
    if (range == old)
        return;
    MV_LOG_INFO("update qcrender at ({},{})", range.location, range.length);
    const auto count = static_cast<uint64_t>(countOfObjects());
    const auto endOf = [count](const GFIndexRange& r) {
        return r.location >= count ? r.location : std::min(count, r.location + std::min(r.length, count));
    };
    for (uint64_t i = old.location; i < endOf(old); ++i) {
        if (!range.contains(i))
            composerAtIndex(static_cast<int64_t>(i))->performDestroyData(true);
    }
    for (uint64_t i = range.location; i < endOf(range); ++i) {
        const auto composer = composerAtIndex(static_cast<int64_t>(i));
        if (old.contains(i) && composer->renderer())
            continue;
        composer->waitWhileCancelLoading();
        composer->performPrepareData(wait);
    }
    setPreviewRange(range);
}
