#pragma once
// The render title track: one title composer per title of its model title track, rendering the
// title that covers a time on a pool of 3 threads of its own.

#include "GFSubtitleComposer.h"
#include "GFSubtitleTrackDataSource.h"
#include "GFThreadPool.h"
#include "GFTrack.h"

#include <atomic>
#include <memory>
#include <mutex>

class GFSubtitleTrack final : public GFTrack {
public:
    static constexpr int kPoolSize = 3;

    GFSubtitleTrack();
    ~GFSubtitleTrack() override;

    GFSubtitleTrackDataSource* datasource() const { return datasource_; }
    void setDatasource(GFSubtitleTrackDataSource* datasource) { datasource_ = datasource; }

    GFRenderObjectPtr objectAtTime(double seconds) const override;
    GFSubtitleComposerPtr composerAtTime(double seconds) const;
    // Renders the title at `seconds`; NO when no title covers it.
    bool renderAtTime(double seconds, bool playing) override;

    void insertObjectAtIndex(int64_t index) override;
    void removeObjectAtIndex(int64_t index) override;
    void replaceObjectAtIndex(int64_t index) override;

    std::shared_ptr<GFThreadPool> renderThreadPool() const;
    void setRenderThreadPool(std::shared_ptr<GFThreadPool> pool);
    GFSubtitleComposerPtr currentComposer() const;

private:
    std::atomic<GFSubtitleTrackDataSource*> datasource_ { nullptr };
    mutable std::mutex fieldsMutex_;
    std::shared_ptr<GFThreadPool> renderThreadPool_;
    GFSubtitleComposerPtr currentComposer_;
};
