#pragma once
// The media of the road, made before the program starts: photos of mixed shapes and sizes (every
// 25th of 24 megapixels), a movie clip with sound and a piece of music.

#include <string>
#include <vector>

struct RoadMedia {
    std::vector<std::string> photos;
    std::string clip;
    std::string music;
};

// Makes `photos` photos, the clip and the music in `folder` (made when missing), several ffmpeg programs at a time;
// empty paths when one of them fails.
RoadMedia makeRoadMedia(const std::string& folder, int photos);
