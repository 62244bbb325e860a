/*
 * Adds a per-thread count of holds to a recursive mutex, so that unlock() can recognise the
 * outermost release.
 */
#include "RendererLock.h"

#include "Check.h"
#include "GLContext.h"

namespace mv {

namespace {
thread_local int t_depth = 0;
}

RendererLock& RendererLock::shared()
{
    static RendererLock lock;
    return lock;
}

void RendererLock::lock()
{
    mutex_.lock();
    ++t_depth;
}

bool RendererLock::try_lock()
{
    if (!mutex_.try_lock())
        return false;
    ++t_depth;
    return true;
}

void RendererLock::unlock()
{
    MV_CHECK(t_depth > 0);
    // The context goes while the mutex is still held, before another thread can want it.
    if (--t_depth == 0)
        GLContext::releaseSharedContextOfThisThread();
    mutex_.unlock();
}

int RendererLock::holdDepth()
{
    return t_depth;
}

} // namespace mv
