/*
 * Frames finished on the engine's threads reach the screen in two steps: the ready callback queues
 * a repaint on the widget's thread, and paintEvent takes the frame, hands the previous image back
 * to the engine and draws. Input handlers look the delegate up on each event and do without it
 * when none is set. Both full-screen switches turn updates off around the window change, then on
 * again, and ask for a redraw.
 */
#include "GFTimelinePlayerView.h"

#include <Log.h>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

GFTimelinePlayerView::GFTimelinePlayerView(QWidget* parent)
    : QWidget(parent)
    , engine_(std::make_unique<GFPreviewEngine>(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and playerMouseMoved
    // would miss plain pointer movement.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover the whole rectangle, with
    // black or with the frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // One paint in flight at most: a newer frame replaces the one still waiting.
    engine_->setFrameReady([this] {
        if (!paintQueued_.exchange(true)) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before painting: a frame that arrives during repaint then queues
                    // another paint. Cleared afterwards, that frame could stay unseen until the
                    // next one.
                    paintQueued_ = false;
                    repaint();
                },
                Qt::QueuedConnection);
        }
    });
}

GFTimelinePlayerView::~GFTimelinePlayerView()
{
    // The engine's threads hand frames to the view and tell the delegate about it: they end
    // while the engine is whole (a tick in progress may still stop play through the view), and
    // none of them calls the delegate or the view afterwards.
    engine_->endThreads();
    engine_.reset();
    MV_LOG_INFO("GFTimelinePlayerView destroy.");
}

QSize GFTimelinePlayerView::drawablePixels() const
{
    // Device pixels, at least 16 each way: 400x300 at ratio 2 gives 800x600, and an empty widget
    // gives 16x16.
    return (size() * devicePixelRatioF()).expandedTo(QSize(16, 16));
}

void GFTimelinePlayerView::awakeFromNib()
{
    engine_->awakeFromNib(drawablePixels(), screen() ? screen()->refreshRate() : 60.0);
}

void GFTimelinePlayerView::paintEvent(QPaintEvent*)
{
    auto fresh = engine_->takeFrame();
    // A repaint without a new frame, such as after being uncovered, draws the last one again and
    // does not tell the observer.
    if (fresh) {
        engine_->recycle(std::move(shownFrame_.image));
        shownFrame_ = std::move(*fresh);
    }
    QPainter painter(this);
    if (shownFrame_.image.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), shownFrame_.image);
    if (fresh && frameShownObserver_) {
        shownFrame_.shownAt = GFFrameClock::now();
        frameShownObserver_(shownFrame_);
    }
}

void GFTimelinePlayerView::setFrameShownObserver(std::function<void(const ShownFrame&)> observer)
{
    frameShownObserver_ = std::move(observer);
}

// ---- window and input -------------------------------------------------------------------------

void GFTimelinePlayerView::fullScreen()
{
    if (isInFullScreenMode())
        exitFullScreenMode();
    else
        enterFullScreenMode();
}

void GFTimelinePlayerView::enterFullScreenMode()
{
    if (isInFullScreenMode())
        return;
    setCanUpdate(false);
    // Both values are read before the flags change, since afterwards the widget is a window and
    // its geometry is no longer relative to the parent.
    wasChildWidget_ = !isWindow();
    normalGeometry_ = geometry();
    if (wasChildWidget_)
        setWindowFlags(windowFlags() | Qt::Window);
    showFullScreen();
    activateWindow();
    setFocus();
    engine_->setFullScreen(true);
    setCanUpdate(true);
    updateFrame();
    if (auto* target = delegate())
        target->playerEnterFullMode();
}

void GFTimelinePlayerView::exitFullScreenMode()
{
    if (!isInFullScreenMode())
        return;
    // The delegate hears of the exit before the window changes, but of the entry only after it is
    // complete.
    if (auto* target = delegate())
        target->playerExitFullMode();
    setCanUpdate(false);
    showNormal();
    if (wasChildWidget_) {
        setWindowFlags(windowFlags() & ~Qt::Window);
        setGeometry(normalGeometry_);
        // Changing window flags hides a widget, so the child must be shown again. On entry
        // showFullScreen does this.
        show();
    }
    setFocus();
    engine_->setFullScreen(false);
    setCanUpdate(true);
    updateFrame();
}

void GFTimelinePlayerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    engine_->resizeDrawable(drawablePixels());
}

void GFTimelinePlayerView::mousePressEvent(QMouseEvent* event)
{
    if (auto* target = delegate())
        target->playerMouseDown(this);
    QWidget::mousePressEvent(event);
}

void GFTimelinePlayerView::mouseDoubleClickEvent(QMouseEvent* event)
{
    auto* target = delegate();
    // With no delegate a double click always toggles; otherwise the delegate decides.
    if (!target || target->needFullScreen(this))
        fullScreen();
    QWidget::mouseDoubleClickEvent(event);
}

void GFTimelinePlayerView::mouseMoveEvent(QMouseEvent* event)
{
    if (auto* target = delegate(); target && isInFullScreenMode())
        target->playerMouseMoved(this);
    QWidget::mouseMoveEvent(event);
}

void GFTimelinePlayerView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (auto* target = delegate())
        target->enterPlayerArea(this);
}

void GFTimelinePlayerView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (auto* target = delegate())
        target->exitPlayerArea(this);
}

void GFTimelinePlayerView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // F only enters and Escape only leaves; Shift+F does nothing here. The base class still
    // receives each key.
    if (key == Qt::Key_F && !(event->modifiers() & Qt::ShiftModifier)) {
        if (!isInFullScreenMode())
            enterFullScreenMode();
    } else if (key == Qt::Key_Space) {
        if (auto* target = delegate(); target && isInFullScreenMode())
            target->playerBlankSpaceKeyDown(this);
    } else if (key == Qt::Key_Escape) {
        if (isInFullScreenMode())
            exitFullScreenMode();
    }
    QWidget::keyPressEvent(event);
}

// ---- sound ------------------------------------------------------------------------------------

void GFTimelinePlayerView::setDisableAudio(bool disable)
{
    const bool old = engine_->setDisableAudio(disable);
    notifyValue(QStringLiteral("disableAudio"), old, disable);
}

QStringList GFTimelinePlayerView::observedKeys() const
{
    return { QStringLiteral("disableAudio") };
}
