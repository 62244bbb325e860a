#pragma once
// The base of every track: the time-ordered item list "medias" under the track's own lock.
// Every change goes through the indexed list operations, each holding the lock for itself and
// observed under "medias" once the lock is released. Readers get snapshots, never the live list.
//
// Also the free placement of sound clips and titles: items sit at any time but never overlap;
// an item that reaches into the next pushes it, and each following one it reaches, later by
// exactly the overlap.
//
// "medias" changes carry the indexes and the items as std::any holding KDObjectPtr. Inside an
// edit scope (KDEditScope) the changes of one edit reach observers combined when it ends; the
// edits below open one each.

#include "KDEditResult.h"
#include "KDObject.h"

#include <IndexSet.h>

#include <mutex>
#include <vector>

class KDTrack : public mv::Observable {
public:
    KDTrack() = default;
    ~KDTrack() override;
    KDTrack(const KDTrack&) = delete;
    KDTrack& operator=(const KDTrack&) = delete;

    QStringList observedKeys() const override;

    // A new track of the receiver's class holding a copy of every item (undo steps keep these).
    virtual std::shared_ptr<KDTrack> copy() const;
    // Empties the track, then appends the source's own items (the same objects).
    virtual void copyFromSource(const KDTrack& source);

    // End of the last item in list order; 0 for an empty track.
    double duration() const;
    KDObjectPtr mediaAtIndex(int64_t index) const;
    int64_t mediaIndexAtTime(double time) const;
    int64_t indexOfFirstMediaBetweenTimeRange(double begin, double stop) const;
    int64_t indexOfMedia(const KDObject* item) const;
    void removeMediaAtIndex(int64_t index);
    virtual void clearAll();
    void addMedia(KDObjectPtr item);
    void removeMedia(const KDObject* item);

    // A snapshot of the list.
    std::vector<KDObjectPtr> medias() const;
    // Replaces the list without notifications (reading an archive, making copies).
    void setMedias(std::vector<KDObjectPtr> items);

    // ---- the indexed list operations: valid indexes only ----
    int64_t countOfMedias() const;
    KDObjectPtr objectInMediasAtIndex(int64_t index) const;
    std::vector<KDObjectPtr> mediasAtIndexes(const mv::IndexSet& indexes) const;
    // The items [location, location + length).
    std::vector<KDObjectPtr> getMedias(int64_t location, int64_t length) const;
    // The list as text: each item's start and duration, one a line.
    QString description() const;
    void insertObjectInMediasAtIndex(KDObjectPtr item, int64_t index);
    void insertMediasAtIndexes(std::vector<KDObjectPtr> items, const mv::IndexSet& indexes);
    void removeObjectFromMediasAtIndex(int64_t index);
    void removeMediasAtIndexes(const mv::IndexSet& indexes);
    void replaceObjectInMediasAtIndex(int64_t index, KDObjectPtr item);
    void replaceMediasAtIndexes(const mv::IndexSet& indexes, std::vector<KDObjectPtr> items);

    // ---- free placement (sound and title tracks) ----
    void updateObjectsOffset(double offset, int64_t beginFromIndex);
    // First index whose item ends strictly after `start`; -1 when there is none.
    int64_t findInsertIndexWithTrackStart(double start, double stop) const;
    // Places the item at `time`, pushing what it reaches; answers its index.
    int64_t insertObjectAtPosition(KDObjectPtr item, double time);
    KDEditResult updateObjectAtIndex(int64_t index, double trackStart, double duration);
    KDEditResult moveMultipleObjects(const mv::IndexSet& indexes, double position);

protected:
    // A new empty track of the receiver's class.
    virtual std::shared_ptr<KDTrack> makeEmpty() const;

    // The lowest list index changed since the last call (mv::kNotFound when none), then forgets.
    int64_t takeLowestChangedIndex();

private:
    friend class KDEditScope;
    void sendMediasChange(const mv::Change& change);
    // Called under the lock before the list changes at `index`: whether the change is gathered
    // by an open edit scope rather than reported at once.
    bool beginListChange(int64_t index, bool observed);
    void notifyMedias(mv::ChangeKind kind, const mv::IndexSet& indexes, std::vector<KDObjectPtr> oldItems,
                      std::vector<KDObjectPtr> newItems);

    mutable std::recursive_mutex mutex_;
    std::vector<KDObjectPtr> medias_;
    int64_t lowestChangedIndex_ = mv::kNotFound;
};

using KDTrackPtr = std::shared_ptr<KDTrack>;
