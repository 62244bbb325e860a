/*
 * Holds the sound tracks and sums their chunks for one timeline time into a single buffer. One
 * mutex guards the track list and another the mix with its scratch buffer, so tracks can be added
 * or removed while a mix reads files.
 */
#include "GFAudioTrackGroup.h"

#include "MixSound2.h"

#include <algorithm>
#include <cstring>

GFAudioTrackGroup::~GFAudioTrackGroup()
{
    removeTracks();
}

void GFAudioTrackGroup::addTrack(const GFAudioTrackPtr& track)
{
    track->setDelegate(delegate_);
    track->setDatasource(datasource_);
    if (contentChanged_)
        track->setContentChanged(contentChanged_);
    int64_t index = 0;
    {
        std::lock_guard lock(tracksMutex_);
        index = static_cast<int64_t>(audioTracks_.size());
        track->setTrackIndex(static_cast<uint64_t>(index));
        audioTracks_.push_back(track);
    }
    // Called after the unlock, so the delegate can look tracks up in the group without
    // deadlocking.
    if (auto* listener = delegate())
        listener->audioTrack(track.get(), index);
}

GFAudioTrackPtr GFAudioTrackGroup::trackAtIndex(int64_t index) const
{
    std::lock_guard lock(tracksMutex_);
    if (index < 0 || index >= static_cast<int64_t>(audioTracks_.size()))
        return nullptr;
    return audioTracks_[size_t(index)];
}

int64_t GFAudioTrackGroup::countOfTracks() const
{
    std::lock_guard lock(tracksMutex_);
    return static_cast<int64_t>(audioTracks_.size());
}

void GFAudioTrackGroup::removeTracks()
{
    std::vector<GFAudioTrackPtr> tracks;
    {
        std::lock_guard lock(tracksMutex_);
        // Swapped out so that the tracks are destroyed after the unlock; their destructors take
        // locks of their own.
        tracks.swap(audioTracks_);
    }
}

int64_t GFAudioTrackGroup::duration() const
{
    std::lock_guard lock(tracksMutex_);
    int64_t longest = 0;
    for (const auto& track : audioTracks_)
        longest = std::max(longest, track->trackduration());
    return longest;
}

int GFAudioTrackGroup::getAudioSamples(int16_t* buffer, int size, int64_t timestampUs)
{
    if (size <= 0)
        return 0;
    std::memset(buffer, 0, size_t(size));
    // At exactly the group's length this lets the request through, and the tracks answer 0, which
    // gives a chunk of silence.
    if (duration() < timestampUs)
        return 0;
    std::vector<GFAudioTrackPtr> tracks;
    {
        std::lock_guard lock(tracksMutex_);
        // The copied pointers keep the tracks alive through the mix without holding the list's
        // mutex.
        tracks = audioTracks_;
    }
    std::lock_guard lock(mixMutex_);
    // Allocated with the first request's size; a larger request later grows it.
    if (audio_buf_.size() < size_t(size))
        audio_buf_.resize(size_t(size));
    uint8_t* scratch = audio_buf_.data();
    for (size_t i = 0; i < tracks.size(); ++i) {
        // Cleared for each track: one whose clip begins inside the chunk writes just the tail.
        std::memset(scratch, 0, size_t(size));
        if (tracks[i]->getAudioSamples(scratch, size, timestampUs) <= 0)
            continue;
        if (i == 0)
            std::memcpy(buffer, scratch, size_t(size));
        else
            MixSound2(buffer, reinterpret_cast<const int16_t*>(scratch), size);
    }
    return size;
}
