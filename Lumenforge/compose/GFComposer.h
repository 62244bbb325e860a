#pragma once
// The base of the video and title composers: one composition renderer, the composer's span on
// the timeline, the thread it prepares and renders on, and the model object it follows.

#include "GFRenderObject.h"
#include "GFRenderer.h"
#include "GFThreadPool.h"

#include <KDObject.h>
#include <Locked.h>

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

    QString quartzName() const { return quartzName_.get(); }
    void setQuartzName(const QString& name) { quartzName_.set(name); }
    GFRendererPtr renderer() const { return renderer_.get(); }
    void setRenderer(GFRendererPtr renderer) { renderer_.set(std::move(renderer)); }
    GFRenderThreadPtr renderThread() const { return renderThread_.get(); }
    void setRenderThread(GFRenderThreadPtr thread) { renderThread_.set(std::move(thread)); }
    KDObjectPtr observedObj() const { return observedObj_.get(); }
    void setObservedObj(KDObjectPtr object) { observedObj_.set(std::move(object)); }

    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

private:
    std::atomic<bool> renderResult_ {false};
    std::atomic<double> trackStart_ {0.0};
    std::atomic<double> duration_ {0.0};
    mv::Locked<QString> quartzName_;
    mv::Locked<GFRendererPtr> renderer_;
    mv::Locked<GFRenderThreadPtr> renderThread_;
    mv::Locked<KDObjectPtr> observedObj_;
};

using GFComposerPtr = std::shared_ptr<GFComposer>;
