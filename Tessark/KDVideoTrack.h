#pragma once
// The storyboard of a slideshow: effect objects laid back to back in time, neighbours sharing
// the photo cell at their common boundary (the very same cell object in both lists). A place on
// the storyboard is (object index, cell offset).

#include "KDEditResult.h"
#include "KDQuartzMovie.h"
#include "KDQuartzObject.h"
#include "KDTrack.h"

#include <IndexSet.h>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// Keys of the move selection as the timeline hands it over: the selected object indexes, and
// per selected object n the selected cell offsets under the key made with the format and n.
inline constexpr char kSelectedQuartzIndexSet[] = "kSelectedQuartzIndexSet";
inline constexpr char kSelectedImagesIndexSetFormat[] = "quartz-%ld";

// The move selection: `quartzIndexes` the selected objects; `imageIndexes[n]` the selected cell
// offsets of object n (an object without an entry has none selected).
struct KDMoveSelection {
    mv::IndexSet quartzIndexes;
    std::map<int64_t, mv::IndexSet> imageIndexes;
};

class KDVideoTrack final : public KDTrack {
public:
    // The first track of the process seeds the process-wide random generator with the time of day.
    KDVideoTrack();
    // A track read from an archive: no seeding.
    struct FromArchive { };
    explicit KDVideoTrack(FromArchive);

    // Copies every object and every cell (undo steps keep these): nothing of the copy is shared
    // with this track, while neighbours in the copy share their copied cells as here.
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
    std::vector<KDQuartzMoviePtr> deletedMovieArray() const { return deletedMovieArray_; }

    int64_t imageCellCount() const;
    void setImageCellCount(int64_t count);

    // ---- factories (effect option and catalogue decide the names) ----
    KDQuartzObjectPtr newMotion(KDImagePtr cell, double atTrackStart) const;
    KDQuartzObjectPtr newTransAtTrackStart(double start) const;
    // Nothing when the codec layer cannot measure the movie.
    KDQuartzMoviePtr newMovie(const QString& path, double atTrackStart) const;
    // A movie without length (or one the codec layer cannot read).
    static bool invalidVideo(const QString& path);
    // Reads what a new clip of the movie needs from its file, on the calling thread (a worker's),
    // so that adding it on the main thread does not wait for the disk and the decoder.
    static void readMovieAhead(const QString& path);

    // ---- generation ----
    // Appends a photo with the motion and transition or theme the effect option asks for;
    // answers the index of the last object.
    int64_t addImage(const QString& path);
    // Appends a movie clip; answers the index of the last object, or -1 (nothing changed) for
    // a movie without length.
    int64_t addVideo(const QString& path);
    // Inserts a photo or movie at (index, offset); answers the index, or -1 when the place does
    // not exist or does not take the file (a movie inside a theme).
    int64_t insertFile(const QString& path, int64_t atIndex, int64_t atOffset, bool flag);
    // Appends a ready object unchanged and counts its cells.
    void addQuartzObject(KDQuartzObjectPtr object);

    // ---- timing ----
    // Lays the objects from `index` on back to back after the object before it (0 for index 0).
    void updateTrackStartFromIndex(int64_t index);
    // Fits the track to `length` seconds, movie clips and the transitions tied to them keeping
    // their lengths.
    void synchronizeByDuration(double length);
    void synchronizeByDuraiton(double length) { synchronizeByDuration(length); }

    // ---- deleting and moving cells ----
    // Removes the cell at (index, offset) with the effects that only it fed. A place that does
    // not name a cell through its first holder does nothing.
    void deleteImageAtIndex(int64_t index, int64_t offset);
    // Moves the selected cells to (toIndex, toOffset), both updated to where the cells landed.
    KDEditResult moveImages(const KDMoveSelection& selection, int64_t& toIndex, int64_t& toOffset);
    // After a move or a drag: every movie clip goes back to the place its thumbnail cell took.
    void modifyMoviePositionAfterMoving();
    // Removes the cell at (index, offset); every later cell moves one slot towards the start.
    void recursiveRemoveImageAtIndex(int64_t index, int64_t offset);

    // ---- applying, splitting and dragging effects ----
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
    KDEditResult dragQuarztObject(int64_t index, int64_t toIndex);

protected:
    std::shared_ptr<KDTrack> makeEmpty() const override;

private:
    friend class StoryboardDeletion;
    friend class StoryboardMove;
    friend class EffectApplying;
    friend class EffectDrag;

    // ---- storyboard primitives used by the editing rules ----
    KDQuartzObjectPtr at(int64_t index) const { return quartzObjectAtIndex(index); }
    KDQuartzMoviePtr movieAt(int64_t index) const;
    int64_t count() const { return countOfMedias(); }
    bool sharesPrev(int64_t index) const { return hasSameImageWithPrevQuartzObjectAtIndex(index); }
    bool sharesNext(int64_t index) const { return hasSameImageWithNextQuartzObjectAtIndex(index); }
    void insertAt(const KDQuartzObjectPtr& object, int64_t index) { insertObjectInMediasAtIndex(object, index); }
    void removeAt(int64_t index) { removeObjectFromMediasAtIndex(index); }
    void append(const KDQuartzObjectPtr& object) { addMedia(object); }
    void relayFrom(int64_t index) { updateTrackStartFromIndex(index < 0 ? 0 : index); }
    // The object drops its cells down to one and becomes a one-photo motion.
    void becomeMotion(KDQuartzObject& object) const;
    KDQuartzObjectPtr newObject(const QString& name, int64_t needImageCount, double start, double duration) const;
    void countCells(int64_t delta) { setImageCellCount(imageCellCount() + delta); }

    QString randomMotionQuartz() const;
    static QString randomTransition();
    static QString randomThemes();
    static QString randomThemesAndTransition();
    static int64_t imageCountOf(const QString& name);

    // ---- appending ----
    void appendTransitionBetween(const KDQuartzObjectPtr& last, KDImagePtr cell, const QString& name);
    void appendThemeAfter(const KDQuartzObjectPtr& last, KDImagePtr cell, const QString& name);
    void appendTransOrTheme(const KDQuartzObjectPtr& last, KDImagePtr cell, const QString& name);
    void insertPhotoInsideTheme(KDImagePtr cell, int64_t index, int64_t offset, bool transitions);

    // The transition or theme at `index` leaves the storyboard; its photos that no neighbour
    // shows get "None" objects of their own.
    void splitIntoPhotos(int64_t index);
    // A transition or theme short of photos may only end the storyboard: one anywhere else
    // gives way to its photos.
    void settle();
    // Movie clips and the transitions tied to them take their lengths from the clips' used parts;
    // answers the lowest index whose length changed (mv::kNotFound when none did).
    int64_t retimeMovies();
    // Every edit ends here: short transitions and themes settled, clips timed, objects laid back
    // to back from the first one the edit changed, each clip's picture starting the overlap
    // before it early. `editedFrom` is the lowest index whose length or cells the edit changed
    // in place; list changes and retimed clips lower it by themselves.
    void finishEdit(int64_t editedFrom = mv::kNotFound);

    // The movie clips on the storyboard and their thumbnail cells, taken before cells move; the
    // movie fix-up finds each clip's place by its own thumbnail cell.
    void rememberMovieThumbnails();

    mutable std::mutex countMutex_;
    int64_t imageCellCount_ = 0;
    std::vector<KDQuartzMoviePtr> deletedMovieArray_;
    std::optional<std::vector<std::pair<KDImagePtr, KDQuartzMoviePtr>>> movieThumbnails_;
};

using KDVideoTrackPtr = std::shared_ptr<KDVideoTrack>;
