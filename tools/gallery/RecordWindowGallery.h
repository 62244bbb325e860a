#pragma once
// The recording window, idle and while recording.

#include "GallerySheet.h"

GallerySheet recordWindowSheet();
