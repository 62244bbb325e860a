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

#include <QHash>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace mv {

class RendererLock;
class GLContext;

// A linked program of a context, shared by every renderer that draws with the same sources.
// It is deleted with its last holder, which must let go while its context is current.
class GLProgram {
public:
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;
    GLProgram(GLProgram&&) = delete;
    GLProgram& operator=(GLProgram&&) = delete;

    unsigned id() const { return id_; }

private:
    friend class GLContext;
    GLProgram(const GLContext& owner, unsigned id)
        : owner_(owner)
        , id_(id)
    {
    }

    const GLContext& owner_;
    unsigned id_;
};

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
    // Binds a framebuffer of a few pixels in the drawable's format, with its viewport. Drawing
    // there has the driver ready its programs and take its pictures without touching the frame.
    void bindScratch();
    // The program linked from these sources. Renderers of one composition share it, so that the
    // driver compiles it once however many of them there are. A refusal says what failed
    // ("does not compile: ...", "does not link: ...").
    Result<std::shared_ptr<const GLProgram>> program(const QString& vertexSource, const QString& fragmentSource);
    // Whether this context is current on the calling thread.
    bool isCurrent() const;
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
    unsigned scratchFramebuffer_ = 0;
    unsigned scratchColorBuffer_ = 0;
    // Touched only while the context is current.
    QHash<QString, std::weak_ptr<const GLProgram>> programs_;
    unsigned vertexArray_ = 0;
    int maxTextureSize_ = 0;
};

} // namespace mv
