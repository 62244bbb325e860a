#pragma once
// The project document's window: its main menu, the menus as they open, and the title with the
// edited mark.

#include "GallerySheet.h"

GallerySheet documentMenusSheet();
