#pragma once
// The edit tool bar handing the player box to the Ken Burns editor and taking it back: the
// preview with a photo selected, the editor in the preview's place with the transport and the
// edit buttons off, the editor's own preview, and the preview back after closing.

#include "GallerySheet.h"

GallerySheet editorOpeningSheet();
