/*
 * Creates a fixed number of render threads and shares them out in turn. The mutex covers only the
 * vector; calls into the threads go through a snapshot, so a slow thread does not block
 * getThread().
 */
#include "GFThreadPool.h"

#include <Check.h>

#include <algorithm>

GFThreadPool::GFThreadPool(int capacity)
{
    // getThread() rotates the vector and takes its front, so it must not be empty.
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
    std::lock_guard lock(mutex_);
    // The last thread moves to the front and is handed out.
    std::rotate(threads_.rbegin(), threads_.rbegin() + 1, threads_.rend());
    return threads_.front();
}

std::vector<GFRenderThreadPtr> GFThreadPool::threadsSnapshot() const
{
    std::lock_guard lock(mutex_);
    return threads_;
}

int GFThreadPool::count() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(threads_.size());
}

// Cancelled threads stay in the vector, so count() does not change.
void GFThreadPool::clear()
{
    for (const auto& thread : threadsSnapshot())
        thread->cancel();
}

void GFThreadPool::waitForWork(int rounds) const
{
    const auto threads = threadsSnapshot();
    for (int round = 0; round < rounds; ++round) {
        // Threads are visited in turn, so work handed to one already visited needs another round.
        for (const auto& thread : threads)
            thread->perform([] {}, true);
    }
}
