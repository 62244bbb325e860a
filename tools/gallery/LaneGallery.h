#pragma once
// The lane base for the gallery: a lane's skin with the picture it shows while empty, beside a
// lane holding clips, and the clips' setting picture.

#include "GallerySheet.h"

GallerySheet laneSheet();
