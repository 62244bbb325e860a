/*
 * Tests a track's change reports by replaying them. It reads the track once at construction, then
 * lives on reports alone until differences() compares the result with the live track. List reports
 * go through followList(), which also starts and stops observing items; reports from items update
 * their stored times. Complaints gather as text and come out with the comparison. The track is
 * held by reference and must outlive the mirror.
 */
#pragma once
// An observer that keeps its own copy of a track the way a timeline lane or a render track does:
// the item list from the track's list reports (a removal walked from its highest index down,
// insertions and replacements one index each) and each item's start and length from the items'
// value reports. `differences()` names every place where the copy and the track disagree, and
// every report a lane could not have taken.

#include <KDTrack.h>

#include <map>
#include <sstream>
#include <string>

class TrackMirror final : public mv::Observer {
public:
    explicit TrackMirror(KDTrack& track)
        : track_(track)
    {
        for (const auto& item : track.medias())
            follow(item);
        // The list has to be filled before the first list report, because the reported indexes are
        // applied to it.
        items_ = track.medias();
        track.addObserver(this);
    }
    // The track and the items know this observer by address, so it must leave them before it goes.
    // Items taken out earlier were already left in unfollow().
    ~TrackMirror() override
    {
        track_.removeObserver(this);
        for (const auto& item : items_)
            item->removeObserver(this);
    }
    // A copy would have an address that neither the track nor the items know, and would get no
    // reports.
    TrackMirror(const TrackMirror&) = delete;
    TrackMirror& operator=(const TrackMirror&) = delete;

    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override
    {
        ++reports;
        // The sender decides, not the key: whatever the track itself reports is taken as a change
        // of its list.
        if (&object == &track_) {
            followList(change);
            return;
        }
        // Only the track and its items are observed, so a sender that is not the track is an item
        // and the cast holds.
        const auto* item = static_cast<const KDObject*>(&object);
        if (key != QLatin1String("trackStart") && key != QLatin1String("duration"))
            return;
        auto& value = key == QLatin1String("trackStart") ? values_[item].start : values_[item].length;
        // The pointer form of any_cast gives null instead of throwing when the value is no double,
        // which then becomes a complaint.
        const auto old = std::any_cast<double>(&change.oldValue);
        const auto now = std::any_cast<double>(&change.newValue);
        // The old value must be what the copy holds, which exposes a change that went unreported:
        // with 5 in the copy, a report of 6 to 7 shows that 5 to 6 never arrived. A report that
        // changes nothing is a complaint too.
        if (!old || !now || *old != value || *old == *now)
            complain() << key.toStdString() << " report " << (old ? *old : -1) << " -> " << (now ? *now : -1)
                       << " while the copy held " << value << "\n";
        // Taken over even after a complaint, so one missed report does not make the following ones
        // look wrong.
        if (now)
            value = *now;
    }

    // Empty when the copy holds the track's items with their starts and lengths.
    std::string differences() const
    {
        std::ostringstream out;
        out << problems_.str();
        const auto live = track_.medias();
        if (live != items_)
            out << "the copy holds " << items_.size() << " items, the track " << live.size() << " or others\n";
        for (size_t i = 0; i < live.size() && i < items_.size(); ++i) {
            const auto found = values_.find(live[i].get());
            if (found == values_.end())
                continue;
            // Exact comparison is right here: the copy stores the reported doubles and does no
            // arithmetic on them.
            if (found->second.start != live[i]->trackStart() || found->second.length != live[i]->duration())
                out << "item " << i << " is at " << live[i]->trackStart() << "+" << live[i]->duration()
                    << ", the copy has " << found->second.start << "+" << found->second.length << "\n";
        }
        return out.str();
    }

    // Counts reports from the track and the items, including item keys that are otherwise ignored;
    // listReports counts the track's share.
    long long reports = 0;
    long long listReports = 0;

private:
    struct Times {
        double start = 0;
        double length = 0;
    };

    std::ostringstream& complain() { return problems_; }

    void follow(const KDObjectPtr& item)
    {
        values_[item.get()] = {item->trackStart(), item->duration()};
        item->addObserver(this);
    }
    void unfollow(const KDObjectPtr& item)
    {
        item->removeObserver(this);
        values_.erase(item.get());
    }

    static KDObjectPtr itemOf(const std::any& value) { return std::any_cast<KDObjectPtr>(value); }

    void followList(const mv::Change& change)
    {
        ++listReports;
        const auto& at = change.indexes;
        switch (change.kind) {
        case mv::ChangeKind::Removal:
            if (at.empty() || at.size() != change.oldItems.size())
                complain() << "a removal without its items\n";
            // Going down keeps the lower indexes valid: for {0, 2} on a, b, c, erasing 2 and then
            // 0 leaves b, while starting at 0 would move c to 1. The indexes must rise strictly,
            // so a duplicate is refused, and a negative one turns into a huge size_t that fails
            // the range check.
            for (size_t n = at.size(); n-- > 0;) {
                const auto index = static_cast<size_t>(at[n]);
                if (index >= items_.size() || (n > 0 && at[n - 1] >= at[n])
                    || (n < change.oldItems.size() && items_[index] != itemOf(change.oldItems[n]))) {
                    complain() << "a removal at " << at[n] << " names another item\n";
                    return;
                }
                // Before the erase, because the item is reached through the list entry that the
                // erase destroys.
                unfollow(items_[index]);
                items_.erase(items_.begin() + at[n]);
            }
            break;
        case mv::ChangeKind::Insertion:
            // An index equal to the size is allowed, since it appends. A replacement needs an
            // existing item and refuses it.
            if (at.size() != 1 || change.newItems.size() != 1 || at[0] > static_cast<int64_t>(items_.size())) {
                complain() << "an insertion of " << at.size() << " items\n";
                return;
            }
            items_.insert(items_.begin() + at[0], itemOf(change.newItems[0]));
            follow(items_[static_cast<size_t>(at[0])]);
            break;
        case mv::ChangeKind::Replacement:
            if (at.size() != 1 || change.newItems.size() != 1 || at[0] >= static_cast<int64_t>(items_.size())) {
                complain() << "a replacement of " << at.size() << " items\n";
                return;
            }
            unfollow(items_[static_cast<size_t>(at[0])]);
            items_[static_cast<size_t>(at[0])] = itemOf(change.newItems[0]);
            follow(items_[static_cast<size_t>(at[0])]);
            break;
        case mv::ChangeKind::Setting:
            complain() << "a setting of the list\n";
            break;
        }
    }

    KDTrack& track_;
    std::vector<KDObjectPtr> items_;
    std::map<const KDObject*, Times> values_;
    std::ostringstream problems_;
};
