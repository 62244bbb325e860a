#pragma once
// The capture-region window over a desktop, the multi-clip range strip in its states and the
// sound-recording help pop-up.

#include "GallerySheet.h"

#include <utility>
#include <vector>

void appendClipveilSheets(std::vector<GallerySheetMaker>& sheets, const GallerySkin& skin);
