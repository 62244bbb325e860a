#pragma once
// The storyboard of a slideshow: effect objects laid back to back in time, neighbours sharing
// the photo cell at their common boundary (the very same cell object in both lists). A place on
// the storyboard is (object index, cell offset).

#include "KDQuartzMovie.h"
#include "KDQuartzObject.h"
#include "KDTrack.h"

#include <QString>
#include <QVariantMap>

#include <vector>

class KDVideoTrack final : public KDTrack {
public:
    // A new track seeds the process-wide random generator with the time of day.
    KDVideoTrack();
    // A track read from an archive: no seeding.
    struct FromArchive {};
    explicit KDVideoTrack(FromArchive);

    std::shared_ptr<KDTrack> copy() const override;
    void copyFromSource(const KDTrack& source) override;
    void clearAll() override;

    // ---- queries ----
    int64_t quartzObjectCount() const { return countOfMedias(); }
    // The first object with start <= t < end; mv::kNotFound when none.
    int64_t quartzObjectIndexAtTime(double seconds) const;
    KDQuartzObjectPtr quartzObjectAtIndex(int64_t index) const;
    double connectedDurationAtIndex(int64_t index) const;
    KDQuartzObjectPtr previousConnectedQuartzObject(int64_t index) const;
    KDQuartzObjectPtr nextConnectedQuartzObject(int64_t index) const;
    KDQuartzMoviePtr previousConnectedQuartzMovie(int64_t index) const;
    KDQuartzMoviePtr nextConnectedQuartzMovie(int64_t index) const;
    double lastVideoStopTime() const;
    bool isFirstIndex(int64_t index) const { return index == 0; }
    bool isLastIndex(int64_t index) const { return index + 1 == countOfMedias(); }
    bool hasSameImageWithPrevQuartzObjectAtIndex(int64_t index) const;
    bool hasSameImageWithNextQuartzObjectAtIndex(int64_t index) const;
    bool hasSameImageWithPrevTwoQuartzObjectAtIndex(int64_t index) const;
    bool hasSameImageWithNextTwoQuartzObjectAtIndex(int64_t index) const;
    KDImagePtr firstImageOfQuartzAtIndex(int64_t index) const;
    bool trackIsEmpty() const { return countOfMedias() == 0; }

    int64_t imageCellCount() const;
    void setImageCellCount(int64_t count);

    // ---- timing ----
    // Lays the objects from `index` on back to back after the object before it (0 for index 0).
    void updateTrackStartFromIndex(int64_t index);
    // Fits the track to `length` seconds, movie clips and the transitions tied to them keeping
    // their lengths.
    void synchronizeByDuration(double length);

    // Appends a ready object unchanged and counts its cells.
    void addQuartzObject(KDQuartzObjectPtr object);

protected:
    std::shared_ptr<KDTrack> makeEmpty() const override;

private:
    mutable std::mutex countMutex_;
    int64_t imageCellCount_ = 0;
    std::vector<KDQuartzMoviePtr> deletedMovieArray_;
};

using KDVideoTrackPtr = std::shared_ptr<KDVideoTrack>;
