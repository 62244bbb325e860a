#pragma once
// The Ken Burns, crop and fit editor over a sample photo, in each of its modes.

#include "GallerySheet.h"

GallerySheet kenBurnsEditorSheet();
