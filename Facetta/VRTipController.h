#pragma once
// The countdown before a recording: a panel in the middle of the main screen reading "Start in
// N seconds", counting down once a second; at 0 the panel closes and the delegate is told.

#include "VRCountdownView.h"
#include "VRCountdownWindow.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>

// Every method is optional: the default does nothing.
class VRTipControllerDelegate {
public:
    virtual ~VRTipControllerDelegate() = default;
    virtual void finishTip() {}
};

class VRTipController : public QObject {
    Q_OBJECT
public:
    explicit VRTipController(QObject* parent = nullptr);
    ~VRTipController() override;

    VRTipControllerDelegate* tipControllerDelegate() const { return tipControllerDelegate_; }
    void setTipControllerDelegate(VRTipControllerDelegate* delegate) { tipControllerDelegate_ = delegate; }
    std::uint64_t startUpRecordTime() const { return startUpRecordTime_; }
    void setStartUpRecordTime(std::uint64_t seconds) { startUpRecordTime_ = seconds; }

    // Shows the panel and starts counting.
    void startTip();
    void showWaitingWindow();
    // One second has passed (the timer's tick).
    void updateCountingDownView();
    // Stops the timer and closes the panel.
    bool closeCountDownWin();

    // "Start in %ld seconds".
    static QString countingDownMsg(std::int64_t seconds);
    // The panel's frame, 480 x 240 in the middle of a screen of `screen` (y-up).
    static QRectF waitingWindowFrame(QSizeF screen);

    VRCountdownWindow* countdownWindow() const { return window_.get(); }
    VRCountdownView* countdownView() const { return view_; }
    bool isCounting() const { return timer_.isActive(); }

private:
    VRTipControllerDelegate* tipControllerDelegate_ = nullptr;
    std::uint64_t startUpRecordTime_ = 0;
    std::unique_ptr<VRCountdownWindow> window_;
    VRCountdownView* view_ = nullptr;
    QTimer timer_;
    std::int64_t elapsed_ = 0;
};
