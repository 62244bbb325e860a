#pragma once
// The timeline's pictures for the gallery: the root view over the fake storyboards, the ruler
// at its zooms and styles, the insertion line, the transition cell and the drawing helpers.

#include "GallerySheet.h"

GallerySheet timelineSheet();
