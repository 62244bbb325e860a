#pragma once
// One edit of the model, heard by observers once. While a scope is open on a thread, the list
// changes of every track edited there and the value changes of every observed item are gathered;
// when the outermost scope on that thread ends they go out combined:
//  - per item and key, one value change from the value before the edit to the value after it,
//    only when the two differ;
//  - then per track, the items that left the list in one removal carrying all their indexes
//    (as they stood when the edit began, ascending), then each new item in its own insertion
//    (as it stands at the end, ascending), then each item put in another's place in its own
//    replacement.
// An observer that applies the removal from its highest index down, then the insertions and
// replacements in the order they come, holds the list as it stands at the end.
//
// Scopes nest; edits on other threads are not gathered. Items and tracks nobody observes are
// not gathered either: there is nobody to tell.


#include <QString>

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

class KDObject;
class KDTrack;

class KDEditScope {
public:
    KDEditScope();
    ~KDEditScope();
    KDEditScope(const KDEditScope&) = delete;
    KDEditScope& operator=(const KDEditScope&) = delete;

    // Whether a scope is open on the calling thread.
    static bool isOpen();

private:
    friend class KDObject;
    friend class KDTrack;

    using SameValue = bool (*)(const std::any&, const std::any&);

    // Called by a track under its own lock before it changes its list: takes the list as the
    // edit found it, once, when the track is observed. False when its changes are not gathered.
    static bool gatherList(KDTrack& track, const std::vector<std::shared_ptr<KDObject>>& current, bool observed);
    // A replacement of `old` by `item` inside the scope.
    static void noteReplacement(
        const KDTrack& track, const std::shared_ptr<KDObject>& old, const std::shared_ptr<KDObject>& item);
    // A track going away drops what was gathered for it.
    static void forgetTrack(const KDTrack& track);
    // Keeps a value change of `item`; false when nothing is gathered.
    static bool gatherValue(
        KDObject& item, const QString& key, std::any oldValue, std::any newValue, SameValue same);

    static void flush();
};
