/*
 * Keeps a track's list of timed items and edits it by index or by time. Edits by time work out the
 * new starts from a snapshot and then go through the same indexed operations as other callers, so
 * apart from setMedias the stored list changes only there. Each of those operations changes the
 * list under the lock, learns from beginListChange whether an open edit scope gathers the change,
 * and calls notifyMedias after unlocking if none does. Edits by time expect the list in time order
 * and make room by pushing later items back.
 */
#include "KDTrack.h"

#include "TimeRules.h"

#include <Check.h>

#include <algorithm>
#include <any>

namespace {

std::vector<std::any> asAny(std::vector<KDObjectPtr> items)
{
    std::vector<std::any> result;
    result.reserve(items.size());
    for (auto& item : items)
        result.emplace_back(std::move(item));
    return result;
}

double endOf(const KDObject& item)
{
    return item.trackStart() + item.duration();
}

} // namespace

KDTrack::~KDTrack()
{
    // beginListChange hands this track to the edit scope by reference, so the scope must hear of
    // the track's end before that reference goes stale.
    KDEditScope::forgetTrack(*this);
}

QStringList KDTrack::observedKeys() const
{
    return {QStringLiteral("medias")};
}

std::shared_ptr<KDTrack> KDTrack::makeEmpty() const
{
    return std::make_shared<KDTrack>();
}

std::shared_ptr<KDTrack> KDTrack::copy() const
{
    // makeEmpty is virtual, which gives the copy the receiver's class. setMedias then fills it
    // without notifying, as nobody can be observing a track that was only just made.
    auto track = makeEmpty();
    std::vector<KDObjectPtr> copies;
    for (const auto& item : medias())
        copies.push_back(item->copy());
    track->setMedias(std::move(copies));
    return track;
}

void KDTrack::copyFromSource(const KDTrack& source)
{
    KDEditScope edit;
    // The snapshot is taken before clearAll, so the items survive even if the source shares this
    // list. It also means that the two tracks' locks are never held together here.
    const auto items = source.medias();
    clearAll();
    for (const auto& item : items)
        addMedia(item);
}

void KDTrack::sendMediasChange(const mv::Change& change)
{
    notify(QStringLiteral("medias"), change);
}

void KDTrack::notifyMedias(mv::ChangeKind kind, const mv::IndexSet& indexes, std::vector<KDObjectPtr> oldItems,
                           std::vector<KDObjectPtr> newItems)
{
    mv::Change change;
    change.kind = kind;
    change.indexes.assign(indexes.begin(), indexes.end());
    change.oldItems = asAny(std::move(oldItems));
    change.newItems = asAny(std::move(newItems));
    notify(QStringLiteral("medias"), change);
}

// ---- reading --------------------------------------------------------------------------------

double KDTrack::duration() const
{
    std::lock_guard lock(mutex_);
    return medias_.empty() ? 0.0 : endOf(*medias_.back());
}

KDObjectPtr KDTrack::mediaAtIndex(int64_t index) const
{
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int64_t>(medias_.size()))
        return nullptr;
    return medias_[static_cast<size_t>(index)];
}

int64_t KDTrack::mediaIndexAtTime(double time) const
{
    std::lock_guard lock(mutex_);
    // The first match in list order wins, so at a time claimed by two items the earlier one is
    // answered.
    for (size_t i = 0; i < medias_.size(); ++i) {
        if (medias_[i]->timeWithinObjectTrackTime(time))
            return static_cast<int64_t>(i);
    }
    return mv::kNotFound;
}

int64_t KDTrack::indexOfFirstMediaBetweenTimeRange(double begin, double stop) const
{
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < medias_.size(); ++i) {
        // The item must lie wholly inside the range, and both bounds count as inside. For 2 to 10,
        // an item from 1 to 4 is passed over while one from 4 to 10 matches.
        if (medias_[i]->trackStart() >= begin && endOf(*medias_[i]) <= stop)
            return static_cast<int64_t>(i);
    }
    return mv::kNotFound;
}

int64_t KDTrack::indexOfMedia(const KDObject* item) const
{
    std::lock_guard lock(mutex_);
    // Items are matched by address, not by content, so a copy of a listed item is not found.
    const auto it = std::find_if(medias_.begin(), medias_.end(), [item](const auto& m) { return m.get() == item; });
    return it == medias_.end() ? mv::kNotFound : static_cast<int64_t>(it - medias_.begin());
}

std::vector<KDObjectPtr> KDTrack::medias() const
{
    std::lock_guard lock(mutex_);
    return medias_;
}

void KDTrack::setMedias(std::vector<KDObjectPtr> items)
{
    std::lock_guard lock(mutex_);
    medias_ = std::move(items);
}

int64_t KDTrack::countOfMedias() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int64_t>(medias_.size());
}

KDObjectPtr KDTrack::objectInMediasAtIndex(int64_t index) const
{
    std::lock_guard lock(mutex_);
    MV_CHECK(index >= 0 && index < static_cast<int64_t>(medias_.size()));
    return medias_[static_cast<size_t>(index)];
}

std::vector<KDObjectPtr> KDTrack::mediasAtIndexes(const mv::IndexSet& indexes) const
{
    std::lock_guard lock(mutex_);
    std::vector<KDObjectPtr> items;
    for (const int64_t index : indexes) {
        MV_CHECK(index >= 0 && index < static_cast<int64_t>(medias_.size()));
        items.push_back(medias_[static_cast<size_t>(index)]);
    }
    return items;
}

std::vector<KDObjectPtr> KDTrack::getMedias(int64_t location, int64_t length) const
{
    std::lock_guard lock(mutex_);
    // The range is half open and may be empty: with 5 items, location 3 and length 2 give the last
    // two, and location 5 with length 0 gives an empty list.
    MV_CHECK(location >= 0 && length >= 0 && location + length <= static_cast<int64_t>(medias_.size()));
    return {medias_.begin() + location, medias_.begin() + location + length};
}

QString KDTrack::description() const
{
    QStringList lines;
    for (const auto& item : medias())
        lines << QStringLiteral("    {start %1, duration %2}").arg(item->trackStart()).arg(item->duration());
    return QStringLiteral("(\n") + lines.join(QStringLiteral(",\n")) + QStringLiteral("\n)");
}

// ---- changing -------------------------------------------------------------------------------

void KDTrack::removeMediaAtIndex(int64_t index)
{
    // An index outside the list is ignored here, whereas removeObjectFromMediasAtIndex treats it
    // as a broken precondition.
    if (index < 0 || index >= countOfMedias())
        return;
    removeObjectFromMediasAtIndex(index);
}

void KDTrack::clearAll()
{
    const int64_t count = countOfMedias();
    if (count == 0)
        return;
    mv::IndexSet all;
    for (int64_t i = 0; i < count; ++i)
        all.insert(i);
    removeMediasAtIndexes(all);
}

void KDTrack::addMedia(KDObjectPtr item)
{
    insertObjectInMediasAtIndex(std::move(item), countOfMedias());
}

void KDTrack::removeMedia(const KDObject* item)
{
    const int64_t index = indexOfMedia(item);
    if (index != mv::kNotFound)
        removeObjectFromMediasAtIndex(index);
}

bool KDTrack::beginListChange(int64_t index, bool observed)
{
    // Taking the minimum works only if mv::kNotFound, the value for "nothing changed", compares
    // greater than every real index.
    lowestChangedIndex_ = std::min(lowestChangedIndex_, index);
    return KDEditScope::gatherList(*this, medias_, observed);
}

int64_t KDTrack::takeLowestChangedIndex()
{
    std::lock_guard lock(mutex_);
    return std::exchange(lowestChangedIndex_, mv::kNotFound);
}

void KDTrack::insertObjectInMediasAtIndex(KDObjectPtr item, int64_t index)
{
    MV_CHECK(item != nullptr);
    // Observers are asked about before the lock is taken, and notifyMedias runs after it is
    // released, so observer code never runs under this operation's lock.
    const bool observed = hasObservers();
    bool gathering = false;
    {
        std::lock_guard lock(mutex_);
        MV_CHECK(index >= 0 && index <= static_cast<int64_t>(medias_.size()));
        gathering = beginListChange(index, observed);
        medias_.insert(medias_.begin() + index, item);
    }
    if (!gathering)
        notifyMedias(mv::ChangeKind::Insertion, {index}, {}, {std::move(item)});
}

void KDTrack::insertMediasAtIndexes(std::vector<KDObjectPtr> items, const mv::IndexSet& indexes)
{
    MV_CHECK(items.size() == indexes.size());
    // Observers take one inserted item per report.
    KDEditScope edit;
    size_t next = 0;
    // The indexes are places in the finished list, so they must come in ascending order. Putting X
    // and Y at {1, 3} into A B C gives first A X B C, then A X B Y C.
    for (const int64_t index : indexes)
        insertObjectInMediasAtIndex(std::move(items[next++]), index);
}

void KDTrack::removeObjectFromMediasAtIndex(int64_t index)
{
    const bool observed = hasObservers();
    bool gathering = false;
    KDObjectPtr removed;
    {
        std::lock_guard lock(mutex_);
        MV_CHECK(index >= 0 && index < static_cast<int64_t>(medias_.size()));
        gathering = beginListChange(index, observed);
        removed = medias_[static_cast<size_t>(index)];
        medias_.erase(medias_.begin() + index);
    }
    if (!gathering)
        notifyMedias(mv::ChangeKind::Removal, {index}, {std::move(removed)}, {});
}

void KDTrack::removeMediasAtIndexes(const mv::IndexSet& indexes)
{
    if (indexes.empty())
        return;
    const bool observed = hasObservers();
    bool gathering = false;
    std::vector<KDObjectPtr> removed;
    {
        std::lock_guard lock(mutex_);
        // Every index is checked and its item collected before the first erase, so that removed
        // lines up with indexes in the report.
        for (const int64_t index : indexes) {
            MV_CHECK(index >= 0 && index < static_cast<int64_t>(medias_.size()));
            removed.push_back(medias_[static_cast<size_t>(index)]);
        }
        gathering = beginListChange(*indexes.begin(), observed);
        // Erasing runs from the back because each erase shifts the items behind it. For {1, 3} in
        // A B C D, D goes first and then B; from the front, index 3 would no longer exist after B
        // had gone.
        for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
            medias_.erase(medias_.begin() + *it);
    }
    if (!gathering)
        notifyMedias(mv::ChangeKind::Removal, indexes, std::move(removed), {});
}

void KDTrack::replaceObjectInMediasAtIndex(int64_t index, KDObjectPtr item)
{
    MV_CHECK(item != nullptr);
    const bool observed = hasObservers();
    bool gathering = false;
    KDObjectPtr old;
    {
        std::lock_guard lock(mutex_);
        MV_CHECK(index >= 0 && index < static_cast<int64_t>(medias_.size()));
        gathering = beginListChange(index, observed);
        // The item is copied into the list rather than moved, since it is still needed below for
        // the scope's note or the report.
        old = std::exchange(medias_[static_cast<size_t>(index)], item);
    }
    if (gathering)
        KDEditScope::noteReplacement(*this, old, item);
    else
        notifyMedias(mv::ChangeKind::Replacement, {index}, {std::move(old)}, {std::move(item)});
}

void KDTrack::replaceMediasAtIndexes(const mv::IndexSet& indexes, std::vector<KDObjectPtr> items)
{
    MV_CHECK(items.size() == indexes.size());
    // Observers take one replaced item per report.
    KDEditScope edit;
    size_t next = 0;
    for (const int64_t index : indexes)
        replaceObjectInMediasAtIndex(index, std::move(items[next++]));
}

// ---- free placement -------------------------------------------------------------------------

void KDTrack::updateObjectsOffset(double offset, int64_t beginFromIndex)
{
    // The snapshot holds the same item objects as the live list, so moving them here moves the
    // track's items. Pushing stops at the first gap that takes up the shift. With items 0–5, 5–8
    // and 10–12 and an offset of 3 from index 0, they become 3–8, 8–11 and 11–13: the last is
    // pushed by 1 only.
    KDEditScope edit;
    const auto items = medias();
    const auto count = static_cast<int64_t>(items.size());
    if (beginFromIndex < 0 || beginFromIndex >= count)
        return;
    int64_t i = beginFromIndex;
    double d = offset;
    for (;;) {
        KDObject& item = *items[static_cast<size_t>(i)];
        item.setTrackStart(item.trackStart() + d);
        if (i + 1 >= count)
            return;
        const double overlap = endOf(item) - items[static_cast<size_t>(i + 1)]->trackStart();
        if (overlap <= 0)
            return;
        ++i;
        d = overlap;
    }
}

int64_t KDTrack::findInsertIndexWithTrackStart(double start, double /*stop*/) const
{
    // An item that ends exactly at start does not count, so a new item may begin right where
    // another ends. The answer -1 tells insertObjectAtPosition to append.
    const auto items = medias();
    for (size_t i = 0; i < items.size(); ++i) {
        if (endOf(*items[i]) > start)
            return static_cast<int64_t>(i);
    }
    return -1;
}

int64_t KDTrack::insertObjectAtPosition(KDObjectPtr item, double time)
{
    KDEditScope edit;
    MV_CHECK(item != nullptr);
    item->setTrackStart(time);
    const int64_t k = findInsertIndexWithTrackStart(time, time + item->duration());
    if (k < 0) {
        addMedia(std::move(item));
        return countOfMedias() - 1;
    }
    const KDObjectPtr r = mediaAtIndex(k);
    // A time inside an existing item snaps back to that item's start, and the item is pushed
    // instead of split. Placing 4 seconds at 12 on an item from 10 to 15 gives the new item 10–14
    // and moves the old one to 14–19.
    if (time > r->trackStart())
        item->setTrackStart(r->trackStart());
    const double newEnd = endOf(*item);
    if (r->trackStart() < newEnd)
        updateObjectsOffset(newEnd - r->trackStart(), k);
    // Room is made before the insertion, while k still names the item to be pushed.
    insertObjectInMediasAtIndex(std::move(item), k);
    return k;
}

KDEditResult KDTrack::updateObjectAtIndex(int64_t index, double trackStart, double duration)
{
    KDEditScope edit;
    const KDObjectPtr item = mediaAtIndex(index);
    if (!item)
        return KDEditResult::refused(QStringLiteral("there is no item at that place"));
    if (!TimeRules::isStart(trackStart) || !TimeRules::isPositiveLength(duration))
        return KDEditResult::refused(QStringLiteral("a start must be a time from 0 on and a length more than nothing"));
    if (trackStart != item->trackStart())
        item->setTrackStart(trackStart);
    if (duration != item->duration())
        item->setDuration(duration);
    // Only a following item that is now overlapped moves. If this item ends at 9 and the next
    // starts at 7, the next and those it reaches are pushed from an offset of 2; a gap is left
    // open.
    if (const KDObjectPtr next = mediaAtIndex(index + 1); next && next->trackStart() < endOf(*item))
        updateObjectsOffset(endOf(*item) - next->trackStart(), index + 1);
    return KDEditResult::doneAt(index);
}

KDEditResult KDTrack::moveMultipleObjects(const mv::IndexSet& indexes, double position)
{
    KDEditScope edit;
    if (!TimeRules::isStart(position))
        return KDEditResult::refused(QStringLiteral("items move to a time from 0 on"));
    std::vector<KDObjectPtr> moving;
    for (const int64_t index : indexes) {
        if (auto item = mediaAtIndex(index))
            moving.push_back(std::move(item));
    }
    // Indexes without an item are dropped here, since removeMediasAtIndexes accepts valid ones
    // only. The items in moving were fetched beforehand, because removal shifts the indexes.
    mv::IndexSet valid;
    for (const int64_t index : indexes) {
        if (index >= 0 && index < countOfMedias())
            valid.insert(index);
    }
    if (valid.empty())
        return KDEditResult::refused(QStringLiteral("none of the items exists"));
    removeMediasAtIndexes(valid);

    // A position strictly inside a remaining item moves to that item's end. With 0–5 and 5–8 left,
    // position 3 becomes 5, while position 5 stays as it is.
    double t = position;
    for (const auto& item : medias()) {
        if (item->trackStart() > t)
            break;
        if (item->trackStart() < t && t < endOf(*item)) {
            t = endOf(*item);
            break;
        }
    }

    int64_t k = 1;
    int64_t first = -1;
    for (auto& item : moving) {
        const double length = item->duration();
        // The items go in back to back in their old order, each starting where the one before
        // ended. k is left one past the last item placed.
        k = insertObjectAtPosition(std::move(item), t) + 1;
        if (first < 0)
            first = k - 1;
        t += length;
    }

    // This last pass pushes whatever still overlaps its predecessor behind the moved items. Gaps
    // are kept.
    for (int64_t i = k; i < countOfMedias(); ++i) {
        const KDObjectPtr previous = mediaAtIndex(i - 1);
        const KDObjectPtr current = mediaAtIndex(i);
        if (previous && current && endOf(*previous) > current->trackStart())
            current->setTrackStart(endOf(*previous));
    }
    // Moving the pointers out of the vector did not shorten it, so its size still gives the number
    // of items moved.
    return KDEditResult::doneAt(first, static_cast<int64_t>(moving.size()));
}
