#pragma once
// The sound and title lanes for the gallery: their clip views, the waveform in both styles and
// a trim in progress.

#include "GallerySheet.h"

GallerySheet soundTitleLaneSheet();
