#pragma once
// A fixed set of named render threads handed out in rotation: a pool of n gives threads
// n, n-1, ..., 1, n, ... The threads run until the pool is cleared or destroyed.

#include "GFRenderThread.h"

#include <memory>
#include <vector>

using GFRenderThreadPtr = std::shared_ptr<GFRenderThread>;

class GFThreadPool {
public:
    explicit GFThreadPool(int capacity);
    ~GFThreadPool();

    GFRenderThreadPtr getThread();
    // Asks every thread to end.
    void clear();
    int count() const { return static_cast<int>(threads_.size()); }

private:
    std::vector<GFRenderThreadPtr> threads_;
};
