/*
 * Turns the watermark's settings into inputs of the renderer that draws it. A text wins over a
 * picture, and the input not used is cleared so that a renderer kept between frames shows no
 * leftover.
 */
#include "GFWatermark.h"

#include <algorithm>

QColor GFWatermark::drawnColor() const
{
    QColor colour = fontColor;
    // Replaces any alpha the font colour had; 1.5 counts as 1.0.
    colour.setAlphaF(std::clamp(alpha, 0.0F, 1.0F));
    return colour;
}

void GFWatermark::applyTo(GFRenderer& banner) const
{
    if (!context.isEmpty()) {
        banner.clearValue(QStringLiteral("Image"));
        banner.setValue(context, QStringLiteral("Text"));
        banner.setValue(fontName, QStringLiteral("Font_Name"));
        banner.setValue(static_cast<double>(fontSize), QStringLiteral("Font_Size"));
    } else if (!image.isNull()) {
        banner.clearValue(QStringLiteral("Text"));
        banner.setValue(image, QStringLiteral("Image"));
        banner.setValue(static_cast<double>(zoomImageRadio), QStringLiteral("ImageRadio"));
    }
    banner.setValue(drawnColor(), QStringLiteral("Font_Color"));
    banner.setValue(static_cast<double>(position), QStringLiteral("Position"));
}
