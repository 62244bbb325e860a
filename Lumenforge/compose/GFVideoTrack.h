#pragma once
// The render video track: one video composer per effect object or movie clip of the model's
// video track, in storyboard order. It finds the composer that shows a time, renders one frame
// at a time, keeps the compositions of a window of composers loaded (the preview range) and
// hands its composers the threads of its pool.

#include "GFIndexRange.h"
#include "GFThreadPool.h"
#include "GFTrack.h"
#include "GFVideoComposer.h"
#include "GFVideoTrackDataSource.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>


class GFVideoTrack final : public GFTrack {
public:
    // A pool of twice the physical core count.
    GFVideoTrack();
    ~GFVideoTrack() override;

    // Physical processor cores; 1 when they cannot be read.
    static int getProcessorCount();
    // The pool size for a core count (0 or less: the count could not be read).
    static int poolSizeForCoreCount(int cores);

    GFVideoTrackDataSource* datasource() const { return datasource_; }
    void setDatasource(GFVideoTrackDataSource* datasource) { datasource_ = datasource; }

    double duration() const override;
    int64_t indexAtTime(double seconds) const;
    GFRenderObjectPtr objectAtTime(double seconds) const override;
    GFVideoComposerPtr composerAtIndex(int64_t index) const;
    GFVideoComposerPtr composerAtTime(double seconds) const;
    // The neighbours of a composer on the track; nothing at either end or when it is not here.
    GFVideoComposerPtr previousComposer(const GFVideoComposer& composer) const;
    GFVideoComposerPtr nextComposer(const GFVideoComposer& composer) const;

    // Renders the frame at `seconds`; NO when no composer covers it or it did not render.
    bool renderAtTime(double seconds, bool playing) override;
    // Resets the last composer (playing reached the end).
    void gotoBegin();

    // Model changes: the list changes at once, loads and unloads are handed to the composers'
    // threads and not waited for.
    void insertObjectAtIndex(int64_t index) override;
    void removeObjectAtIndex(int64_t index) override;
    void replaceObjectAtIndex(int64_t index) override;

    // Returns once the loads and reloads that model changes handed to the composers' threads
    // have run (tests, benchmarks).
    void waitForModelChanges() const;

    // Unloads the composers that left `range`, waiting, and loads those in it; with `wait`,
    // returns once they are loaded. Never on the main thread.
    void updateDataFromRange(GFIndexRange range, bool wait);
    GFIndexRange previewRange() const;
    void setPreviewRange(GFIndexRange range);

    std::shared_ptr<GFThreadPool> renderThreadPool() const;
    void setRenderThreadPool(std::shared_ptr<GFThreadPool> pool);
    bool cancel() const { return cancel_; }
    void setCancel(bool cancel) { cancel_ = cancel; }
    GFVideoComposerPtr renderVideoComposer() const;

private:
    GFVideoComposerPtr makeComposer(int64_t index);
    // Hands the crops of the photos `composer` shares to the composers that keep them.
    void handBackSharedPhotos(
        GFVideoComposer& composer, const GFVideoComposerPtr& previous, const GFVideoComposerPtr& next);
    // Takes a removed composer's share out of the photos it shared with its neighbours: each
    // shared photo was lengthened by that share when the later of the two was made.
    static void giveBackSharedTime(
        const GFVideoComposer& composer, const GFVideoComposerPtr& previous, const GFVideoComposerPtr& next);
    void setRenderVideoComposer(GFVideoComposerPtr composer);
    // Lets go of a composer taken out of the list on its own render thread.
    static void releaseOnRenderThread(GFRenderObjectPtr object);

    std::atomic<GFVideoTrackDataSource*> datasource_ { nullptr };
    std::atomic<bool> cancel_ { false };
    mutable std::mutex fieldsMutex_;
    GFVideoComposerPtr renderVideoComposer_;
    std::shared_ptr<GFThreadPool> renderThreadPool_;
    GFIndexRange previewRange_;
};
