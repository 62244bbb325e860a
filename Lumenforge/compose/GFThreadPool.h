#pragma once
// A fixed set of named render threads handed out in rotation: a pool of n gives threads
// n, n-1, ..., 1, n, ... The threads run until the pool is cleared or destroyed.

#include "GFRenderThread.h"

#include <memory>
#include <mutex>
#include <vector>

using GFRenderThreadPtr = std::shared_ptr<GFRenderThread>;

class GFThreadPool {
public:
    explicit GFThreadPool(int capacity);
    ~GFThreadPool();

    GFRenderThreadPtr getThread();
    // Asks every thread to end.
    void clear();
    int count() const;
    // Returns once the work handed to every thread so far has run; `rounds` times over, for
    // work that hands more work to another thread.
    void waitForWork(int rounds = 1) const;

private:
    std::vector<GFRenderThreadPtr> threadsSnapshot() const;

    mutable std::mutex mutex_;
    std::vector<GFRenderThreadPtr> threads_;
};
