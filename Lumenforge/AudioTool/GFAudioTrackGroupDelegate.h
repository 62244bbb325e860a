#pragma once
// What the owner of a sound track group hears when a track joins the group and when a track
// opens and places a clip; the preview binds tracks and clips to the model through it.

#include <cstdint>

class GFAudio;
class GFAudioTrack;

class GFAudioTrackGroupDelegate {
public:
    virtual ~GFAudioTrackGroupDelegate() = default;
    virtual void audioTrack(GFAudioTrack* track, int64_t didCreatedAtIndex) { (void)track, (void)didCreatedAtIndex; }
    virtual void audio(GFAudio* clip, int64_t didCreatedAtTrack, int64_t ofArray)
    {
        (void)clip, (void)didCreatedAtTrack, (void)ofArray;
    }
};
