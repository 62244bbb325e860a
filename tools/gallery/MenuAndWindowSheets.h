#pragma once
// Gallery sheets of the pop-up buttons with their menus open, the image pop-up button, the
// pop-up cell, the countdown panel, the screen-region picker and the drag window.

#include "GallerySheet.h"

#include <QImage>
#include <QString>

#include <functional>
#include <utility>
#include <vector>


// Adds the sheets to `sheets`; `skin` finds (and notes missing) skin images.
void appendMenuAndWindowSheets(std::vector<GallerySheetMaker>& sheets, const GallerySkin& skin);
