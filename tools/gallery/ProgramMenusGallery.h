#pragma once
// The program's menus as a user opens them: the application, Build and Help menus of the window
// and the top bar's build menu, without the items whose windows the program does not have, and
// with the disc and media-library items before and after their hand-off is set up.

#include "GallerySheet.h"

void appendProgramMenusSheets(std::vector<GallerySheetMaker>& sheets);
