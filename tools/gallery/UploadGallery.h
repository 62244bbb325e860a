#pragma once
// The YouTube and Facebook upload windows: sign-in, the details of the video, building and
// uploading, and their questions and results.

#include "GallerySheet.h"

#include <vector>

void appendUploadSheets(std::vector<GallerySheetMaker>& sheets);
