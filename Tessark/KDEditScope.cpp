/*
 * Gathers the changes made on a thread while a scope is open and sends them combined when the
 * outermost one closes. Tracks hand in their list before its first change, and items hand in each
 * value change with its old and new value. At the end, flush() sends the values that really
 * differ, then compares each track's starting list with its present one and sends the removal,
 * insertions and replacements that lead from one to the other. All of this state is per thread, so
 * it needs no lock.
 */
#include "KDEditScope.h"

#include "KDObject.h"
#include "KDTrack.h"

#include <Check.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

namespace {

// A replacement made inside the scope: the new item, and the item of the starting list it
// stands for (the first of a chain of replacements).
struct StandIn {
    // Held so that the address used as the map key cannot be reused by another item while the
    // entry exists.
    KDObjectPtr item;
    KDObjectPtr original;
};

struct GatheredList {
    // Not owned: a track that goes away must be dropped through forgetTrack().
    KDTrack* track = nullptr;
    std::vector<KDObjectPtr> start;
    std::unordered_map<const KDObject*, StandIn> standIns;
};

struct GatheredValue {
    // Owning the item keeps it alive until its report is sent, even if the edit took it out of
    // every list.
    KDObjectPtr item;
    QString key;
    std::any oldValue;
    std::any newValue;
    // std::any has no equality of its own, so the writer supplies the comparison for the stored
    // type.
    bool (*same)(const std::any&, const std::any&) = nullptr;
};

struct Gathered {
    int depth = 0;
    std::vector<GatheredList> lists;
    std::vector<GatheredValue> values;
    // Maps item and key to a position in `values`; a position stays valid when the vector grows,
    // where a pointer would not.
    std::map<std::pair<const KDObject*, QString>, size_t> valueIndex;
};

thread_local Gathered gathered;

GatheredList* listOf(const KDTrack& track)
{
    for (auto& list : gathered.lists) {
        if (list.track == &track)
            return &list;
    }
    return nullptr;
}

// The end places whose items stay where they were relative to each other: the longest run of
// end places whose starting places rise with them. `from[j]` is the starting place of end place
// j, or -1 for a new item.
std::vector<bool> keptPlaces(const std::vector<int64_t>& from)
{
    // tailValues[k] is the smallest starting place that can end a rising run of k + 1 items, and
    // tailPlaces[k] is the end place holding it. `previous` links each place to the one before it
    // in its run.
    std::vector<int64_t> tailValues;
    std::vector<size_t> tailPlaces;
    std::vector<int64_t> previous(from.size(), -1);
    for (size_t j = 0; j < from.size(); ++j) {
        if (from[j] < 0)
            continue;
        // With A B C turned into C A B X, `from` is 2, 0, 1, -1. The 2 opens a run, 0 replaces it
        // and 1 extends it, so A and B are kept, while C is removed at 2 and inserted at 0.
        const auto at = std::lower_bound(tailValues.begin(), tailValues.end(), from[j]) - tailValues.begin();
        previous[j] = at > 0 ? static_cast<int64_t>(tailPlaces[static_cast<size_t>(at - 1)]) : -1;
        if (at == static_cast<int64_t>(tailValues.size())) {
            tailValues.push_back(from[j]);
            tailPlaces.push_back(j);
        } else {
            tailValues[static_cast<size_t>(at)] = from[j];
            tailPlaces[static_cast<size_t>(at)] = j;
        }
    }
    std::vector<bool> kept(from.size(), false);
    for (int64_t j = tailPlaces.empty() ? -1 : static_cast<int64_t>(tailPlaces.back()); j >= 0;
         j = previous[static_cast<size_t>(j)])
        kept[static_cast<size_t>(j)] = true;
    return kept;
}

// Sends the list's changes through `send`.
template <typename Send>
void sendList(const GatheredList& list, Send&& send)
{
    const std::vector<KDObjectPtr>& start = list.start;
    const std::vector<KDObjectPtr> end = list.track->medias();

    std::unordered_map<const KDObject*, std::vector<int64_t>> startPlaces;
    for (size_t i = 0; i < start.size(); ++i)
        startPlaces[start[i].get()].push_back(static_cast<int64_t>(i));
    // An item may stand in the list more than once: its starting places are handed out in order,
    // each to one end place, and surplus occurrences count as new.
    std::unordered_map<const KDObject*, size_t> taken;
    std::vector<int64_t> from(end.size(), -1);
    for (size_t j = 0; j < end.size(); ++j) {
        const KDObject* key = end[j].get();
        // A replacement is looked up under the item it stands for, so it inherits that item's
        // starting place instead of looking like a removal and an insertion.
        if (const auto standIn = list.standIns.find(key); standIn != list.standIns.end())
            key = standIn->second.original.get();
        const auto places = startPlaces.find(key);
        if (places == startPlaces.end())
            continue;
        size_t& next = taken[key];
        if (next < places->second.size())
            from[j] = places->second[next++];
    }
    const std::vector<bool> kept = keptPlaces(from);
    std::vector<bool> stays(start.size(), false);
    for (size_t j = 0; j < end.size(); ++j) {
        if (kept[j])
            stays[static_cast<size_t>(from[j])] = true;
    }

    mv::Change removal;
    removal.kind = mv::ChangeKind::Removal;
    for (size_t i = 0; i < start.size(); ++i) {
        // Starting items without a kept end place leave here, including moved ones, which come
        // back as insertions.
        if (!stays[i]) {
            removal.indexes.push_back(static_cast<int64_t>(i));
            removal.oldItems.emplace_back(start[i]);
        }
    }
    if (!removal.indexes.empty())
        send(removal);
    // Ascending order makes each index valid on arrival: once the removal is applied, places 0 to
    // j - 1 already hold their final occupants when j is inserted.
    for (size_t j = 0; j < end.size(); ++j) {
        if (kept[j])
            continue;
        mv::Change insertion;
        insertion.kind = mv::ChangeKind::Insertion;
        insertion.indexes = {static_cast<int64_t>(j)};
        insertion.newItems = {std::any(end[j])};
        send(insertion);
    }
    for (size_t j = 0; j < end.size(); ++j) {
        // An inserted place already carried its final item, so only kept places can differ from
        // the start.
        const KDObjectPtr& old = kept[j] ? start[static_cast<size_t>(from[j])] : end[j];
        if (old == end[j])
            continue;
        mv::Change replacement;
        replacement.kind = mv::ChangeKind::Replacement;
        replacement.indexes = {static_cast<int64_t>(j)};
        replacement.oldItems = {std::any(old)};
        replacement.newItems = {std::any(end[j])};
        send(replacement);
    }
}

} // namespace

KDEditScope::KDEditScope()
{
    ++gathered.depth;
}

KDEditScope::~KDEditScope()
{
    MV_CHECK(gathered.depth > 0);
    // The depth reaches 0 before flush() runs, so edits made by observers are not added to the
    // work being sent.
    if (--gathered.depth == 0)
        flush();
}

bool KDEditScope::isOpen()
{
    return gathered.depth > 0;
}

bool KDEditScope::gatherList(KDTrack& track, const std::vector<KDObjectPtr>& current, bool observed)
{
    if (gathered.depth == 0)
        return false;
    // A track already gathered keeps its first list; taking `current` again would lose the changes
    // made since.
    if (listOf(track))
        return true;
    if (!observed)
        return false;
    gathered.lists.push_back({&track, current, {}});
    return true;
}

void KDEditScope::noteReplacement(const KDTrack& track, const KDObjectPtr& old, const KDObjectPtr& item)
{
    GatheredList* list = listOf(track);
    if (!list)
        return;
    KDObjectPtr original = old;
    // Chains collapse: after A becomes B and B becomes C, the entry for B goes and C stands for A.
    // If A itself comes back, it stands for itself and no replacement is sent.
    if (const auto earlier = list->standIns.find(old.get()); earlier != list->standIns.end()) {
        original = earlier->second.original;
        list->standIns.erase(earlier);
    }
    list->standIns[item.get()] = {item, std::move(original)};
}

void KDEditScope::forgetTrack(const KDTrack& track)
{
    auto& lists = gathered.lists;
    lists.erase(std::remove_if(lists.begin(), lists.end(), [&track](const auto& l) { return l.track == &track; }),
                lists.end());
}

bool KDEditScope::gatherValue(KDObject& item, const QString& key, std::any oldValue, std::any newValue, SameValue same)
{
    if (gathered.depth == 0)
        return false;
    const auto found = gathered.valueIndex.find({&item, key});
    if (found != gathered.valueIndex.end()) {
        // The first old value stays. Changes 1 to 2 and 2 to 5 go out as 1 to 5, while 1 to 2 to 1
        // is dropped in flush().
        gathered.values[found->second].newValue = std::move(newValue);
        return true;
    }
    if (!item.hasObservers())
        return false;
    KDObjectPtr kept = item.weak_from_this().lock();
    if (!kept)
        return false; // not shared: cannot be held until the scope ends
    gathered.valueIndex.emplace(std::make_pair(&item, key), gathered.values.size());
    gathered.values.push_back({std::move(kept), key, std::move(oldValue), std::move(newValue), same});
    return true;
}

void KDEditScope::flush()
{
    // Observers may edit again while they hear of this edit: they start from nothing gathered.
    // Values first: an item that leaves a list and comes back elsewhere is then reported with
    // the value its observers last heard as the old one, and taken back with its new values.
    Gathered work = std::exchange(gathered, Gathered {});
    for (const auto& value : work.values) {
        if (!value.same(value.oldValue, value.newValue))
            value.item->sendValue(value.key, value.oldValue, value.newValue);
    }
    for (const auto& list : work.lists)
        sendList(list, [&list](const mv::Change& change) { list.track->sendMediasChange(change); });
}
