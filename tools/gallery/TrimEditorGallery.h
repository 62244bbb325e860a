#pragma once
// The movie trim editor over a real clip, the music trim editor, and their time display, volume
// pop-up and stream pop-up.

#include "GallerySheet.h"

#include <vector>

void appendTrimEditorSheets(std::vector<GallerySheetMaker>& sheets);
