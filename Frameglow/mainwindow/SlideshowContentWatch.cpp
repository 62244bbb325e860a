/*
 * Observes the slideshow and its tracks and turns their notifications into a queued call on this
 * object's thread. A notification from the slideshow itself first extends the set of observed
 * tracks; then callQueued_ decides whether a call must be posted or one is already waiting.
 * tracksMutex_ guards the track list, since notifications may come from several threads.
 */
#include "SlideshowContentWatch.h"

#include <Check.h>

#include <QMetaObject>

#include <algorithm>

SlideshowContentWatch::SlideshowContentWatch(KDSlideshowPtr slideshow, std::function<void()> changed)
    : slideshow_(std::move(slideshow))
    , changed_(std::move(changed))
{
    MV_CHECK(slideshow_);
    slideshow_->addObserver(this);
    watchTracks();
}

SlideshowContentWatch::~SlideshowContentWatch()
{
    slideshow_->removeObserver(this);
    stopWatchingTracks();
}

void SlideshowContentWatch::watchTracks()
{
    std::vector<KDTrackPtr> tracks {slideshow_->videoTrack()};
    for (const auto& track : slideshow_->audioTracks())
        tracks.push_back(track);
    for (const auto& track : slideshow_->titleTracks())
        tracks.push_back(track);
    std::lock_guard lock(tracksMutex_);
    for (const KDTrackPtr& track : tracks) {
        // watchTracks runs again on slideshow changes, so known tracks are skipped to keep one
        // registration each.
        if (std::find(tracks_.begin(), tracks_.end(), track) == tracks_.end()) {
            track->addObserver(this);
            tracks_.push_back(track);
        }
    }
}

void SlideshowContentWatch::stopWatchingTracks()
{
    std::vector<KDTrackPtr> tracks;
    {
        // The list is emptied under the lock, but the observers are removed after releasing it.
        std::lock_guard lock(tracksMutex_);
        tracks.swap(tracks_);
    }
    for (const KDTrackPtr& track : tracks)
        track->removeObserver(this);
}

void SlideshowContentWatch::observeValue(const QString&, mv::Observable& object, const mv::Change&)
{
    // A track added to the slideshow is watched from now on; one taken away is let go with the
    // watch (it stays silent once out of the project).
    if (&object == slideshow_.get())
        watchTracks();
    if (callQueued_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the callback, so that a change arriving while it runs queues another
            // call.
            callQueued_ = false;
            if (changed_)
                changed_();
        },
        Qt::QueuedConnection);
}
