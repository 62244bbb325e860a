/*
 * Plays a composition in a widget: each timer tick runs the owner's frame callback, has the
 * renderer draw into an off-screen context, reads the picture back as a QImage and schedules a
 * repaint. OpenGL does not paint the widget itself, so a repaint needs no new render. A
 * composition has to be loaded before anything renders; the context is made on the first load and
 * kept for later ones.
 */
#include "CompositionView.h"

#include "Log.h"

#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace mv {

CompositionView::CompositionView(QWidget* parent)
    : QWidget(parent)
{
    // Qt no longer erases the background, so both branches of paintEvent have to cover the whole
    // rect.
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &CompositionView::tick);
}

CompositionView::~CompositionView()
{
    timer_.stop();
    renderer_.reset(); // before its context
    context_.reset();
}

QSize CompositionView::drawableSizeForWidget() const
{
    const double ratio = devicePixelRatioF();
    // Rounded to device pixels: 481 x 271 at a ratio of 1.25 gives 601 x 339. A collapsed widget
    // still yields 1 x 1, because GLContext refuses sizes below one.
    return QSize(std::max(1, int(std::lround(width() * ratio))), std::max(1, int(std::lround(height() * ratio))));
}

bool CompositionView::ensureContext()
{
    if (context_)
        return true;
    Result<std::shared_ptr<GLContext>> context
        = GLContext::create(drawableSizeForWidget(), GLContext::Sharing::SingleThread);
    if (!context)
        return false;
    context_ = std::move(context).value();
    return true;
}

Result<bool> CompositionView::loadComposition(std::shared_ptr<const Composition> composition)
{
    unloadComposition();
    if (!composition)
        return fail(QStringLiteral("No composition to show"));
    if (!ensureContext())
        return fail(QStringLiteral("The composition view has no OpenGL context"));
    Result<std::shared_ptr<CompositionRenderer>> renderer = CompositionRenderer::create(composition, context_);
    if (!renderer)
        return fail(renderer.error());
    renderer_ = std::move(renderer).value();
    composition_ = std::move(composition);
    return true;
}

void CompositionView::unloadComposition()
{
    renderer_.reset();
    composition_.reset();
}

bool CompositionView::setValue(const QVariant& value, const QString& forInputKey)
{
    return renderer_ && renderer_->setValue(value, forInputKey);
}

void CompositionView::startRendering()
{
    if (timer_.isActive())
        return;
    const QScreen* display = screen();
    const double rate = display && display->refreshRate() > 1.0 ? display->refreshRate() : 60.0;
    // Whole milliseconds: 60 Hz gives 16.67, rounded to 17. The lower bound keeps very high rates
    // from rounding to 0.
    timer_.start(std::max(1, int(std::lround(1000.0 / rate))));
    clock_.start();
}

void CompositionView::stopRendering()
{
    // The clock stays valid, so resizeEvent can still redraw a stopped view.
    timer_.stop();
}

void CompositionView::tick()
{
    const double time = clock_.isValid() ? clock_.nsecsElapsed() / 1e9 : 0.0;
    if (frameCallback_)
        frameCallback_(*this, time);
    renderAtTime(time);
}

bool CompositionView::renderAtTime(double timeSeconds)
{
    if (!renderer_)
        return false;
    {
        GLContext::Scope scope(*context_);
        if (!scope.ok() || !context_->setDrawableSize(drawableSizeForWidget()))
            return false;
    }
    if (!renderer_->renderAtTime(timeSeconds))
        return false;
    QImage frame = renderer_->snapshotImage();
    if (frame.isNull())
        return false;
    frame.setDevicePixelRatio(devicePixelRatioF());
    // Reached only after a good read-back; a failed render leaves the previous picture on show.
    frame_ = std::move(frame);
    update();
    return true;
}

void CompositionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (frame_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.drawImage(rect(), frame_);
}

void CompositionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // While the timer runs, the next tick picks up the new size.
    if (renderer_ && !isRendering() && clock_.isValid())
        renderAtTime(clock_.nsecsElapsed() / 1e9);
}

} // namespace mv
