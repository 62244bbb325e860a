#pragma once
// The off-screen drawing surface of a movie build: a context for render threads with a drawable
// of the movie's size, and one BGRA pixel buffer, reused for every frame, into which a frame is
// read back top row first. No buffer is made below 16 pixels in either direction.

#include "GLContext.h"
#include "Result.h"

#include <QImage>

#include <memory>

namespace mv {

class OffscreenBuffer {
public:
    static constexpr int kMinimumSide = 16;

    static Result<std::unique_ptr<OffscreenBuffer>> create(int width, int height);
    ~OffscreenBuffer() = default;
    OffscreenBuffer(const OffscreenBuffer&) = delete;
    OffscreenBuffer& operator=(const OffscreenBuffer&) = delete;
    OffscreenBuffer(OffscreenBuffer&&) = delete;
    OffscreenBuffer& operator=(OffscreenBuffer&&) = delete;

    const std::shared_ptr<GLContext>& context() const { return context_; }
    QSize size() const { return pixels_.size(); }

    // Reads the current frame into the pixel buffer and answers it (BGRA bytes, top row first,
    // bytesPerLine() apart), or nothing on failure. The buffer is overwritten by the next read.
    const QImage* snapshotImage();
    // Reads the current frame into `bgra`: width x height x 4 bytes, top row first, rows packed.
    bool readPixels(uint8_t* bgra);
    // A copy of the current frame that the caller keeps; a null image on failure.
    QImage snapshotImageRep();
    // Hands the drawn commands to OpenGL.
    void flush();

private:
    OffscreenBuffer(std::shared_ptr<GLContext> context, QImage pixels);

    std::shared_ptr<GLContext> context_;
    QImage pixels_;
};

} // namespace mv
