#pragma once
// An OpenGL 3.3 core context of our own through EGL, with no window: it draws into its drawable,
// an off-screen framebuffer of any size whose first row is the top of the picture, so that a
// read-back hands rows over top first without turning them. It works on a GPU driver and on
// Mesa's software renderer alike.
//
// A context for render threads is shared by every thread that renders: it is made current only
// while the process-wide RendererLock is held and released with the lock's outermost hold. A
// single-thread context (the composition view's) stays outside that lock and current on its one
// thread.

#include "Result.h"

#include <QSize>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace mv {

class RendererLock;

class GLContext {
public:
    enum class Sharing { RenderThreads, SingleThread };

    static Result<std::shared_ptr<GLContext>> create(QSize drawableSize, Sharing sharing = Sharing::RenderThreads);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;
    GLContext(GLContext&&) = delete;
    GLContext& operator=(GLContext&&) = delete;

    Sharing sharing() const { return sharing_; }
    QSize drawableSize() const { return drawableSize_; }

    // The calls below need the context current (see Scope).
    bool setDrawableSize(QSize size);
    // Binds the drawable and its viewport for drawing.
    void bindDrawable();
    // Reads the drawable as BGRA bytes, top row first, `rowBytes` apart (at least width x 4).
    bool readDrawable(uint8_t* destination, qsizetype rowBytes);
    void flush();
    int maxTextureSize() const { return maxTextureSize_; }

    // Holds the process-wide lock for a context of render threads, and makes the context current
    // on the calling thread for as long as it lives. ok() tells whether the context is current.
    // Scopes of two different contexts do not nest on one thread: the inner one takes the thread.
    class Scope {
    public:
        explicit Scope(GLContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Scope(Scope&&) = delete;
        Scope& operator=(Scope&&) = delete;
        bool ok() const { return current_; }

    private:
        std::optional<std::unique_lock<RendererLock>> lock_;
        bool current_ = false;
    };

    // Lets go of the shared context current on this thread; RendererLock calls it.
    static void releaseSharedContextOfThisThread();

private:
    struct Native;
    GLContext(Sharing sharing, std::unique_ptr<Native> native);
    bool makeCurrent();
    bool createDrawable(QSize size);
    void deleteDrawable();

    Sharing sharing_;
    std::unique_ptr<Native> native_;
    QSize drawableSize_;
    unsigned framebuffer_ = 0;
    unsigned colorBuffer_ = 0;
    unsigned vertexArray_ = 0;
    int maxTextureSize_ = 0;
};

} // namespace mv
