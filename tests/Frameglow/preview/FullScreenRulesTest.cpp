// The full-screen controls' rules: time labels, the idle count, and where the controls lie.
#include <FullScreenRules.h>
#include <gtest/gtest.h>

using namespace fullscreen;

TEST(FullScreenRules, TimeLabelsInWholeSeconds)
{
    struct Case {
        double total;
        double fraction;
        TimeLabels labels;
    };
    // At 125 s and half way both sides stand at 62.5 s and both labels drop the half, so they add
    // up to 124 s. The hours field appears for 3725 s, which is 1 h 2 min 5 s, but not in the zero
    // beside it: each label decides on its own hours.
    for (const Case& c : { Case { 125, 0.5, { "01:02", "- 01:02" } }, Case { 3725, 1.0, { "01:02:05", "- 00:00" } },
             Case { 125, 0.0, { "00:00", "- 02:05" } }, Case { 0, 0.3, { "00:00", "- 00:00" } } }) {
        EXPECT_EQ(timeLabels(c.total, c.fraction), c.labels) << c.total << " s at " << c.fraction;
    }
    EXPECT_DOUBLE_EQ(currentPercent(30, 120), 0.25);
    // A total of zero gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(currentPercent(30, 0), 0.0);
}

TEST(FullScreenRules, ControlsGoOnTheEleventhQuietTick)
{
    // The count lives with the caller, which must pass back what the last tick returned.
    int64_t autoTime = 0;
    for (int tick = 1; tick <= 10; ++tick) {
        const IdleTick result = idleTick(autoTime);
        ASSERT_FALSE(result.hide) << "tick " << tick;
        autoTime = result.autoTime;
    }
    // The tick that hides also returns a count of 0, so the next quiet spell starts from the
    // beginning.
    EXPECT_EQ(idleTick(autoTime), (IdleTick { 0, true }));
}

TEST(FullScreenRules, ControlRectanglesOfTheBar)
{
    const QSizeF bar(600, 60);
    const StoredRects stored { QRectF(10, 20, 300, 12), QRectF(1, 2, 20, 20), QRectF(100, 10, 30, 30),
        QRectF(500, 10, 30, 30) };

    // Without the stored-rectangle target the defaults hold, whatever is stored.
    const ControlRects plain = controlRects(bar, false, stored);
    // The bar leaves 60 points on either side: 600 - 2 * 60 = 480.
    EXPECT_EQ(plain.progress, QRectF(60, 5, 480, 16));
    EXPECT_EQ(plain.progressKnobOffset, 5.0);
    EXPECT_EQ(plain.progressSpacing, 6.0);
    EXPECT_EQ(plain.playPause, QRectF(288, 32, 24, 24)); // centred, 14 points above the middle
    EXPECT_EQ(plain.escFull, QRectF(556, 32, 24, 24));
    EXPECT_EQ(plain.voiceLogo, QRectF(13, 32, 24, 24));

    const ControlRects rx = controlRects(bar, true, stored);
    EXPECT_EQ(rx.progress, stored.progressBar);
    EXPECT_EQ(rx.progressKnobOffset, 8.0);
    EXPECT_EQ(rx.progressSpacing, 10.0);
    EXPECT_EQ(rx.playPause, stored.playPause);
    EXPECT_EQ(rx.escFull, stored.escFull);
    EXPECT_EQ(rx.voiceLogo, stored.voiceLogo);

    // A stored rectangle without width or height is not used.
    const ControlRects unset = controlRects(bar, true, StoredRects { QRectF(10, 20, 0, 12), {}, {}, {} });
    EXPECT_EQ(unset.progress, QRectF(60, 5, 480, 16));
    // The spacing goes with the rectangle in use, not with the flag: the flag is true here, yet
    // the default 6 holds because the stored progress bar has no width.
    EXPECT_EQ(unset.progressSpacing, 6.0);
    EXPECT_EQ(unset.playPause, plain.playPause);

    // y-up in the bar becomes the widget's y-down geometry.
    EXPECT_EQ(toWidgetGeometry(QRectF(60, 5, 480, 16), 60), QRect(60, 39, 480, 16));
}

TEST(FullScreenRules, ButtonImages)
{
    EXPECT_EQ(playButtonImages(1), (ButtonImages { "FullCtrlPauseNormal.png", "FullCtrlPausePress.png" }));
    EXPECT_EQ(playButtonImages(0), (ButtonImages { "FullCtrlPlayNormal.png", "FullCtrlPlayPress.png" }));
    EXPECT_EQ(voiceLogoImages(true), (ButtonImages { "FullCtrlNoVoiceLogo.png", "FullCtrlNoVoiceLogo.png" }));
    EXPECT_EQ(voiceLogoImages(false), (ButtonImages { "FullCtrlVoiceLogoNormal.png", "FullCtrlVoiceLogoPress.png" }));
    EXPECT_EQ(voiceLogoImagesForVolume(0.005).normal, "FullCtrlNoVoiceLogo.png");
    // 0.01 already counts as audible, and its picture has another name than the normal one of
    // voiceLogoImages(false).
    EXPECT_EQ(voiceLogoImagesForVolume(0.01).normal, "FullCtrlVoiceLogo.png");
}
