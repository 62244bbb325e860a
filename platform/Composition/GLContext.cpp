/*
 * Makes OpenGL 3.3 core contexts through EGL without a window, each drawing into a framebuffer of
 * its own that can be resized and read back to memory. One EGL display is opened on first use and
 * serves every context. Work on a context happens inside a Scope, which takes the process-wide
 * lock for render-thread contexts and then makes the context current; the drawing methods check
 * that this was done. A thread-local pointer remembers which context is current, and a Scope
 * leaves it so when it ends. Linked programs are shared per context by their source text.
 */
#include "GLContext.h"

#include <sched.h>

#include "Check.h"
#include "Log.h"
#include "RendererLock.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <vector>

// The bytes 10 20 30 FF (B, G, R, A) have to read as the pixel 0xFF302010, which holds on
// little-endian machines.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "frames are read back as the bytes of QImage's 32-bit pixels");

namespace mv {

namespace {

// The process's EGL display: the surfaceless platform when the driver offers it (Mesa), else the
// first EGL device (GPU drivers without a display server), else the default display. It stays
// initialised for the life of the process, since every context is made on it.
struct Display {
    EGLDisplay display = EGL_NO_DISPLAY;
    bool surfaceless = false; // contexts need no surface at all
    bool noConfig = false;    // contexts need no config
    QString error;
};

// Compares whole space-separated words, since one extension's name may be the beginning of
// another's. For "A" in "AB A", the first word "AB" differs, the search goes on at index 3 and "A"
// matches. A null list, as EGL returns when the query fails, counts as having no extensions.
bool hasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const std::string_view all(list);
    const std::string_view wanted(name);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find(' ', start);
        if (end == std::string_view::npos)
            end = all.size();
        if (all.substr(start, end - start) == wanted)
            return true;
        start = end + 1;
    }
    return false;
}

EGLDisplay openPlatformDisplay()
{
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // Getting a display does not prove that it works; initialising it does. A failure here
        // falls through to the next kind of display instead of ending the search.
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
            return display;
    }
    if (hasExtension(clientExtensions, "EGL_EXT_platform_device")) {
        // At most eight devices are asked for, and the first one that initialises is taken.
        EGLDeviceEXT devices[8];
        EGLint count = 0;
        if (eglQueryDevicesEXT(8, devices, &count) && count > 0) {
            for (EGLint i = 0; i < count; ++i) {
                EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
                if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
                    return display;
            }
        }
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
        return display;
    return EGL_NO_DISPLAY;
}

// Mesa's software renderer starts one drawing thread per processor of the machine, also when the
// program may run on fewer of them, where most of them would only contend. Unless the user chose a
// number, it gets one more than the processors this process may run on: while another thread of
// ours (the frame clock's, the main thread's painting) holds a processor for a moment, the drawing
// still spreads over the others, and a frame's lateness shrinks (on two processors, 60 Hz frames
// on time went from about 98.4 to 99.1 % with three threads).
void limitSoftwareRenderThreads()
{
    if (qEnvironmentVariableIsSet("LP_NUM_THREADS"))
        return;
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (sched_getaffinity(0, sizeof usable, &usable) != 0)
        return;
    // Counts the processors in the affinity mask, not those of the machine: a process confined to
    // two of sixteen gets "3".
    const int count = CPU_COUNT(&usable);
    if (count > 0)
        qputenv("LP_NUM_THREADS", QByteArray::number(count + 1));
}

// The initialiser of the static runs once, even when several threads arrive together. Its outcome
// is final, failures included: later calls get the same error without another attempt.
const Display& processDisplay()
{
    static const Display display = [] {
        Display result;
        // Has to come before the display is opened, because the driver reads the variable while it
        // sets itself up.
        limitSoftwareRenderThreads();
        result.display = openPlatformDisplay();
        if (result.display == EGL_NO_DISPLAY) {
            result.error = QStringLiteral("No EGL display is available (error 0x%1)").arg(eglGetError(), 0, 16);
            return result;
        }
        const char* extensions = eglQueryString(result.display, EGL_EXTENSIONS);
        result.surfaceless = hasExtension(extensions, "EGL_KHR_surfaceless_context");
        // Doing without a config also requires doing without a surface, since the pbuffer made in
        // create() needs a config.
        result.noConfig = result.surfaceless && hasExtension(extensions, "EGL_KHR_no_config_context");
        // Here the display is valid but unusable, which is why create() tests the error text and
        // not the display handle.
        if (!eglBindAPI(EGL_OPENGL_API))
            result.error = QStringLiteral("The EGL display has no desktop OpenGL");
        return result;
    }();
    return display;
}

// The context of ours current on this thread. Tracked here rather than asked of EGL, whose answer
// depends on the API the thread bound last.
thread_local GLContext* t_current = nullptr;

// Returns the shader's name, or 0 with the driver's log in `error`; `error` is left alone on
// success. The caller deletes the shader.
unsigned compileShader(GLenum stage, const QString& source, QString& error)
{
    const QByteArray text = source.toUtf8();
    const char* pointer = text.constData();
    // The length counts UTF-8 bytes, not characters, and `text` has to stay alive until
    // glShaderSource has copied it.
    const GLint length = GLint(text.size());
    const unsigned shader = glCreateShader(stage);
    glShaderSource(shader, 1, &pointer, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // The reported length includes the terminating zero and is 0 when there is no log; the minimum
    // of one byte keeps the buffer a valid empty string.
    QByteArray log(std::max(logLength, 1), '\0');
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    error = QString::fromUtf8(log.constData()).trimmed();
    glDeleteShader(shader);
    return 0;
}

// Links two compiled shaders, which stay the caller's to delete. Returns 0 with the log in `error`
// on failure, and deletes the failed program itself.
unsigned linkProgram(unsigned vertexShader, unsigned fragmentShader, QString& error)
{
    const unsigned program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    // The linked program no longer needs the shaders. Detached, they are freed as soon as the
    // caller deletes them; while attached, their deletion would be put off until the program goes.
    glDetachShader(program, vertexShader);
    glDetachShader(program, fragmentShader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return program;
    GLint logLength = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    QByteArray log(std::max(logLength, 1), '\0');
    glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
    error = QString::fromUtf8(log.constData()).trimmed();
    glDeleteProgram(program);
    return 0;
}

} // namespace

// Owns the EGL context and the optional surface, so that an early return from create() frees
// whatever was made by then. The display is only borrowed: it belongs to the process and is not
// terminated here.
struct GLContext::Native {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE; // a 1x1 pbuffer where the driver needs a surface

    Native() = default;
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    Native(Native&&) = delete;
    Native& operator=(Native&&) = delete;
    ~Native()
    {
        if (surface != EGL_NO_SURFACE)
            eglDestroySurface(display, surface);
        if (context != EGL_NO_CONTEXT)
            eglDestroyContext(display, context);
    }
};

Result<std::shared_ptr<GLContext>> GLContext::create(QSize drawableSize, Sharing sharing)
{
    if (drawableSize.width() < 1 || drawableSize.height() < 1)
        return fail(QStringLiteral("A drawable of %1 x %2 pixels cannot be made")
                        .arg(drawableSize.width())
                        .arg(drawableSize.height()));
    const Display& display = processDisplay();
    if (!display.error.isEmpty()) {
        MV_LOG_ERROR("Cannot create OpenGL context: {}", display.error.toStdString());
        return fail(display.error);
    }
    auto native = std::make_unique<Native>();
    native->display = display.display;

    // Stays "no config" when the driver allows that; no surface is made then, as noConfig implies
    // surfaceless.
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!display.noConfig) {
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(display.display, configAttributes, &config, 1, &count) || count < 1) {
            MV_LOG_ERROR("Cannot create OpenGL context: no EGL configuration for OpenGL");
            return fail(QStringLiteral("No EGL configuration for OpenGL"));
        }
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    // The bound API is a per-thread setting, and processDisplay() bound it only on the thread that
    // came first.
    eglBindAPI(EGL_OPENGL_API);
    // No share context is given, so textures, buffers and programs of one context do not exist in
    // another.
    native->context = eglCreateContext(display.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (native->context == EGL_NO_CONTEXT) {
        // Reading the error also resets it, so it is kept for both the log and the message.
        const EGLint error = eglGetError();
        MV_LOG_ERROR("Cannot create OpenGL context: EGL error 0x{:x}", error);
        return fail(QStringLiteral("Cannot create an OpenGL 3.3 core context (EGL error 0x%1)").arg(error, 0, 16));
    }
    if (!display.surfaceless) {
        const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        native->surface = eglCreatePbufferSurface(display.display, config, surfaceAttributes);
        if (native->surface == EGL_NO_SURFACE) {
            MV_LOG_ERROR("Cannot create OpenGL pixel buffer: EGL error 0x{:x}", eglGetError());
            return fail(QStringLiteral("Cannot create an EGL pixel buffer"));
        }
    }

    std::shared_ptr<GLContext> context(new GLContext(sharing, std::move(native)));
    // Declared after `context`, so on a failed return the scope ends first and its lock is
    // released before the destructor of GLContext opens a scope of its own.
    Scope scope(*context);
    if (!scope.ok())
        return fail(QStringLiteral("The OpenGL context cannot be made current"));
    // createDrawable() checks sizes against this limit, so it has to be read first.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &context->maxTextureSize_);
    // The core profile draws nothing without a bound vertex array; bindDrawable() and
    // bindScratch() both bind this one.
    glGenVertexArrays(1, &context->vertexArray_);
    if (!context->createDrawable(drawableSize))
        return fail(QStringLiteral("Cannot create a drawable of %1 x %2 pixels")
                        .arg(drawableSize.width())
                        .arg(drawableSize.height()));
    return context;
}

GLContext::GLContext(Sharing sharing, std::unique_ptr<Native> native)
    : sharing_(sharing)
    , native_(std::move(native))
{
}

// Frees the OpenGL objects, then the native context, all within one scope. Members would otherwise
// be destroyed after the body, when the lock is already released, hence the explicit reset of
// native_.
GLContext::~GLContext()
{
    {
        Scope scope(*this);
        // Without the context being current, these deletions would reach whichever context is;
        // they are skipped then, and the objects go with their context.
        if (scope.ok()) {
            deleteDrawable();
            if (scratchFramebuffer_)
                glDeleteFramebuffers(1, &scratchFramebuffer_);
            if (scratchColorBuffer_)
                glDeleteRenderbuffers(1, &scratchColorBuffer_);
            if (vertexArray_)
                glDeleteVertexArrays(1, &vertexArray_);
        }
        // EGL puts off destroying a context that is still current, and t_current would be left
        // pointing at a dead object.
        if (t_current == this) {
            eglBindAPI(EGL_OPENGL_API);
            eglMakeCurrent(native_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            t_current = nullptr;
        }
        native_.reset(); // destroyed while the lock is still held
    }
}

bool GLContext::makeCurrent()
{
    // Saves the EGL call when nothing changes. This relies on t_current being updated with each
    // switch of context on this thread.
    if (t_current == this)
        return true;
    eglBindAPI(EGL_OPENGL_API); // per thread
    // The surface is EGL_NO_SURFACE on a surfaceless display, which that extension permits.
    if (!eglMakeCurrent(native_->display, native_->surface, native_->surface, native_->context)) {
        MV_LOG_ERROR("The OpenGL context cannot be made current: EGL error 0x{:x}", eglGetError());
        return false;
    }
    t_current = this;
    return true;
}

// Detaches a render-thread context from the calling thread, because EGL lets a context be current
// on one thread at a time and another thread could not take it over. A single-thread context is
// left in place.
void GLContext::releaseSharedContextOfThisThread()
{
    if (!t_current || t_current->sharing_ != Sharing::RenderThreads)
        return;
    eglBindAPI(EGL_OPENGL_API);
    eglMakeCurrent(t_current->native_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    t_current = nullptr;
}

GLContext::Scope::Scope(GLContext& context)
{
    // The lock comes before the switch, so that two render threads do not compete for the same
    // context.
    if (context.sharing_ == Sharing::RenderThreads)
        lock_.emplace(RendererLock::shared());
    current_ = context.native_ && context.makeCurrent();
}

// Destroying lock_ releases the lock if one was taken. The context stays current, which makes the
// next scope on this thread cheap.
GLContext::Scope::~Scope() = default;

// Expects the context to be current and no drawable to exist, since the stored names are
// overwritten. Leaves the new framebuffer bound; drawableSize_ changes only on success.
bool GLContext::createDrawable(QSize size)
{
    if (size.width() > maxTextureSize_ || size.height() > maxTextureSize_) {
        MV_LOG_ERROR("A drawable of {} x {} pixels is larger than OpenGL allows ({})", size.width(), size.height(),
                     maxTextureSize_);
        return false;
    }
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colorBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width(), size.height());
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        MV_LOG_ERROR("The drawable framebuffer is incomplete (0x{:x})", status);
        deleteDrawable();
        return false;
    }
    drawableSize_ = size;
    glViewport(0, 0, size.width(), size.height());
    // Opaque black, so that a read-back before the first draw gives a defined picture.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

void GLContext::deleteDrawable()
{
    if (framebuffer_)
        glDeleteFramebuffers(1, &framebuffer_);
    if (colorBuffer_)
        glDeleteRenderbuffers(1, &colorBuffer_);
    // Zeroed names mark the drawable as gone and make a second call harmless.
    framebuffer_ = 0;
    colorBuffer_ = 0;
}

// Replaces the drawable when the size differs. The same size returns at once and keeps the
// picture, so calling this before each frame costs little. A size below one is refused before
// anything is deleted.
bool GLContext::setDrawableSize(QSize size)
{
    MV_CHECK(t_current == this);
    if (size == drawableSize_)
        return true;
    if (size.width() < 1 || size.height() < 1)
        return false;
    const QSize previous = drawableSize_;
    deleteDrawable();
    if (createDrawable(size))
        return true;
    // The old drawable is already gone, so a failed resize makes one of the former size again.
    // With a limit of 16384, asking for 20000 x 100 on a 640 x 360 drawable ends with 640 x 360,
    // cleared to black, and the answer false.
    createDrawable(previous);
    return false;
}

void GLContext::bindDrawable()
{
    MV_CHECK(t_current == this);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glBindVertexArray(vertexArray_);
    // Needed on each bind, since bindScratch() leaves a 16 x 16 viewport behind.
    glViewport(0, 0, drawableSize_.width(), drawableSize_.height());
}

// Copies the drawable to `destination`, whose rows are `rowBytes` apart and which needs room for
// the full height. Rows arrive in OpenGL's order, starting at y = 0; nothing is flipped here.
bool GLContext::readDrawable(uint8_t* destination, qsizetype rowBytes)
{
    MV_CHECK(t_current == this);
    MV_CHECK(destination && rowBytes >= qsizetype(drawableSize_.width()) * 4 && rowBytes % 4 == 0);
    // Errors left by earlier calls are dropped, so the check after the read concerns this read
    // alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    GLint previousRowLength = 0;
    glGetIntegerv(GL_PACK_ROW_LENGTH, &previousRowLength);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // OpenGL counts the row length in pixels, hence the check for a multiple of 4. A drawable 101
    // pixels wide with 408-byte rows gives 102: 404 bytes are written per row and the last 4 are
    // skipped.
    glPixelStorei(GL_PACK_ROW_LENGTH, GLint(rowBytes / 4));
    // B, G, R, A bytes (QImage's 32-bit pixels on a little-endian machine); Mesa copies bytes
    // faster than packed words of the same layout.
    glReadPixels(0, 0, drawableSize_.width(), drawableSize_.height(), GL_BGRA, GL_UNSIGNED_BYTE,
                 destination);
    glPixelStorei(GL_PACK_ROW_LENGTH, previousRowLength);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        MV_LOG_ERROR("Reading the frame back failed (OpenGL error 0x{:x})", error);
        return false;
    }
    return true;
}

void GLContext::flush()
{
    MV_CHECK(t_current == this);
    glFlush();
}

bool GLContext::isCurrent() const
{
    return t_current == this;
}

// Binds a small off-screen target in place of the drawable, whose picture stays untouched. It is
// made on first use and kept until the context is destroyed. Drawing to the drawable again takes a
// call to bindDrawable().
void GLContext::bindScratch()
{
    MV_CHECK(t_current == this);
    constexpr int kSide = 16;
    if (!scratchFramebuffer_) {
        glGenRenderbuffers(1, &scratchColorBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, scratchColorBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSide, kSide);
        glGenFramebuffers(1, &scratchFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, scratchFramebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scratchColorBuffer_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, scratchFramebuffer_);
    glBindVertexArray(vertexArray_);
    glViewport(0, 0, kSide, kSide);
}

// Returns a linked program for the two sources, shared with other holders in this context. The
// table keeps weak references, so a program lives as long as someone outside holds it. Failure
// messages begin with a verb and leave the subject to the caller.
Result<std::shared_ptr<const GLProgram>> GLContext::program(const QString& vertexSource, const QString& fragmentSource)
{
    MV_CHECK(t_current == this);
    // The zero character keeps the pair apart: without it, "ab" with "c" and "a" with "bc" would
    // give the same key.
    const QString key = vertexSource + QChar(0) + fragmentSource;
    // A missing key yields an empty weak pointer, so absent and expired entries both fail to lock
    // and lead to a new build.
    if (auto shared = programs_.value(key).lock())
        return shared;
    // Programs no renderer holds any more leave the table before a new one joins it.
    programs_.removeIf([](const auto& entry) { return entry.value().expired(); });
    QString error;
    const unsigned vertex = compileShader(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex)
        return fail(QStringLiteral("does not compile its vertex program: %1").arg(error));
    const unsigned fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return fail(QStringLiteral("does not compile: %1").arg(error));
    }
    const unsigned linked = linkProgram(vertex, fragment, error);
    // linkProgram() has detached both shaders, so they are freed here whether or not the link
    // succeeded.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!linked)
        return fail(QStringLiteral("does not link: %1").arg(error));
    std::shared_ptr<const GLProgram> program(new GLProgram(*this, linked));
    programs_.insert(key, program);
    return program;
}

// Program names are numbers private to a context; deleting one while another context is current
// could remove an unrelated program with the same number.
GLProgram::~GLProgram()
{
    // A program outliving its context's current scope went with the context's objects.
    if (owner_.isCurrent())
        glDeleteProgram(id_);
}

} // namespace mv
