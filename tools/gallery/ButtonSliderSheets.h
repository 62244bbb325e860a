#pragma once
// The gallery's pictures of the buttons, sliders and meters.

#include "GallerySheet.h"

#include <QImage>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

using SkinLookup = std::function<QImage(const char*)>;
using SheetList = std::vector<std::pair<QString, std::function<GallerySheet()>>>;

// Adds a sheet for each button, slider and meter, drawn from the images `skin` finds.
void appendButtonAndSliderSheets(SheetList& sheets, const SkinLookup& skin);
