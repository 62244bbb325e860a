#pragma once
// The user's watermark as the preview draws it: read from the shared settings store once, when
// the preview loads, and handed to the player view.

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>

class GFTimelinePlayerView;

struct KDWatermarkValues {
    int position = 0;
    QString context; // the text; empty for a picture watermark
    QImage image; // the picture; null for a text watermark
    float alpha = 1.0F;
    QString fontName;
    float fontSize = 0.0F; // the text size over half the player's width
    QColor fontColor;
    bool drawBanner = false;
};

// The stored watermark for a player `playerWidth` wide (positive). A picture watermark whose file
// is missing takes the application image the store names, or none. Writes the font scale back
// to the store for the movie build.
KDWatermarkValues watermarkFromSettings(
    double playerWidth, const std::function<QImage(const QString&)>& applicationImage);

void applyWatermark(GFTimelinePlayerView& player, const KDWatermarkValues& values);
