/*
 * Collects the controls once, while the view is built, and afterwards turns mouse drags into moves
 * of the whole window. A press records the mouse and the window's origin in y-up screen
 * coordinates; each drag step passes both, with the current mouse position, through
 * overlayDragOrigin and converts the result back to Qt's y-down desktop. The data source hears of
 * presses, enter and leave, and of positions during a locked drag, while the delegate hears of
 * activity. Both pointers may be null.
 */
#include "VRConverWinView.h"

#include "VRConverWin.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

// The default getters answer null, so a data source overrides just those it has a control for, and
// addControlOnConvertView skips the rest.
#define MV_NO_CONTROL(getter)                                                                      \
    QWidget* VRConvertWinViewDataSource::getter(VRConverWinView*)                                  \
    {                                                                                              \
        return nullptr;                                                                            \
    }
MV_NO_CONTROL(backgroundView)
MV_NO_CONTROL(playController)
MV_NO_CONTROL(playInEditorController)
MV_NO_CONTROL(voiceLogoController)
MV_NO_CONTROL(voiceSliderController)
MV_NO_CONTROL(exitFullScreenController)
MV_NO_CONTROL(nextController)
MV_NO_CONTROL(previousController)
MV_NO_CONTROL(progressController)
MV_NO_CONTROL(cutSliderController)
MV_NO_CONTROL(leftLabelController)
MV_NO_CONTROL(rightLabelController)
MV_NO_CONTROL(backController)
MV_NO_CONTROL(exportController)
MV_NO_CONTROL(trimController)
MV_NO_CONTROL(cancelTrimController)
MV_NO_CONTROL(startLabelController)
MV_NO_CONTROL(endLabelController)
#undef MV_NO_CONTROL

namespace {

// Points between the top of the lock rectangle and the top of the overlay.
constexpr double kLockTopMargin = 22;

QSizeF mainScreenSize()
{
    // With no screen attached the size is an invalid QSizeF instead of a null dereference.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? QSizeF(screen->geometry().size()) : QSizeF();
}

// y-up on the main screen from the desktop's y-down coordinates, and back.
QPointF screenYUp(QPointF point)
{
    return QPointF(point.x(), mainScreenSize().height() - point.y());
}

// The y-up origin is the bottom-left corner: on a screen 1080 high, a window at y 100 with height
// 200 gets 1080 - 300 = 780.
QPointF windowOrigin(const QWidget& window)
{
    const QRect frame = window.geometry();
    return QPointF(frame.x(), mainScreenSize().height() - (frame.y() + frame.height()));
}

QRectF rectYUp(const QRectF& rect)
{
    // QRectF::bottom() is y plus height, unlike QRect's, which is one less; the lock rectangle
    // therefore has to be converted to QRectF before it comes here.
    return QRectF(rect.x(), mainScreenSize().height() - rect.bottom(), rect.width(), rect.height());
}

} // namespace

QPointF overlayDragOrigin(QPointF originalPoint, QPointF startPoint, QPointF mouse, QSizeF window, QSizeF screen,
                          std::optional<QRectF> lockRect)
{
    // Limits are applied one after another and a later one wins. Origin (100, 100), mouse from
    // (50, 50) to (10, 300) gives (60, 350). For a 400 x 200 window on a 1920 x 1080 screen, a
    // lock of (80, 0, 800, 500) raises x to 80 and lowers y to 500 - 200 - 22 = 278.
    double x = originalPoint.x() + (mouse.x() - startPoint.x());
    double y = originalPoint.y() + (mouse.y() - startPoint.y());
    x = std::max(x, 0.0);
    y = std::max(y, 0.0);
    // Tested after the lower limit, so a window wider than the screen keeps its right edge on the
    // screen and x goes negative.
    if (window.width() + x > screen.width())
        x = screen.width() - window.width();
    if (window.height() + y > screen.height())
        y = screen.height() - window.height();
    if (lockRect) {
        const QRectF& lock = *lockRect;
        x = std::max(x, lock.x());
        y = std::max(y, lock.y());
        if (x + window.width() > lock.x() + lock.width())
            x = lock.x() + lock.width() - window.width();
        if (y + window.height() > lock.y() + lock.height() - kLockTopMargin)
            y = lock.y() + lock.height() - window.height() - kLockTopMargin;
    }
    return QPointF(x, y);
}

VRConverWinView::VRConverWinView(const QRect& frame, VRConvertWinViewDataSource* dataSource,
                                 VRConvertWinViewDelegate* delegate, QWidget* parent)
    : QWidget(parent)
    , delegate_(delegate)
    , dataSource_(dataSource)
{
    setGeometry(frame);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    // Runs after the geometry is set, so a getter that looks at the view it is given finds its
    // final size.
    addControlOnConvertView();
}

void VRConverWinView::addControlOnConvertView()
{
    if (!dataSource_)
        return;
    using Getter = QWidget* (VRConvertWinViewDataSource::*)(VRConverWinView*);
    // The order is the stacking order: the background has to stay first, or it would cover the
    // controls raised before it.
    static constexpr Getter kGetters[] = {
        &VRConvertWinViewDataSource::backgroundView,
        &VRConvertWinViewDataSource::playController,
        &VRConvertWinViewDataSource::playInEditorController,
        &VRConvertWinViewDataSource::voiceLogoController,
        &VRConvertWinViewDataSource::voiceSliderController,
        &VRConvertWinViewDataSource::exitFullScreenController,
        &VRConvertWinViewDataSource::nextController,
        &VRConvertWinViewDataSource::previousController,
        &VRConvertWinViewDataSource::progressController,
        &VRConvertWinViewDataSource::cutSliderController,
        &VRConvertWinViewDataSource::leftLabelController,
        &VRConvertWinViewDataSource::rightLabelController,
        &VRConvertWinViewDataSource::backController,
        &VRConvertWinViewDataSource::exportController,
        &VRConvertWinViewDataSource::trimController,
        &VRConvertWinViewDataSource::cancelTrimController,
        &VRConvertWinViewDataSource::startLabelController,
        &VRConvertWinViewDataSource::endLabelController,
    };
    // Each control keeps the frame it comes with; later ones lie above earlier ones.
    for (const Getter getter : kGetters) {
        if (QWidget* control = (dataSource_->*getter)(this)) {
            // setParent moves a widget to (0, 0) in its new parent and hides it, so the frame is
            // read before and put back after, and the control is shown again. From then on this
            // view deletes it.
            const QRect frame = control->geometry();
            control->setParent(this);
            control->setGeometry(frame);
            control->show();
            control->raise();
        }
    }
}

void VRConverWinView::clearAutoHideTime()
{
    if (delegate_)
        delegate_->restoreAutoHideTime();
}

void VRConverWinView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (dataSource_)
        dataSource_->mouseDownOnConverWinView();
    clearAutoHideTime();
    // Screen coordinates, because the window moves under the mouse during a drag and positions
    // local to it would shift along.
    startPoint_ = screenYUp(event->globalPosition());
    originalPoint_ = windowOrigin(*window());
}

void VRConverWinView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // Mouse tracking also delivers moves with no button down; those neither drag nor restart the
    // hide countdown.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    clearAutoHideTime();
    QWidget& overlay = *window();
    const QSizeF size = overlay.geometry().size();
    std::optional<QRectF> lock;
    // The lock applies just when the view sits in a VRConverWin whose lock is on; in another
    // window the screen edges are the sole limits.
    if (const auto* converWin = qobject_cast<const VRConverWin*>(&overlay); converWin && converWin->lockWin())
        lock = rectYUp(converWin->lockRect());
    // Worked out from the press values on every move, not from the last position, so rounding and
    // limits do not add up and the overlay rejoins the mouse when it comes back from beyond an
    // edge.
    const QPointF origin = overlayDragOrigin(originalPoint_, startPoint_, screenYUp(event->globalPosition()), size,
                                             mainScreenSize(), lock);
    if (lock && dataSource_)
        dataSource_->dragPoint(origin);
    // move() wants the top-left corner, y-down: origin y 278 with height 200 on a screen 1080 high
    // gives 602.
    overlay.move(qRound(origin.x()), qRound(mainScreenSize().height() - origin.y() - size.height()));
}

void VRConverWinView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    clearAutoHideTime();
}

void VRConverWinView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (dataSource_)
        dataSource_->mouseEnterOnConverWinView();
}

void VRConverWinView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (dataSource_)
        dataSource_->mouseExitedOnConverWinView();
}
