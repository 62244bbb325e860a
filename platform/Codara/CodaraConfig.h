#pragma once
// The codec library's settings, kept in the user defaults: fading of the sound that readers hand
// out, the font of movie subtitles, and the number of waveform levels per second.

#include <QColor>
#include <QString>

class CodaraConfig {
public:
    static bool fadeInOut();
    static void setFadeInOut(bool fade);
    // Seconds.
    static double fadeInDuration();
    static void setFadeInDuration(double seconds);
    static double fadeOutDuration();
    static void setFadeOutDuration(double seconds);

    static QString subtitleFontName();
    static void setSubtitleFontName(const QString& name);
    // Points at a picture height of 720 pixels; scaled with the picture.
    static float subtitleFontSize();
    static void setSubtitleFontSize(float size);
    static QColor subtitleFontColor();
    static void setSubtitleFontColor(const QColor& color);

    // Waveform levels per second of sound; readers use at least 1.
    static int audioWaveSamples();
    static void setAudioWaveSamples(int samplesPerSecond);
};
