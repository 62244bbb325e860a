#pragma once
// The render title tracks of a player or a build, in track order.

#include "GFSubtitleTrack.h"

#include <memory>
#include <mutex>
#include <vector>

class GFSubtitleTrackGroup {
public:
    void addTrack(std::shared_ptr<GFSubtitleTrack> track);
    int64_t countOfTracks() const;
    // The track at a valid index; nothing otherwise.
    std::shared_ptr<GFSubtitleTrack> trackAtIndex(int64_t index) const;
    std::vector<std::shared_ptr<GFSubtitleTrack>> tracks() const;

    // Every track renders `seconds` in order; answers whether any drew.
    bool renderAtTime(double seconds, bool playing);

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<GFSubtitleTrack>> tracks_;
};
