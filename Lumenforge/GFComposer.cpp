/*
 * Holds the state that composers share between threads and ends the observation when a composer is
 * destroyed. Each accessor here copies or replaces its field under one mutex, so a reader gets a
 * whole value. The base renders nothing and ignores changes.
 */
#include "GFComposer.h"

GFComposer::~GFComposer()
{
    // The copied pointer keeps the object alive during the call, and the mutex is already released
    // by then.
    if (const auto object = observedObj())
        object->removeObserver(this);
}

bool GFComposer::renderAtTime(double, bool)
{
    return false;
}

QString GFComposer::quartzName() const
{
    std::lock_guard lock(mutex_);
    return quartzName_;
}

void GFComposer::setQuartzName(const QString& name)
{
    std::lock_guard lock(mutex_);
    quartzName_ = name;
}

GFRendererPtr GFComposer::renderer() const
{
    std::lock_guard lock(mutex_);
    return renderer_;
}

void GFComposer::setRenderer(GFRendererPtr renderer)
{
    std::lock_guard lock(mutex_);
    renderer_ = std::move(renderer);
}

GFRenderThreadPtr GFComposer::renderThread() const
{
    std::lock_guard lock(mutex_);
    return renderThread_;
}

void GFComposer::setRenderThread(GFRenderThreadPtr thread)
{
    std::lock_guard lock(mutex_);
    renderThread_ = std::move(thread);
}

KDObjectPtr GFComposer::observedObj() const
{
    std::lock_guard lock(mutex_);
    return observedObj_;
}

void GFComposer::setObservedObj(KDObjectPtr object)
{
    std::lock_guard lock(mutex_);
    observedObj_ = std::move(object);
}

void GFComposer::observeValue(const QString&, mv::Observable&, const mv::Change&) {}
