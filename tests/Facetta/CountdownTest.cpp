/*
 * Checks the countdown before a recording and the place of its panel. The tests call the tick
 * method themselves instead of waiting for a timer, so the message, the delegate and the window
 * can be compared after each step. Starting shows the window with the full time; the tick that
 * reaches 0 hides it and tells the delegate.
 */
#include "VRTipController.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

class CountingDelegate : public VRTipControllerDelegate {
public:
    int finished = 0;
    void finishTip() override { ++finished; }
};

TEST(VRTipControllerTest, CountsDownThreeTwoOneZeroAndThenFinishesOnce)
{
    CountingDelegate delegate;
    VRTipController controller;
    controller.setTipControllerDelegate(&delegate);
    controller.setStartUpRecordTime(3);
    controller.startTip();
    ASSERT_NE(controller.countdownView(), nullptr);
    EXPECT_TRUE(controller.isCounting());
    EXPECT_TRUE(controller.countdownWindow()->isVisible());

    QStringList shown {controller.countdownView()->countingDownMsg()};
    // Three ticks give four messages, as the first was taken before the loop. The check ahead of
    // each tick proves that the delegate is not told early.
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(delegate.finished, 0);
        controller.updateCountingDownView();
        shown << controller.countdownView()->countingDownMsg();
    }
    EXPECT_EQ(shown, (QStringList {"Start in 3 seconds", "Start in 2 seconds", "Start in 1 seconds",
                                   "Start in 0 seconds"}));
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_FALSE(controller.isCounting());
    EXPECT_FALSE(controller.countdownWindow()->isVisible());
}

TEST(VRTipControllerTest, ThePanelSitsInTheMiddleOfTheMainScreen)
{
    // (1440 - 480) / 2 = 480 and (900 - 240) / 2 = 330; a size of 0 gives negative origins.
    EXPECT_EQ(VRTipController::waitingWindowFrame(QSizeF(1440, 900)), QRectF(480, 330, 480, 240));
    // No screen.
    EXPECT_EQ(VRTipController::waitingWindowFrame(QSizeF(0, 0)), QRectF(-240, -120, 480, 240));

    VRTipController controller;
    controller.showWaitingWindow();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(controller.countdownWindow()->geometry().center(), screen.center());
    EXPECT_EQ(controller.countdownWindow()->size(), QSize(480, 240));
    EXPECT_EQ(controller.countdownView()->size(), QSize(480, 240));
}

} // namespace
