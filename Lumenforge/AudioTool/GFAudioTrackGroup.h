#pragma once
// All render sound tracks of a preview or a build, mixed into one buffer of signed 16-bit samples
// with saturation.

#include "GFAudioTrack.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class GFAudioTrackGroup {
public:
    GFAudioTrackGroup() = default;
    ~GFAudioTrackGroup();
    GFAudioTrackGroup(const GFAudioTrackGroup&) = delete;
    GFAudioTrackGroup& operator=(const GFAudioTrackGroup&) = delete;

    // Hands the track the group's delegate and data source and the next track index, appends it,
    // then tells the delegate.
    void addTrack(const GFAudioTrackPtr& track);
    GFAudioTrackPtr trackAtIndex(int64_t index) const;
    int64_t countOfTracks() const;
    void removeTracks();

    // The longest track's length in microseconds; 0 without tracks.
    int64_t duration() const;

    // Mixes `size` bytes of every track at `timestampUs` into `buffer` (zeroed first). Answers
    // `size` while the time lies within the group's length, whether or not a track had sound,
    // and 0 past it.
    int getAudioSamples(int16_t* buffer, int size, int64_t timestampUs);

    // Called when a track's clips change; set before tracks are added.
    void setContentChanged(std::function<void()> changed) { contentChanged_ = std::move(changed); }

    // Not owned.
    GFAudioTrackGroupDelegate* delegate() const { return delegate_; }
    void setDelegate(GFAudioTrackGroupDelegate* delegate) { delegate_ = delegate; }
    GFAudioTrackGroupDatasource* datasource() const { return datasource_; }
    void setDatasource(GFAudioTrackGroupDatasource* datasource) { datasource_ = datasource; }

private:
    mutable std::mutex tracksMutex_;
    std::vector<GFAudioTrackPtr> audioTracks_;
    // Guarded by mixMutex_: one mix at a time uses the scratch buffer.
    std::mutex mixMutex_;
    std::vector<uint8_t> audio_buf_;
    std::atomic<GFAudioTrackGroupDelegate*> delegate_ { nullptr };
    std::atomic<GFAudioTrackGroupDatasource*> datasource_ { nullptr };
    std::function<void()> contentChanged_;
};
