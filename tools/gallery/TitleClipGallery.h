#pragma once
// Title clips alone on skins of several heights (what each has room for), and the pictures a
// move of a sound clip or a title drags.

#include "GallerySheet.h"

GallerySheet titleClipSheet();
