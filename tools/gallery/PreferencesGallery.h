#pragma once
// The preferences window, each of its five panes.

#include "GallerySheet.h"

GallerySheet preferencesSheet();
