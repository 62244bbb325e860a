#pragma once
// The gallery's pictures of the buttons, sliders and meters.

#include "GallerySheet.h"

#include <QImage>
#include <QString>
#include <functional>
#include <utility>
#include <vector>


// Adds a sheet for each button, slider and meter, drawn from the images `skin` finds.
void appendButtonAndSliderSheets(std::vector<GallerySheetMaker>& sheets, const GallerySkin& skin);
