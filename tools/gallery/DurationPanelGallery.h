#pragma once
// The duration panel as the timeline opens it, over a title and over an effect object.

#include "GallerySheet.h"

GallerySheet durationPanelSheet();
