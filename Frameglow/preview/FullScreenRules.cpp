/*
 * Pure functions that work out what the full-screen control bar shows and where, from plain
 * numbers and stored rectangles. They share no state: the idle count goes in and comes back with
 * each call, and a stored rectangle without area falls back to a fixed or centred one.
 */
#include "FullScreenRules.h"

#include <VRCommon.h>
#include <cmath>

namespace fullscreen {

namespace {

    // A default QRectF is 0 by 0 and so counts as not stored.
    bool usable(const QRectF& rect)
    {
        return rect.width() != 0.0 && rect.height() != 0.0;
    }

    QString wholeSeconds(double seconds)
    {
        return VRCommon::formatTimeDescStr(std::trunc(seconds));
    }

} // namespace

TimeLabels timeLabels(double totalSeconds, double fraction)
{
    // Each part is truncated on its own, so the two can add up to a second less than the total:
    // 101 s at 0.5 gives 50 and 50.
    return { wholeSeconds(totalSeconds * fraction),
        QStringLiteral("- %1").arg(wholeSeconds((1.0 - fraction) * totalSeconds)) };
}

double currentPercent(double currentSeconds, double totalSeconds)
{
    return totalSeconds > 0.0 ? currentSeconds / totalSeconds : 0.0;
}

IdleTick idleTick(int64_t autoTime)
{
    if (autoTime >= 10)
        return { 0, true };
    return { autoTime + 1, false };
}

ControlRects controlRects(QSizeF bar, bool isRXTarget, const StoredRects& stored)
{
    const double w = bar.width();
    const double h = bar.height();
    ControlRects rects;
    // Knob offset and spacing go with the chosen rectangle, so they change together.
    if (isRXTarget && usable(stored.progressBar)) {
        rects.progress = stored.progressBar;
        rects.progressKnobOffset = 8.0;
        rects.progressSpacing = 10.0;
    } else {
        rects.progress = QRectF(60, 5, 480, 16);
        rects.progressKnobOffset = 5.0;
        rects.progressSpacing = 6.0;
    }
    rects.voiceLogo = isRXTarget && usable(stored.voiceLogo) ? stored.voiceLogo : QRectF(13, 32, 24, 24);
    // Centred across and raised by 14: a 600 by 60 bar gives x 288, y 32.
    rects.playPause
        = isRXTarget && usable(stored.playPause) ? stored.playPause : QRectF((w - 24) / 2, (h - 24) / 2 + 14, 24, 24);
    rects.escFull = isRXTarget && usable(stored.escFull) ? stored.escFull : QRectF(w - 44, (h - 24) / 2 + 14, 24, 24);
    rects.voiceSlider = QRectF(32, 31, 80, 20);
    rects.leftLabel = QRectF(2, 6, 60, 16);
    rects.rightLabel = QRectF(540, 6, 60, 16);
    return rects;
}

// In a bar 60 high, y 5 with height 16 becomes 60 - 5 - 16 = 39 from the top.
QRect toWidgetGeometry(const QRectF& rect, double barHeight)
{
    return QRectF(rect.x(), barHeight - rect.y() - rect.height(), rect.width(), rect.height()).toRect();
}

ButtonImages playButtonImages(int state)
{
    if (state == 1)
        return { QStringLiteral("FullCtrlPauseNormal.png"), QStringLiteral("FullCtrlPausePress.png") };
    return { QStringLiteral("FullCtrlPlayNormal.png"), QStringLiteral("FullCtrlPlayPress.png") };
}

ButtonImages voiceLogoImages(bool muted)
{
    if (muted)
        return { QStringLiteral("FullCtrlNoVoiceLogo.png"), QStringLiteral("FullCtrlNoVoiceLogo.png") };
    return { QStringLiteral("FullCtrlVoiceLogoNormal.png"), QStringLiteral("FullCtrlVoiceLogoPress.png") };
}

// Both states share one image, so pressing does not change the picture.
ButtonImages voiceLogoImagesForVolume(double volume)
{
    const QString name
        = volume < 0.01 ? QStringLiteral("FullCtrlNoVoiceLogo.png") : QStringLiteral("FullCtrlVoiceLogo.png");
    return { name, name };
}

} // namespace fullscreen
