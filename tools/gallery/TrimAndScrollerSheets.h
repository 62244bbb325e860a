#pragma once
// Gallery sheets of the trim controls, the full-screen control overlay, the scrollers and the
// table headers.

#include "GallerySheet.h"

#include <QImage>
#include <QString>

#include <functional>
#include <utility>
#include <vector>


// `skin` answers a skin image by file name (and notes a missing one).
std::vector<GallerySheetMaker> trimAndScrollerSheets(std::function<QImage(const char*)> skin);
