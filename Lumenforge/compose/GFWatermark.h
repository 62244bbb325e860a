#pragma once
// The user's watermark, drawn over every frame of the preview and of a build by the composition
// "Banner": a text or a picture, its font, size and colour, its opacity, the picture's size and
// one of nine positions.

#include "GFRenderer.h"

#include <QColor>
#include <QImage>
#include <QString>

struct GFWatermark {
    static inline const QString kCompositionName = QStringLiteral("Banner");

    QString context; // the text; empty for a picture watermark
    QImage image;
    QString fontName = QStringLiteral("LucidaGrande");
    float fontSize = 0.07F;
    QColor fontColor = Qt::white;
    float alpha = 1.0F;
    float zoomImageRadio = 15.0F;
    int position = 8;

    // The colour with the opacity as its alpha (what the watermark is drawn in).
    QColor drawnColor() const;

    // Sets the inputs of a "Banner" renderer: the text's or the picture's, then colour and
    // position. The caller holds the renderer's lock when a frame may be drawn meanwhile.
    void applyTo(GFRenderer& banner) const;
};
