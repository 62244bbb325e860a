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
    // Work still queued for the composers asks the track nothing more; it has run before the
    // threads end.
    for (const auto& object : objects()) {
        if (const auto composer = std::dynamic_pointer_cast<GFVideoComposer>(object))
            composer->setDatasource(nullptr);
    }
    if (const auto pool = renderThreadPool()) {
        pool->waitForWork();
        pool->clear();
    }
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
    return readList([](const std::vector<GFRenderObjectPtr>& list) {
        if (list.empty())
            return 0.0;
        const auto& last = static_cast<const GFVideoComposer&>(*list.back());
        return last.trackStart() + last.duration();
    });
}

int64_t GFVideoTrack::indexAtTime(double seconds) const
{
    return readList([seconds](const std::vector<GFRenderObjectPtr>& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& composer = static_cast<const GFVideoComposer&>(*list[i]);
            if (composer.trackStart() <= seconds && seconds < composer.trackStart() + composer.duration())
                return static_cast<int64_t>(i);
        }
        return static_cast<int64_t>(mv::kNotFound);
    });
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
    GFVideoComposerPtr composer;
    {
        // Held to choose the composer, not while it draws: a model change waits for no frame,
        // and a composer removed meanwhile draws its last state once more.
        std::lock_guard lock(trackLock());
        composer = composerAtTime(seconds);
        const auto previous = renderVideoComposer();
        if (composer != previous) {
            if (previous)
                previous->gotoBegin();
            setRenderVideoComposer(composer);
        }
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
    for (int64_t k = 0; k < composer.countOfImageObject(); ++k)
        composer.handOverPhoto(composer.imageObjectAtIndex(k), previous, next);
}

void GFVideoTrack::giveBackSharedTime(
    const GFVideoComposer& composer, const GFVideoComposerPtr& previous, const GFVideoComposerPtr& next)
{
    const int64_t cells = composer.countOfImageObject();
    if (cells < 1)
        return;
    const double share = composer.duration() / static_cast<double>(cells);
    const auto first = std::dynamic_pointer_cast<GFImage>(composer.firstObject());
    const auto last = std::dynamic_pointer_cast<GFImage>(composer.lastObject());
    const bool sharedBefore = first && previous && previous->connectToVideoComposer(composer);
    const bool sharedAfter = last && next && composer.connectToVideoComposer(*next);
    // A photo shared with the previous composer ends with this composer's share (one photo
    // shared on both sides holds it in the middle); one shared only with the next begins with it.
    if (sharedBefore)
        first->setDuration(first->duration() - share);
    if (sharedAfter && !(sharedBefore && last == first)) {
        last->setTrackStart(last->trackStart() + share);
        last->setDuration(last->duration() - share);
    }
}

void GFVideoTrack::insertObjectAtIndex(int64_t index)
{
    const auto composer = makeComposer(index);
    std::lock_guard lock(trackLock());
    insertIntoList(index, composer);
    if (index < 0 || !previewRange().contains(static_cast<uint64_t>(index)))
        return;
    // The neighbours frame their shared photo once the new composer has loaded.
    auto previous = composerAtIndex(index - 1);
    if (!(previous && previous->connectToVideoComposer(*composer) && previous->renderer()))
        previous.reset();
    auto next = composerAtIndex(index + 1);
    if (!(next && composer->connectToVideoComposer(*next) && next->renderer()))
        next.reset();
    composer->performOnRenderThread(
        [composer = composer.get(), previous, next] {
            composer->prepareData();
            if (previous)
                previous->performUpdateLastImage(false);
            if (next)
                next->performUpdateFirstImage(false);
        },
        false);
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
        giveBackSharedTime(*composer, previous, next);
        handBackSharedPhotos(*composer, previous, next);
        removed = removeFromList(index);
    }
    if (reloadPrevious)
        previous->performUpdateLastImage(false);
    if (reloadNext)
        next->performUpdateFirstImage(false);
    releaseOnRenderThread(std::move(removed));
}

void GFVideoTrack::releaseOnRenderThread(GFRenderObjectPtr object)
{
    // A composer unloads on its render thread as it goes: the last reference is let go there,
    // after the work already handed to it, so the changing thread does not wait for the unload.
    auto composer = std::dynamic_pointer_cast<GFVideoComposer>(object);
    object.reset();
    const auto thread = composer ? composer->renderThread() : nullptr;
    if (!thread)
        return;
    // No longer on the track: work still queued for it asks the track nothing.
    composer->setDatasource(nullptr);
    thread->perform([composer = std::move(composer)]() mutable { composer.reset(); }, false);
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
    if (!previewRange().contains(static_cast<uint64_t>(index))) {
        releaseOnRenderThread(std::move(replaced));
        return;
    }
    // The replaced composer lets go of its photos only once this one has loaded: the motion
    // pictures they share are taken from it rather than read again. It asks the track nothing
    // meanwhile.
    if (const auto old = std::dynamic_pointer_cast<GFVideoComposer>(replaced))
        old->setDatasource(nullptr);
    composer->performOnRenderThread(
        [composer = composer.get(), replaced = std::move(replaced)]() mutable {
            composer->prepareData();
            releaseOnRenderThread(std::move(replaced));
        },
        false);
}

void GFVideoTrack::waitForModelChanges() const
{
    // A reload may hand the neighbours' reloads on to their threads.
    if (const auto pool = renderThreadPool())
        pool->waitForWork(3);
}

// ---- preview range ----------------------------------------------------------------------------

void GFVideoTrack::updateDataFromRange(GFIndexRange range, bool wait)
{
    // The composers to unload and load are chosen under the track's lock; the loads are handed
    // over outside it, so that a model change never waits behind them.
    std::vector<GFVideoComposerPtr> unload;
    std::vector<GFVideoComposerPtr> load;
    {
        std::lock_guard lock(trackLock());
        const GFIndexRange old = previewRange();
        if (range == old)
            return;
        MV_LOG_INFO("update qcrender at ({},{})", range.location, range.length);
        const auto count = static_cast<uint64_t>(countOfObjects());
        for (uint64_t i = old.location; i < old.endWithin(count); ++i) {
            if (!range.contains(i))
                unload.push_back(composerAtIndex(static_cast<int64_t>(i)));
        }
        for (uint64_t i = range.location; i < range.endWithin(count); ++i) {
            auto composer = composerAtIndex(static_cast<int64_t>(i));
            if (old.contains(i) && composer->renderer())
                continue;
            load.push_back(std::move(composer));
        }
        setPreviewRange(range);
    }
    // Unloads are waited for, so that no more composers are loaded at once than the range holds.
    for (const auto& composer : unload)
        composer->performDestroyData(true);
    for (const auto& composer : load) {
        composer->waitWhileCancelLoading();
        composer->performPrepareData(wait);
    }
}
