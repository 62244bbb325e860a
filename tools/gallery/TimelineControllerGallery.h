#pragma once
// The timeline as its controller shows a small project: photos with their effects, the music
// and a sound lane, and a title lane, in the edition's skin.

#include "GallerySheet.h"

GallerySheet timelineControllerSheet();
