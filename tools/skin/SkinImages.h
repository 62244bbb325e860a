#pragma once
// Writes the skin bundle's pictures from its compositions: a thumbnail <name>.jpg and an icon
// <name>.png per listed composition, the fallback icons "Motion" and "Subtitle", and the
// "Preview" pictures.

#include "SkinCatalogue.h"
#include "SkinRenderer.h"

#include <Result.h>

#include <QSize>

class SkinImages {
public:
    static constexpr QSize kThumbnailSize {240, 135};
    static constexpr QSize kIconSize {64, 36};
    static constexpr QSize kPreviewSize {480, 270};

    SkinImages(const SkinCatalogue& catalogue, SkinRenderer& renderer);

    // Writes every picture into `folder`; the first failure ends the run.
    mv::Result<bool> writeAll(const QString& folder);

    static QImage motionIcon();
    static QImage subtitleIcon();

private:
    mv::Result<bool> save(const QImage& image, const QString& path, const char* format);

    const SkinCatalogue& catalogue_;
    SkinRenderer& renderer_;
};
