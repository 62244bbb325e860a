#pragma once
// The video lane for the gallery: effect objects sharing their photo slots, and the lane while
// photos, a transition or a scale are dragged over it.

#include "GallerySheet.h"

GallerySheet videoLaneSheet();
