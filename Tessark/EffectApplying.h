#pragma once
// Effects applied to the storyboard: a composition for one object or for all, a theme over a
// range of photos, transitions and motions put on photos, durations, and transitions or themes
// split back into single photos. Movie clips tied to a changed transition keep a second of
// their own.

#include "KDEditResult.h"
#include "KDQuartzMovie.h"

#include <QString>
#include <cstdint>
#include <vector>

class KDVideoTrack;

class EffectApplying {
public:
    explicit EffectApplying(KDVideoTrack& track)
        : t_(track)
    {
    }

    void replaceQuartzAtIndex(int64_t index, const QString& withQuartz);
    KDEditResult applyStyle(
        const QString& name, int64_t fromIndex, int64_t offset, int64_t toIndex, int64_t lastOffset);
    void applyAllEffectsWithQuartzName(const QString& name);
    KDEditResult insertTransition(
        const QString& name, int64_t betweenIndex, int64_t offset, int64_t andIndex, int64_t lastOffset);
    KDEditResult insertMotion(
        const QString& name, int64_t betweenIndex, int64_t offset, int64_t andIndex, int64_t lastOffset);
    KDEditResult updateQuartzObjectAtIndex(int64_t index, double duration);
    void applyDurationToAllMotion(double seconds);
    void applyDurationToAllTransition(double seconds);
    void spinOffQuartzObjectAtIndex(int64_t index);

private:
    // The cells of the range (first cell from `offset`, last up to `lastOffset`), shared ones once.
    std::vector<KDImagePtr> imagesFromIndex(
        int64_t index, int64_t offset, int64_t toLastIndex, int64_t lastOffset) const;
    // The longest an effect may last next to these clips so that each keeps a second of its own;
    // `connected`: the effect already overlaps them with its present duration.
    static double limitedShare(const KDQuartzObject& object, double duration, const KDQuartzMoviePtr& before,
        const KDQuartzMoviePtr& after, bool connected = false);
    // A place of the rebuilt storyboard: a photo cell, or a movie clip with its thumbnail cell.
    struct Slot {
        KDImagePtr cell;
        KDQuartzMoviePtr movie;
    };
    void appendWithTransitions(const QString& name, const std::vector<Slot>& places);
    void appendAsObjects(const QString& name, int64_t n, const std::vector<Slot>& places);
    // The object at `index` (two or more photos) takes the duration; tied clips give and take.
    void setSharedDuration(int64_t index, double duration);

    KDVideoTrack& t_;
};
