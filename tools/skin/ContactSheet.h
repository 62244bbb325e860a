#pragma once
// One picture for review of the whole skin: a row per composition with its name and its frames
// at several progress values.

#include "SkinCatalogue.h"
#include "SkinRenderer.h"

#include <Result.h>

#include <QImage>

class ContactSheet {
public:
    static constexpr QSize kFrameSize {192, 108};
    static constexpr double kProgress[] = {0.0, 0.25, 0.5, 0.75, 1.0};

    static mv::Result<QImage> draw(const SkinCatalogue& catalogue, SkinRenderer& renderer);
};
