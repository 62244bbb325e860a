#pragma once
// The movie-building sheet (set up, building, its questions and the failure sheet) and the
// output settings view beside the save panel.

#include "GallerySheet.h"

#include <vector>

void appendExportSheets(std::vector<GallerySheetMaker>& sheets);
