#pragma once
// A sound track: clips placed freely in time that never overlap, with the head and tail trims
// of the sound lanes.

#include "KDAudio.h"
#include "KDTrack.h"

class KDAudioTrack final : public KDTrack {
public:
    KDAudioTrack() = default;

    // A clip of the whole file appended after the last clip (at 0 on an empty track); -1 (nothing
    // added) for a file without length.
    int64_t addAudio(const QString& path, double actualDuration);
    // A clip of the whole file placed at `trackStart`, pushing what it reaches; -1 (nothing added)
    // for a start before 0 or a file without length.
    int64_t insertAudio(const QString& path, double trackStart, double actualDuration);

    // Moves the clip to `trackStart` keeping its length, pushing the next clip when they now
    // overlap; a start before 0 or not a number is refused. The timeline's move of one clip.
    KDEditResult updateAudioTrackStart(int64_t index, double trackStart);
    // Moves the clip's head in its file, keeping its end on the track; a head before the file's
    // start is taken as its start, one at or after the clip's end is refused.
    KDEditResult updateAudioMediaStart(int64_t index, double soundStart);
    // Moves the clip's tail in its file, pushing the next clip when they now overlap; a tail past
    // the file's end is taken as its end, one at or before the clip's head is refused.
    KDEditResult updateAudioMediaStop(int64_t index, double soundStop);

    KDAudioPtr audioAtIndex(int64_t index) const;

protected:
    std::shared_ptr<KDTrack> makeEmpty() const override;
};
