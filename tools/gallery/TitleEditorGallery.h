#pragma once
// The title editor over a preview-sized picture with a two-line title, and its font picker.

#include "GallerySheet.h"

GallerySheet titleEditorSheet();
