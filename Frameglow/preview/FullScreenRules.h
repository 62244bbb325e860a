#pragma once
// The full-screen controls' rules, without a display: the time labels, the idle count that takes
// the controls down, where each control lies in the bar (y-up, as stored) and which images the
// buttons show.

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>

namespace fullscreen {

// The elapsed and remaining labels for the played fraction of `totalSeconds`, in whole seconds:
// "01:02" and "- 01:02".
struct TimeLabels {
    QString elapsed;
    QString remaining;
    friend bool operator==(const TimeLabels&, const TimeLabels&) = default;
};
TimeLabels timeLabels(double totalSeconds, double fraction);

// The played fraction: 0 when the total is not positive.
double currentPercent(double currentSeconds, double totalSeconds);

// One tick of the one-second idle timer: the count goes up, and once it had reached 10 the
// controls go down and the count starts again, so they go on the eleventh quiet tick.
struct IdleTick {
    int64_t autoTime = 0;
    bool hide = false;
    friend bool operator==(const IdleTick&, const IdleTick&) = default;
};
IdleTick idleTick(int64_t autoTime);

// The stored rectangles the bar uses on the targets that keep them.
struct StoredRects {
    QRectF progressBar;
    QRectF voiceLogo;
    QRectF playPause;
    QRectF escFull;
};

// Every control's rectangle in a bar of `bar` size, y-up.
struct ControlRects {
    QRectF progress;
    double progressKnobOffset = 0.0;
    double progressSpacing = 0.0;
    QRectF voiceLogo;
    QRectF playPause;
    QRectF escFull;
    QRectF voiceSlider;
    QRectF leftLabel;
    QRectF rightLabel;
};
ControlRects controlRects(QSizeF bar, bool isRXTarget, const StoredRects& stored);

// A y-up rectangle in a bar `barHeight` high as the widget's own (y-down) geometry.
QRect toWidgetGeometry(const QRectF& rect, double barHeight);

// Button images by name: normal and pressed.
struct ButtonImages {
    QString normal;
    QString pressed;
    friend bool operator==(const ButtonImages&, const ButtonImages&) = default;
};
// State 1 shows pause (the preview plays), any other play.
ButtonImages playButtonImages(int state);
ButtonImages voiceLogoImages(bool muted);
// What the mute button shows after the volume slider moved to `volume`.
ButtonImages voiceLogoImagesForVolume(double volume);

} // namespace fullscreen
