#include "GFThreadPool.h"

#include <Check.h>

#include <algorithm>

GFThreadPool::GFThreadPool(int capacity)
{
    MV_CHECK(capacity > 0);
    for (int i = 1; i <= capacity; ++i)
        threads_.push_back(std::make_shared<GFRenderThread>(QStringLiteral("GFThreadPool thread %1").arg(i)));
}

GFThreadPool::~GFThreadPool()
{
    clear();
}

GFRenderThreadPtr GFThreadPool::getThread()
{
    // The last thread moves to the front and is handed out.
    std::rotate(threads_.rbegin(), threads_.rbegin() + 1, threads_.rend());
    return threads_.front();
}

void GFThreadPool::clear()
{
    for (const auto& thread : threads_)
        thread->cancel();
}
