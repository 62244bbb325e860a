#pragma once
// The edit tool bar (idle, with a selection, while playing), the base bar with its media-type
// tabs, and the top bar with its tabs and build menu.

#include "GallerySheet.h"

GallerySheet editToolBarsSheet();
