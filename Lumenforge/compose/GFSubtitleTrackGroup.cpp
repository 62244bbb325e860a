/*
 * Holds an ordered set of title tracks and renders them one after another for the same time. The
 * mutex guards only the vector.
 */
#include "GFSubtitleTrackGroup.h"

void GFSubtitleTrackGroup::addTrack(std::shared_ptr<GFSubtitleTrack> track)
{
    std::lock_guard lock(mutex_);
    tracks_.push_back(std::move(track));
}

int64_t GFSubtitleTrackGroup::countOfTracks() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int64_t>(tracks_.size());
}

std::shared_ptr<GFSubtitleTrack> GFSubtitleTrackGroup::trackAtIndex(int64_t index) const
{
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int64_t>(tracks_.size()))
        return nullptr;
    return tracks_[static_cast<size_t>(index)];
}

std::vector<std::shared_ptr<GFSubtitleTrack>> GFSubtitleTrackGroup::tracks() const
{
    std::lock_guard lock(mutex_);
    return tracks_;
}

bool GFSubtitleTrackGroup::renderAtTime(double seconds, bool playing)
{
    bool drawn = false;
    // Iterates over a copy, so the mutex is free while frames render. The render call stands left
    // of ||, otherwise the first track that draws would stop later ones from rendering.
    for (const auto& track : tracks())
        drawn = track->renderAtTime(seconds, playing) || drawn;
    return drawn;
}
