#pragma once
// The one process-wide lock that serialises every renderer creation, frame rendering and read-back
// on the shared OpenGL contexts. It is recursive, so a caller may hold it around a renderer call
// that takes it again. When a thread lets go of its outermost hold, the context it made current is
// released, so that any other render thread can take that context next.

#include <mutex>

namespace mv {

class RendererLock {
public:
    // The process-wide lock.
    static RendererLock& shared();

    void lock();
    void unlock();
    bool try_lock();

    // How deep the calling thread holds the lock; 0 when it does not.
    static int holdDepth();

private:
    RendererLock() = default;
    std::recursive_mutex mutex_;
};

} // namespace mv
