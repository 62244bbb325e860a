#pragma once
// The storyboard grid for the gallery: photos and transitions in rows, a selection, a move's
// insertion line, an effect on a transition and the empty grid's hint.

#include "GallerySheet.h"

GallerySheet storyboardSheet();
