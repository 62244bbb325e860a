/*
 * startTip() builds a fresh window, zeroes the elapsed count and starts a one-second timer; each
 * tick then works out the remainder from the configured time and rewrites the text. The tick that
 * reaches zero stops the timer and closes the window before the delegate hears of it. Set the
 * duration before starting, since the first text is made from it.
 */
#include "VRTipController.h"

#include "ScreenSpace.h"

VRTipController::VRTipController(QObject* parent)
    : QObject(parent)
{
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &VRTipController::updateCountingDownView);
}

VRTipController::~VRTipController() = default;

QString VRTipController::countingDownMsg(std::int64_t seconds)
{
    return QStringLiteral("Start in %1 seconds").arg(seconds);
}

QRectF VRTipController::waitingWindowFrame(QSizeF screen)
{
    // On a 1920 x 1080 screen this gives x 720 and y 420.
    return QRectF((screen.width() - 480) / 2, (screen.height() - 240) / 2, 480, 240);
}

void VRTipController::startTip()
{
    showWaitingWindow();
    elapsed_ = 0;
    timer_.start();
}

void VRTipController::showWaitingWindow()
{
    const QRectF frame = waitingWindowFrame(ScreenSpace::mainScreenSize());
    window_ = std::make_unique<VRCountdownWindow>(frame);
    // The window is the view's Qt parent and deletes it, so view_ only borrows; replacing window_
    // destroys the earlier view too.
    view_ = new VRCountdownView(window_.get());
    view_->setGeometry(0, 0, window_->width(), window_->height());
    view_->setCountingDownMsg(countingDownMsg(static_cast<std::int64_t>(startUpRecordTime_)));
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void VRTipController::updateCountingDownView()
{
    ++elapsed_;
    // With a time of 3 the texts run 3, 2, 1, 0, and the third tick ends the count.
    const std::int64_t remaining = static_cast<std::int64_t>(startUpRecordTime_) - elapsed_;
    if (view_) {
        view_->setCountingDownMsg(countingDownMsg(remaining));
        view_->update();
    }
    if (remaining <= 0) {
        closeCountDownWin();
        if (tipControllerDelegate_)
            tipControllerDelegate_->finishTip();
    }
}

bool VRTipController::closeCountDownWin()
{
    timer_.stop();
    if (window_)
        window_->close();
    return true;
}
