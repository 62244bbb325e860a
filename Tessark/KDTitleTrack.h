#pragma once
// A title track: titles placed freely in time that never overlap.

#include "KDTitle.h"
#include "KDTrack.h"

class KDTitleTrack final : public KDTrack {
public:
    KDTitleTrack() = default;

    // A new title of the template `name` with its defaults, placed at `trackStart`; -1 (nothing
    // added) for a start before 0 or a duration of nothing.
    int64_t insertTitle(const QString& name, double trackStart, double duration);

    bool indexBeyondRange(int64_t index) const;

    // From `index` on, moves each title that overlaps the one before to that one's end; stops
    // at the first that does not. Nothing for an offset of 0 or less.
    void updateTitlesOffset(double offset, int64_t index);

    // Scales every title's start and duration so that the track lasts `length` seconds.
    void synchronizeByDuration(double length);

    KDTitlePtr titleAtIndex(int64_t index) const;

protected:
    std::shared_ptr<KDTrack> makeEmpty() const override;
};
