#pragma once
// Gallery sheets of the skinned lists: the image browser, the tree view and the thumbnail strip.

#include "GallerySheet.h"

#include <QImage>

#include <functional>

// `skin` finds a skin image by file name and notes the ones that are missing.
GallerySheet imageBrowserSheet(const std::function<QImage(const char*)>& skin);
GallerySheet treeViewSheet(const std::function<QImage(const char*)>& skin);
GallerySheet thumbStripSheet(const std::function<QImage(const char*)>& skin);
