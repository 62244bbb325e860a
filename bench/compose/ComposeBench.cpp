// Frames per second of a two-photo transition at 1920x1080 through the composition engine, and
// its time per frame against the plainest OpenGL that draws the same mix of two textures and
// reads it back, measured in the same run on the same kind of context.
//   compose-raw-gl-fps: frames per second of the plain OpenGL draw and read-back
//   compose-1080p-fps:  frames per second of the engine (render and read-back)
//   slowest-effect-1080p: the name of the skin's slowest effect
//   slowest-effect-1080p-ms: its milliseconds per frame (render and read-back)
//   compose-vs-raw-gl:  engine time per frame / plain OpenGL time per frame (the headline)

#include "Composition.h"
#include "CompositionRenderer.h"
#include "OffscreenBuffer.h"
#include "RendererLock.h"
#include "SlowestEffect.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

using namespace mv;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kWarmUpFrames = 10;
// 5 rounds of 40 make 200 timed frames for each side.
constexpr int kRounds = 5;
constexpr int kFramesPerRound = 40;

// The fragment text uses Image0_fit(), Image1_fit() and Percent without declaring them; the engine
// has to supply them from the Inputs list. Percent 0 gives the first picture, 1 the second.
const char* kTransition = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>Inputs</key><array>
<dict><key>Name</key><string>Image0</string><key>Type</key><string>image</string></dict>
<dict><key>Name</key><string>Image1</string><key>Type</key><string>image</string></dict>
<dict><key>Name</key><string>Percent</string><key>Type</key><string>number</string></dict>
</array>
<key>Layers</key><array><dict><key>Type</key><string>shader</string><key>Blend</key><string>replace</string>
<key>Fragment</key><string>void main() { fragColor = mix(Image0_fit(), Image1_fit(), Percent); }</string></dict></array>
</dict></plist>)";

QImage photo(QColor a, QColor b)
{
    // A 32-bit format has no padding between rows, so RawGl can upload the picture from
    // constBits() in one call.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, kWidth, kHeight);
    gradient.setColorAt(0, a);
    gradient.setColorAt(1, b);
    painter.fillRect(image.rect(), gradient);
    return image;
}

using Clock = std::chrono::steady_clock;

// The plain OpenGL frame: one program mixing two textures over a full-screen triangle into a
// framebuffer, read back as BGRA.
class RawGl {
public:
    // Needs its context current, as do frame() and the destructor. The program, textures,
    // framebuffer and vertex array are left bound on purpose: frame() binds nothing itself, so
    // nothing else may change the state of this context.
    RawGl(const QImage& first, const QImage& second)
        : pixels_(size_t(kWidth) * kHeight * 4)
    {
        // The corners come from gl_VertexID alone, with no vertex buffer: 0, 1 and 2 give (-1,-1),
        // (3,-1) and (-1,3). This one triangle covers the whole view, and uv runs from 0 to 1
        // across the visible part.
        const char* vertex = "#version 330 core\nout vec2 uv;\nvoid main() {\n"
                             "vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
                             "uv = (p + 1.0) * 0.5; gl_Position = vec4(p, 0.0, 1.0); }\n";
        const char* fragment = "#version 330 core\nin vec2 uv; out vec4 color;\n"
                               "uniform sampler2D a; uniform sampler2D b; uniform float t;\n"
                               "void main() { color = mix(texture(a, uv), texture(b, uv), t); }\n";
        program_ = glCreateProgram();
        for (auto [stage, source] : {std::pair {GL_VERTEX_SHADER, vertex}, std::pair {GL_FRAGMENT_SHADER, fragment}}) {
            const unsigned shader = glCreateShader(stage);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program_, shader);
            // An attached shader is only marked for deletion here; it goes when the program is
            // deleted.
            glDeleteShader(shader);
        }
        glLinkProgram(program_);
        glUseProgram(program_);
        // The samplers get texture units 0 and 1, the units the loop below binds the two pictures
        // to. glUniform1i acts on the program in use, hence glUseProgram first.
        glUniform1i(glGetUniformLocation(program_, "a"), 0);
        glUniform1i(glGetUniformLocation(program_, "b"), 1);
        mixLocation_ = glGetUniformLocation(program_, "t");
        glGenTextures(2, textures_);
        const QImage* images[] = {&first, &second};
        for (int i = 0; i < 2; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, textures_[i]);
            // The default minifying filter expects mipmaps. None are uploaded, so without this
            // line the texture would be incomplete and could not be sampled properly.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // BGRA with the reversed packed type matches QImage's 0xAARRGGBB pixels, so the driver
            // is given them as they lie in memory.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         images[i]->constBits());
        }
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        // Drawing goes to this 1920x1080 renderbuffer, so the 16x16 size the context is created
        // with does not limit the frame.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        // A core profile refuses to draw without a bound vertex array, even when, as here, it
        // holds no attributes.
        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
        glViewport(0, 0, kWidth, kHeight);
    }
    // The object owns OpenGL names; a copy would delete them a second time.
    RawGl(const RawGl&) = delete;
    RawGl& operator=(const RawGl&) = delete;
    RawGl(RawGl&&) = delete;
    RawGl& operator=(RawGl&&) = delete;
    ~RawGl()
    {
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colour_);
        glDeleteTextures(2, textures_);
        glDeleteProgram(program_);
    }

    void frame(float mix)
    {
        glUniform1f(mixLocation_, mix);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // Reading into ordinary memory makes the call wait until the drawing is done, so the
        // caller's clock covers the graphics work and not just the queuing of commands.
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels_.data());
    }

private:
    std::vector<unsigned char> pixels_;
    unsigned program_ = 0;
    unsigned textures_[2] = {};
    unsigned colour_ = 0;
    unsigned framebuffer_ = 0;
    unsigned vertexArray_ = 0;
    int mixLocation_ = -1;
};

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QImage first = photo(Qt::red, Qt::yellow);
    const QImage second = photo(Qt::blue, Qt::cyan);

    Result<std::unique_ptr<OffscreenBuffer>> buffer = OffscreenBuffer::create(kWidth, kHeight);
    Result<std::shared_ptr<const Composition>> composition
        = Composition::fromData(QByteArray(kTransition), QStringLiteral("Dissolve"));
    if (!buffer || !composition) {
        std::fprintf(stderr, "set-up failed: %s%s\n", qPrintable(buffer.error()), qPrintable(composition.error()));
        return 1;
    }
    // The renderer is made on the buffer's own context, so what it draws can be read back through
    // that buffer.
    Result<std::shared_ptr<CompositionRenderer>> made
        = CompositionRenderer::create(composition.value(), buffer.value()->context());
    if (!made) {
        std::fprintf(stderr, "renderer failed: %s\n", qPrintable(made.error()));
        return 1;
    }
    CompositionRenderer& renderer = *made.value();
    renderer.setValue(first, QStringLiteral("Image0"));
    renderer.setValue(second, QStringLiteral("Image1"));
    int composeFrame = 0;
    // One frame as the movie builder makes it: rendered and read back under one hold of the lock.
    auto composeOne = [&] {
        std::lock_guard lock(RendererLock::shared());
        // Percent uses the counter before it is raised and the time below the counter after it:
        // the first frame has Percent 0 at 1/30 s. Percent climbs to 59/60 and starts again at
        // frame 60, while the time keeps growing.
        renderer.setValue((composeFrame++ % 60) / 60.0, QStringLiteral("Percent"));
        renderer.renderAtTime(composeFrame / 30.0);
        // The picture is dropped; only the cost of reading it back matters.
        buffer.value()->snapshotImage();
    };

    Result<std::shared_ptr<GLContext>> rawContext = GLContext::create(QSize(16, 16));
    if (!rawContext) {
        std::fprintf(stderr, "context failed: %s\n", qPrintable(rawContext.error()));
        return 1;
    }
    // Declared outside the block because raw has to outlive the scope that makes its context
    // current.
    std::unique_ptr<RawGl> raw;
    {
        GLContext::Scope scope(*rawContext.value());
        raw = std::make_unique<RawGl>(first, second);
    }
    int rawFrame = 0;
    auto rawOne = [&] {
        // Making the context current is part of each timed plain frame, since composeOne works on
        // another context in between.
        GLContext::Scope scope(*rawContext.value());
        raw->frame(float(rawFrame++ % 60) / 60.0f);
    };

    // Warm-up frames are not timed, so first-use costs stay out of the figures.
    for (int i = 0; i < kWarmUpFrames; ++i) {
        composeOne();
        rawOne();
    }
    Clock::duration composeTime {};
    Clock::duration rawTime {};
    // The two sides take turns in blocks of 40, so a slow drift of the machine's speed touches
    // both alike.
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        for (int i = 0; i < kFramesPerRound; ++i)
            rawOne();
        rawTime += Clock::now() - start;
        start = Clock::now();
        for (int i = 0; i < kFramesPerRound; ++i)
            composeOne();
        composeTime += Clock::now() - start;
    }
    {
        GLContext::Scope scope(*rawContext.value());
        // Destroyed here, while its context is current; left to the end of main, the destructor's
        // OpenGL calls would run outside this scope.
        raw.reset();
    }
    const int frames = kRounds * kFramesPerRound;
    const double composeFps = frames / seconds(composeTime);
    const double rawFps = frames / seconds(rawTime);
    std::printf("compose-raw-gl-fps: %.1f\n", rawFps);
    std::printf("compose-1080p-fps: %.1f\n", composeFps);
    // Runs after both timings, so its work cannot disturb them. If it fails, the two lines above
    // are already printed but the headline is not.
    const SlowestEffect slowest = findSlowestEffect(QStringLiteral(MONTAVIO_SKIN_BUNDLE));
    if (!slowest.error.isEmpty()) {
        std::fprintf(stderr, "effects: %s\n", qPrintable(slowest.error));
        return 1;
    }
    std::printf("effects-timed: %d\n", slowest.measured);
    std::printf("slowest-effect-1080p: %s\n", qPrintable(slowest.name));
    std::printf("slowest-effect-1080p-ms: %.2f\n", slowest.milliseconds);
    // Time per frame is the inverse of the rate, so the rates swap places: 400 fps plain against
    // 200 fps composed prints 2.000, the engine taking twice as long.
    std::printf("compose-vs-raw-gl: %.3f\n", rawFps / composeFps);
    return 0;
}
