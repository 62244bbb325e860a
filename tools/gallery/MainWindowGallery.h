#pragma once
// The main window as it first opens on a 1440 x 900 and a 1920 x 1080 screen, with its stand-in
// parts, and the media browser with each of its media types.

#include "GallerySheet.h"

#include <vector>

void appendMainWindowSheets(std::vector<GallerySheetMaker>& sheets);
