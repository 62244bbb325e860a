#pragma once
// The base of the video and title composers: one composition renderer, the composer's span on
// the timeline, the thread it prepares and renders on, and the model object it follows.

#include "GFRenderObject.h"
#include "GFRenderer.h"
#include "GFThreadPool.h"

#include <KDObject.h>

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class GFComposer : public GFRenderObject, public mv::Observer {
public:
    GFComposer() = default;
    ~GFComposer() override;
    GFComposer(const GFComposer&) = delete;
    GFComposer& operator=(const GFComposer&) = delete;

    // Renders the frame for `seconds` on the timeline; answers whether it rendered.
    virtual bool renderAtTime(double seconds, bool playing);

    bool renderResult() const { return renderResult_; }
    void setRenderResult(bool rendered) { renderResult_ = rendered; }
    double trackStart() const { return trackStart_; }
    void setTrackStart(double seconds) { trackStart_ = seconds; }
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }

    QString quartzName() const;
    void setQuartzName(const QString& name);
    GFRendererPtr renderer() const;
    void setRenderer(GFRendererPtr renderer);
    GFRenderThreadPtr renderThread() const;
    void setRenderThread(GFRenderThreadPtr thread);
    KDObjectPtr observedObj() const;
    void setObservedObj(KDObjectPtr object);

    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

private:
    std::atomic<bool> renderResult_ {false};
    std::atomic<double> trackStart_ {0.0};
    std::atomic<double> duration_ {0.0};
    mutable std::mutex mutex_;
    QString quartzName_;
    GFRendererPtr renderer_;
    GFRenderThreadPtr renderThread_;
    KDObjectPtr observedObj_;
};

using GFComposerPtr = std::shared_ptr<GFComposer>;
