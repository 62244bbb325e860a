#pragma once
// The controls over the full-screen preview: paused and playing, part way through, muted, with
// the volume turned right down, and laid out for the stored-rectangle target.

#include "GallerySheet.h"

GallerySheet fullScreenControlsSheet();
