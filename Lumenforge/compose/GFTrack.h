#pragma once
// The base of every render track: an ordered list of render objects that mirrors one model
// track index for index, following the model track's item list by observation. Subclasses say
// what an insertion, removal or replacement makes of their list.
//
// Two locks: the track lock (recursive), which subclasses hold around list changes, one frame's
// rendering and preview-range updates; and a short lock of the list itself, so that reads by
// index from other threads never see a list in the middle of a change.

#include "GFRenderObject.h"

#include <IndexSet.h>
#include <KDTrack.h>

#include <atomic>
#include <mutex>
#include <vector>

class GFTrack : public mv::Observer {
public:
    GFTrack() = default;
    ~GFTrack() override;
    GFTrack(const GFTrack&) = delete;
    GFTrack& operator=(const GFTrack&) = delete;

    void addObject(GFRenderObjectPtr object);
    GFRenderObjectPtr objectAtIndex(int64_t index) const;
    int64_t indexOfObject(const GFRenderObject* object) const;
    int64_t countOfObjects() const;
    std::vector<GFRenderObjectPtr> objects() const;

    virtual double duration() const;
    virtual GFRenderObjectPtr objectAtTime(double seconds) const;
    virtual bool renderAtTime(double seconds, bool playing);
    virtual void insertObjectAtIndex(int64_t index);
    // Removes the object at that index (nothing for an index out of range).
    virtual void removeObjectAtIndex(int64_t index);
    virtual void replaceObjectAtIndex(int64_t index);

    // The model track this track mirrors; the binder registers the track with it first.
    KDTrackPtr observedObj() const;
    void setObservedObj(KDTrackPtr track);
    uint64_t trackIndex() const { return trackIndex_; }
    void setTrackIndex(uint64_t index) { trackIndex_ = index; }

    // Follows the model track's "medias": insertions and replacements one index at a time,
    // removals from the highest index down.
    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

protected:
    std::recursive_mutex& trackLock() const { return trackLock_; }
    // Answers `read(list)` under the list's short lock, for questions that keep no object: no
    // object is then let go, and unloaded, on the asking thread (the sound device's, a tick's).
    template <class Read>
    auto readList(Read read) const
    {
        std::lock_guard lock(listMutex_);
        return read(static_cast<const std::vector<GFRenderObjectPtr>&>(objects_));
    }
    void insertIntoList(int64_t index, GFRenderObjectPtr object);
    GFRenderObjectPtr removeFromList(int64_t index);
    GFRenderObjectPtr replaceInList(int64_t index, GFRenderObjectPtr object);

private:
    mutable std::recursive_mutex trackLock_;
    mutable std::mutex listMutex_;
    std::vector<GFRenderObjectPtr> objects_;
    KDTrackPtr observedObj_;
    std::atomic<uint64_t> trackIndex_ {0};
};
