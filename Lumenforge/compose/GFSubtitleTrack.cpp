/*
 * Keeps a list of title composers in step with a model title track and draws the one covering a
 * given time. Model changes arrive through the base's observeValue() and end in the insert, remove
 * and replace methods here. Those methods and renderAtTime() hold the recursive track lock, so a
 * list change waits for a running frame. The pool and the current composer have a short mutex of
 * their own, so reading them does not wait for a frame.
 */
#include "GFSubtitleTrack.h"

#include <Check.h>

GFSubtitleTrack::GFSubtitleTrack()
    : renderThreadPool_(std::make_shared<GFThreadPool>(kPoolSize))
{
}

GFSubtitleTrack::~GFSubtitleTrack()
{
    // No model change may reach the track while it takes itself apart.
    if (const auto model = observedObj())
        model->removeObserver(this);
    // renderThreadPool() takes fieldsMutex_, which is not recursive, so the pool is fetched before
    // the lock below.
    if (const auto pool = renderThreadPool())
        pool->clear();
    std::lock_guard lock(fieldsMutex_);
    renderThreadPool_.reset();
    currentComposer_.reset();
}

std::shared_ptr<GFThreadPool> GFSubtitleTrack::renderThreadPool() const
{
    std::lock_guard lock(fieldsMutex_);
    return renderThreadPool_;
}

void GFSubtitleTrack::setRenderThreadPool(std::shared_ptr<GFThreadPool> pool)
{
    std::lock_guard lock(fieldsMutex_);
    renderThreadPool_ = std::move(pool);
}

GFSubtitleComposerPtr GFSubtitleTrack::currentComposer() const
{
    std::lock_guard lock(fieldsMutex_);
    return currentComposer_;
}

GFSubtitleComposerPtr GFSubtitleTrack::composerAtTime(double seconds) const
{
    // Walks a copy of the list. The end is exclusive: a title starting at 2 and lasting 3 covers 2
    // but not 5, so adjoining titles never both match. Where titles overlap, the first in the list
    // wins. The cast requires that the list holds only title composers.
    for (const auto& object : objects()) {
        auto composer = std::static_pointer_cast<GFSubtitleComposer>(object);
        if (composer->trackStart() <= seconds && seconds < composer->trackStart() + composer->duration())
            return composer;
    }
    return nullptr;
}

GFRenderObjectPtr GFSubtitleTrack::objectAtTime(double seconds) const
{
    return composerAtTime(seconds);
}

bool GFSubtitleTrack::renderAtTime(double seconds, bool playing)
{
    std::lock_guard lock(trackLock());
    const auto composer = composerAtTime(seconds);
    {
        std::lock_guard fieldsLock(fieldsMutex_);
        if (composer != currentComposer_)
            currentComposer_ = composer;
    }
    return composer ? composer->renderAtTime(seconds, playing) : false;
}

void GFSubtitleTrack::insertObjectAtIndex(int64_t index)
{
    // The list mirrors the model index for index: the data source answers every title.
    auto* source = datasource();
    MV_CHECK(source != nullptr);
    auto composer = source->subtitleComposerAtIndex(index, trackIndex());
    MV_CHECK(composer != nullptr);
    composer->setDatasource(source);
    composer->setDelegate(source);
    // Each new composer takes the next thread in the pool's rotation, so neighbouring titles tend
    // to render on different threads.
    if (const auto pool = renderThreadPool())
        composer->setRenderThread(pool->getThread());
    std::lock_guard lock(trackLock());
    insertIntoList(index, std::move(composer));
}

void GFSubtitleTrack::removeObjectAtIndex(int64_t index)
{
    std::lock_guard lock(trackLock());
    removeFromList(index);
}

void GFSubtitleTrack::replaceObjectAtIndex(int64_t index)
{
    // Held across both steps so that no frame renders between them with the title absent; the
    // nested calls lock it again, which needs a recursive mutex.
    std::lock_guard lock(trackLock());
    removeObjectAtIndex(index);
    insertObjectAtIndex(index);
}
