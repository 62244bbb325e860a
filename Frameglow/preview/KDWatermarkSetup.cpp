/*
 * Gathers the stored watermark settings into one value struct, then copies that struct to the
 * player view. Reading and applying are separate steps, and the font size travels as a ratio to
 * the player's width.
 */
#include "KDWatermarkSetup.h"

#include <GFTimelinePlayerView.h>
#include <QFileInfo>
#include <Setwell.h>

KDWatermarkValues watermarkFromSettings(
    double playerWidth, const std::function<QImage(const QString&)>& applicationImage)
{
    KDWatermarkValues values;
    values.position = static_cast<int>(Setwell::waterMarkPosition());
    // Type 1 means a picture; any other value is treated as text, so only one of context and image
    // is filled.
    if (Setwell::waterMarkType() != 1) {
        values.context = Setwell::watermarkText();
    } else {
        Setwell::readWaterBookmark();
        const QString path = Setwell::watermarkImagePath();
        if (!path.isEmpty() && QFileInfo::exists(path))
            values.image = QImage(path);
        else if (const auto logo = Setwell::defaultWatermarkLogo(); logo && applicationImage)
            values.image = applicationImage(logo->toString());
    }
    values.alpha = static_cast<float>(Setwell::waterMarkAlpha());
    values.fontName = Setwell::waterTextFontName();
    // A size of 32 in a player 640 wide gives 32 / 320 = 0.1. A width of zero or less gives 0 and
    // avoids the division.
    const double scale = playerWidth > 0.0 ? Setwell::waterTextFontSize() / (0.5 * playerWidth) : 0.0;
    values.fontSize = static_cast<float>(scale);
    Setwell::setWaterTextFontSizeScale(values.fontSize);
    values.fontColor = Setwell::waterMarkTextColor();
    values.drawBanner = Setwell::enableWatermark();
    return values;
}

void applyWatermark(GFTimelinePlayerView& player, const KDWatermarkValues& values)
{
    player.setPosition(values.position);
    player.setWatermarkContext(values.context);
    player.setWatermarkImage(values.image);
    player.setWatermarkAlpha(values.alpha);
    player.setFontName(values.fontName);
    player.setFontSize(values.fontSize);
    player.setFontColor(values.fontColor);
    player.setDrawBanner(values.drawBanner);
}
