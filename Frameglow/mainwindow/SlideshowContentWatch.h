#pragma once
// Tells the main thread when the clips of a slideshow change: an item added to, removed from or
// replaced in the video track or any sound or title track, and tracks added or removed. The
// changes arrive on whichever thread made them; the watch hands one call to the main thread for
// all the changes that came before it ran, so a drop of a hundred photos is one call, made once
// the model's lists hold them. Views that show what the project holds (the preview's still
// frame, the empty timeline's hint) follow it.

#include <KDSlideshow.h>

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class SlideshowContentWatch final : public QObject, private mv::Observer {
    Q_OBJECT
public:
    // `changed` runs on the main thread after the changes.
    SlideshowContentWatch(KDSlideshowPtr slideshow, std::function<void()> changed);
    ~SlideshowContentWatch() override;
    SlideshowContentWatch(const SlideshowContentWatch&) = delete;
    SlideshowContentWatch& operator=(const SlideshowContentWatch&) = delete;

private:
    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;
    void watchTracks();
    void stopWatchingTracks();

    KDSlideshowPtr slideshow_;
    std::function<void()> changed_;
    std::mutex tracksMutex_;
    std::vector<KDTrackPtr> tracks_;
    std::atomic<bool> callQueued_ {false};
};
