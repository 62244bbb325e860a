#pragma once
// Pictures for review of the whole skin: a row per composition with its name and its frames at
// several progress values; and the joins of a slideshow through every transition and theme, each
// between two motions, with the last frame of each effect beside the first of the next.

#include "SkinCatalogue.h"
#include "SkinRenderer.h"

#include <Result.h>

#include <QImage>

class ContactSheet {
public:
    static constexpr QSize kFrameSize {192, 108};
    static constexpr double kProgress[] = {0.0, 0.25, 0.5, 0.75, 1.0};

    static constexpr QSize kJoinFrameSize {256, 144};

    static mv::Result<QImage> draw(const SkinCatalogue& catalogue, SkinRenderer& renderer);
    static mv::Result<QImage> drawJoins(const SkinCatalogue& catalogue, SkinRenderer& renderer);
};
