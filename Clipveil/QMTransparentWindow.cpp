/*
 * Shows the region to record as a window the user can move and resize directly. A press derives a
 * resize type from the pointer's place in the frame, each drag event turns the pointer's movement
 * into a new frame through CaptureRegion, and the release sets the type back to moving.
 * CaptureRegion works in the main screen's y-up space, so positions and geometry pass through
 * ScreenSpace on the way in and out. While the window is frozen the three mouse handlers return at
 * once.
 */
#include "QMTransparentWindow.h"

#include "QMDragView.h"

#include <ScreenSpace.h>

#include <QMouseEvent>
#include <QPainter>

namespace {

Qt::CursorShape shapeOf(CaptureRegion::Cursor cursor)
{
    switch (cursor) {
    case CaptureRegion::Cursor::Crosshair:
        return Qt::CrossCursor;
    case CaptureRegion::Cursor::UpDown:
        return Qt::SizeVerCursor;
    case CaptureRegion::Cursor::LeftRight:
        return Qt::SizeHorCursor;
    case CaptureRegion::Cursor::OpenHand:
        return Qt::OpenHandCursor;
    case CaptureRegion::Cursor::ClosedHand:
        return Qt::ClosedHandCursor;
    case CaptureRegion::Cursor::Arrow:
        break;
    }
    return Qt::ArrowCursor;
}

QRectF mainScreenFrame()
{
    return QRectF(QPointF(0, 0), ScreenSpace::mainScreenSize());
}

} // namespace

QMTransparentWindow::QMTransparentWindow(const QRectF& contentRect, Background background, QWidget* parent)
    : VRCountdownWindow(contentRect, parent)
    , background_(background)
    , dragView_(new QMDragView(this))
{
    if (background_ == Background::HalfBlack)
        setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, Qt sends move events only while a button is held, and the hover cursors
    // would not follow the pointer.
    setMouseTracking(true);
    dragView_->setGeometry(rect());
}

void QMTransparentWindow::setIsFullCapture(bool full)
{
    isFullCapture_ = full;
    // Only freezing drops the cursor here; after unfreezing, the next hover move sets it again.
    if (frozen())
        unsetCursor();
    update();
}

void QMTransparentWindow::setAready(bool settled)
{
    aready_ = settled;
    if (frozen())
        unsetCursor();
    update();
}

QRectF QMTransparentWindow::regionFrame() const
{
    return ScreenSpace::fromGlobal(geometry());
}

void QMTransparentWindow::paintEvent(QPaintEvent* event)
{
    VRCountdownWindow::paintEvent(event);
    QPainter painter(this);
    // Source mode replaces the pixels, alpha included, instead of blending. With the default mode
    // the transparent fill would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), background_ == Background::HalfBlack ? QColor(0, 0, 0, 128) : QColor(Qt::transparent));
}

void QMTransparentWindow::resizeEvent(QResizeEvent* event)
{
    VRCountdownWindow::resizeEvent(event);
    // No layout manages the outline view, so it has to be resized by hand along with the window.
    dragView_->setGeometry(rect());
}

void QMTransparentWindow::showCursor(CaptureRegion::Cursor cursor)
{
    setCursor(shapeOf(cursor));
}

void QMTransparentWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (frozen())
        return;
    if (event->buttons() & Qt::LeftButton) {
        mouseDragged(event);
        return;
    }
    showCursor(CaptureRegion::hoverCursor(regionFrame(), ScreenSpace::fromGlobal(event->globalPosition())));
}

void QMTransparentWindow::mousePressEvent(QMouseEvent* event)
{
    if (frozen() || event->button() != Qt::LeftButton)
        return;
    const QRectF frame = regionFrame();
    const QPointF pointer = ScreenSpace::fromGlobal(event->globalPosition());
    resizeType_ = CaptureRegion::resizeTypeAt(frame, pointer);
    showCursor(CaptureRegion::pressCursor(frame, pointer));
    lastGlobal_ = event->globalPosition();
}

void QMTransparentWindow::mouseDragged(QMouseEvent* event)
{
    const QPointF global = event->globalPosition();
    CaptureRegion::Drag drag;
    // Global positions are used because the window itself moves under the pointer. The deltas keep
    // Qt's y-down sense: from y 300 to 310, dy is 10.
    drag.dx = global.x() - lastGlobal_.x();
    drag.dy = global.y() - lastGlobal_.y();
    drag.pointer = ScreenSpace::fromGlobal(global);
    // Stored before the result is known, so movement that yields no frame is spent and not added
    // to the next delta.
    lastGlobal_ = global;
    const std::optional<QRectF> frame =
        CaptureRegion::draggedFrame(resizeType_, regionFrame(), mainScreenFrame(), drag);
    if (!frame)
        return;
    setGeometry(ScreenSpace::toGlobal(*frame));
    update();
}

void QMTransparentWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (frozen() || event->button() != Qt::LeftButton)
        return;
    // After a resize only the type is reset, and the cursor stays until the next hover move.
    if (resizeType_ != CaptureRegion::kMove)
        resizeType_ = CaptureRegion::kMove;
    else
        showCursor(CaptureRegion::Cursor::OpenHand);
}
