/*
 * Pairs an OpenGL drawable with one CPU image of the same size and copies finished frames from the
 * first into the second. create() makes the context and the image before it builds the object, so
 * an existing buffer has both. Each later call opens a GLContext::Scope first and touches OpenGL
 * only when the context became current.
 */
#include "OffscreenBuffer.h"

#include "Log.h"

namespace mv {

Result<std::unique_ptr<OffscreenBuffer>> OffscreenBuffer::create(int width, int height)
{
    if (width < kMinimumSide || height < kMinimumSide)
        return fail(QStringLiteral("No off-screen buffer below %1 pixels (asked %2 x %3)")
                        .arg(kMinimumSide)
                        .arg(width)
                        .arg(height));
    Result<std::shared_ptr<GLContext>> context = GLContext::create(QSize(width, height));
    if (!context) {
        MV_LOG_INFO("Cannot create OpenGL context");
        return fail(context.error());
    }
    QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull()) {
        MV_LOG_INFO("The pixel buffer of {} x {} cannot be allocated", width, height);
        return fail(QStringLiteral("The pixel buffer cannot be allocated"));
    }
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<OffscreenBuffer>(new OffscreenBuffer(std::move(context).value(), std::move(pixels)));
}

OffscreenBuffer::OffscreenBuffer(std::shared_ptr<GLContext> context, QImage pixels)
    : context_(std::move(context))
    , pixels_(std::move(pixels))
{
}

const QImage* OffscreenBuffer::snapshotImage()
{
    GLContext::Scope scope(*context_);
    if (!scope.ok() || !context_->readDrawable(pixels_.bits(), pixels_.bytesPerLine()))
        return nullptr;
    return &pixels_;
}

bool OffscreenBuffer::readPixels(uint8_t* bgra)
{
    GLContext::Scope scope(*context_);
    // Packed rows have no padding: a width of 1920 gives a step of 7680 bytes.
    return bgra && scope.ok() && context_->readDrawable(bgra, qsizetype(pixels_.width()) * 4);
}

QImage OffscreenBuffer::snapshotImageRep()
{
    const QImage* frame = snapshotImage();
    // A deep copy, because the next read overwrites the shared pixel buffer.
    return frame ? frame->copy() : QImage();
}

void OffscreenBuffer::flush()
{
    GLContext::Scope scope(*context_);
    if (scope.ok())
        context_->flush();
}

} // namespace mv
