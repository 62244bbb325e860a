/*
 * Joins one video track with a list of audio tracks and a list of title tracks into a slideshow,
 * and copies, clears, measures and edits them. Each list has its own mutex, and readers take a
 * copy of the list under it and then work on the tracks without it. Changes to the lists go
 * through shared templates that alter the list under the lock, release it, and notify under
 * "audioTracks" or "titleTracks". The audio and title methods are thin pairs over those templates,
 * so a change in a template affects both kinds.
 */
#include "KDSlideshow.h"

#include <Check.h>

#include <algorithm>

// A new slideshow starts with one audio and one title track, which copy() counts on when it adds
// the rest.
KDSlideshow::KDSlideshow()
    : KDSlideshow(std::make_shared<KDVideoTrack>(), {std::make_shared<KDAudioTrack>()}, {std::make_shared<KDTitleTrack>()})
{
}

KDSlideshow::KDSlideshow(KDVideoTrackPtr video, std::vector<std::shared_ptr<KDAudioTrack>> audio,
                         std::vector<std::shared_ptr<KDTitleTrack>> titles)
    : videoTrack_(std::move(video))
{
    MV_CHECK(videoTrack_ != nullptr);
    // No lock is needed, since no other thread can know the object while it is being built.
    audio_.tracks = std::move(audio);
    titles_.tracks = std::move(titles);
}

QStringList KDSlideshow::observedKeys() const
{
    return {QStringLiteral("audioTracks"), QStringLiteral("titleTracks")};
}

template <typename Track>
void KDSlideshow::appendTrack(TrackList<Track>& list, const QString& key)
{
    auto track = std::make_shared<Track>();
    int64_t index;
    {
        std::lock_guard lock(list.mutex);
        // Read under the same lock as the append, so the index reported to observers is the place
        // the track really took.
        index = static_cast<int64_t>(list.tracks.size());
        list.tracks.push_back(track);
    }
    // Observers get tracks as the base pointer type, whichever list they come from. The cast null
    // pointer says that an insertion has no old item and gives the call its type.
    const KDTrackPtr item = track;
    notifyList(key, mv::ChangeKind::Insertion, index, static_cast<const KDTrackPtr*>(nullptr), &item);
}

void KDSlideshow::addSoundTrack()
{
    appendTrack(audio_, QStringLiteral("audioTracks"));
}

void KDSlideshow::addTitleTrack()
{
    appendTrack(titles_, QStringLiteral("titleTracks"));
}

std::shared_ptr<KDSlideshow> KDSlideshow::copy() const
{
    auto slideshow = std::make_shared<KDSlideshow>();
    // countOfSoundTrack answers one more than the tracks held, hence the minus one, and the new
    // slideshow already has its first track. For 3 audio tracks the count is 4, so i runs over 1
    // and 2 and two tracks are added.
    for (int64_t i = 1; i < countOfSoundTrack() - 1; ++i)
        slideshow->addSoundTrack();
    // The title count has nothing added to it, so 3 title tracks also mean two additions.
    for (int64_t i = 1; i < countOfSubtitleTrack(); ++i)
        slideshow->addTitleTrack();
    slideshow->copyFromSlideshow(*this);
    return slideshow;
}

// Unlike copy(), this copies the tracks themselves and hands them to the constructor, so the
// result has exactly as many tracks as this slideshow, even none. The casts rely on a track's copy
// being of the track's own type.
std::shared_ptr<KDSlideshow> KDSlideshow::snapshot() const
{
    auto video = std::static_pointer_cast<KDVideoTrack>(videoTrack_->copy());
    std::vector<std::shared_ptr<KDAudioTrack>> audio;
    for (const auto& track : audioTracks())
        audio.push_back(std::static_pointer_cast<KDAudioTrack>(track->copy()));
    std::vector<std::shared_ptr<KDTitleTrack>> titles;
    for (const auto& track : titleTracks())
        titles.push_back(std::static_pointer_cast<KDTitleTrack>(track->copy()));
    return std::make_shared<KDSlideshow>(std::move(video), std::move(audio), std::move(titles));
}

void KDSlideshow::copyFromSlideshow(const KDSlideshow& source)
{
    // Lives until the method returns, so the changes to all the tracks below fall within one edit
    // scope.
    KDEditScope edit;
    videoTrack_->copyFromSource(*source.videoTrack());
    // The number of own tracks stays as it is. With 3 own tracks and 1 in the source, the first is
    // filled and the other two are cleared; with 1 own and 3 in the source, the last two are not
    // taken over. Callers wanting them all add tracks first, as copy() does.
    const auto ownAudio = audioTracks();
    for (size_t i = 0; i < ownAudio.size(); ++i) {
        if (const auto other = source.audioTrackAtIndex(static_cast<int64_t>(i)))
            ownAudio[i]->copyFromSource(*other);
        else
            ownAudio[i]->clearAll();
    }
    const auto ownTitles = titleTracks();
    for (size_t i = 0; i < ownTitles.size(); ++i) {
        if (const auto other = source.titleTrackAtIndex(static_cast<int64_t>(i)))
            ownTitles[i]->copyFromSource(*other);
        else
            ownTitles[i]->clearAll();
    }
}

// Empties the tracks but keeps them in their lists, so observers of the lists hear nothing from
// here.
void KDSlideshow::clearAll()
{
    KDEditScope edit;
    videoTrack_->clearAll();
    for (const auto& track : audioTracks())
        track->clearAll();
    for (const auto& track : titleTracks())
        track->clearAll();
}

// Answers a copy of the list holding the same tracks: the loop of a caller stays valid when tracks
// are added or removed, but changes to a track are shared.
std::vector<std::shared_ptr<KDAudioTrack>> KDSlideshow::audioTracks() const
{
    std::lock_guard lock(audio_.mutex);
    return audio_.tracks;
}

std::vector<std::shared_ptr<KDTitleTrack>> KDSlideshow::titleTracks() const
{
    std::lock_guard lock(titles_.mutex);
    return titles_.tracks;
}

std::shared_ptr<KDAudioTrack> KDSlideshow::audioTrackAtIndex(int64_t index) const
{
    std::lock_guard lock(audio_.mutex);
    // Null for an index out of range is relied on by copyFromSlideshow, which takes it to mean
    // that the source has no such track.
    if (index < 0 || index >= static_cast<int64_t>(audio_.tracks.size()))
        return nullptr;
    return audio_.tracks[static_cast<size_t>(index)];
}

std::shared_ptr<KDTitleTrack> KDSlideshow::titleTrackAtIndex(int64_t index) const
{
    std::lock_guard lock(titles_.mutex);
    if (index < 0 || index >= static_cast<int64_t>(titles_.tracks.size()))
        return nullptr;
    return titles_.tracks[static_cast<size_t>(index)];
}

int64_t KDSlideshow::indexOfAudioTrack(const KDAudioTrack* track) const
{
    const auto tracks = audioTracks();
    // Compares addresses, so a copy of a track with equal contents is not found.
    const auto it = std::find_if(tracks.begin(), tracks.end(), [track](const auto& t) { return t.get() == track; });
    return it == tracks.end() ? mv::kNotFound : static_cast<int64_t>(it - tracks.begin());
}

int64_t KDSlideshow::indexOfTitleTrack(const KDTitleTrack* track) const
{
    const auto tracks = titleTracks();
    const auto it = std::find_if(tracks.begin(), tracks.end(), [track](const auto& t) { return t.get() == track; });
    return it == tracks.end() ? mv::kNotFound : static_cast<int64_t>(it - tracks.begin());
}

int64_t KDSlideshow::countOfSoundTrack() const
{
    std::lock_guard lock(audio_.mutex);
    // One more than the list holds; use countOfAudioTracks where the number has to match valid
    // indexes.
    return static_cast<int64_t>(audio_.tracks.size()) + 1;
}

int64_t KDSlideshow::countOfSubtitleTrack() const
{
    std::lock_guard lock(titles_.mutex);
    return static_cast<int64_t>(titles_.tracks.size());
}

// Tracks run side by side, so the longest one counts, not the sum: tracks of 10 s and 25 s give 25
// s. Without tracks the answer is 0.
double KDSlideshow::durationOfSoundTrack() const
{
    double longest = 0.0;
    for (const auto& track : audioTracks())
        longest = std::max(longest, track->duration());
    return longest;
}

double KDSlideshow::durationOfTitleTrack() const
{
    double longest = 0.0;
    for (const auto& track : titleTracks())
        longest = std::max(longest, track->duration());
    return longest;
}

double KDSlideshow::duration() const
{
    // With 40 s of video, 25 s of sound and 5 s of titles the slideshow lasts 40 s.
    return std::max({videoTrack_->duration(), durationOfSoundTrack(), durationOfTitleTrack()});
}

// Tracks alone do not count: a new slideshow has three tracks and is still empty until one of them
// holds a media.
bool KDSlideshow::isEmpty() const
{
    if (videoTrack_->countOfMedias() > 0)
        return false;
    for (const auto& track : audioTracks()) {
        if (track->countOfMedias() > 0)
            return false;
    }
    for (const auto& track : titleTracks()) {
        if (track->countOfMedias() > 0)
            return false;
    }
    return true;
}

void KDSlideshow::synchronize()
{
    // The sound sets the length. It is measured once, before anything is adjusted, so the video
    // and the titles are given the same value, which is 0 when there is no sound.
    const double length = durationOfSoundTrack();
    videoTrack_->synchronizeByDuration(length);
    for (const auto& track : titleTracks())
        track->synchronizeByDuration(length);
}

// ---- the indexed list operations -----------------------------------------------------------

void KDSlideshow::notifyTracks(const QString& key, mv::ChangeKind kind, const mv::IndexSet& indexes,
                               std::vector<KDTrackPtr> oldTracks, std::vector<KDTrackPtr> newTracks)
{
    mv::Change change;
    change.kind = kind;
    // Indexes and items are matched by position, so callers must pass the tracks in the order in
    // which the index set runs.
    change.indexes.assign(indexes.begin(), indexes.end());
    for (auto& track : oldTracks)
        change.oldItems.emplace_back(std::move(track));
    for (auto& track : newTracks)
        change.newItems.emplace_back(std::move(track));
    notify(key, change);
}

template <typename Track>
std::vector<std::shared_ptr<Track>> KDSlideshow::tracksAt(const TrackList<Track>& list,
                                                          const mv::IndexSet& indexes) const
{
    // Held over the whole loop, so the picked tracks come from one state of the list.
    std::lock_guard lock(list.mutex);
    std::vector<std::shared_ptr<Track>> picked;
    for (const int64_t index : indexes) {
        MV_CHECK(index >= 0 && index < static_cast<int64_t>(list.tracks.size()));
        picked.push_back(list.tracks[static_cast<size_t>(index)]);
    }
    return picked;
}

template <typename Track>
std::vector<std::shared_ptr<Track>> KDSlideshow::tracksIn(const TrackList<Track>& list, int64_t location,
                                                          int64_t length) const
{
    std::lock_guard lock(list.mutex);
    // The end may equal the size, and a length of 0 answers an empty list.
    MV_CHECK(location >= 0 && length >= 0 && location + length <= static_cast<int64_t>(list.tracks.size()));
    return {list.tracks.begin() + location, list.tracks.begin() + location + length};
}

template <typename Track>
void KDSlideshow::insertTracks(TrackList<Track>& list, const QString& key, std::vector<std::shared_ptr<Track>> tracks,
                               const mv::IndexSet& indexes)
{
    MV_CHECK(tracks.size() == indexes.size());
    {
        std::lock_guard lock(list.mutex);
        size_t next = 0;
        for (const int64_t index : indexes) {
            MV_CHECK(tracks[next] != nullptr);
            MV_CHECK(index >= 0 && index <= static_cast<int64_t>(list.tracks.size()));
            // An index is a place in the finished list, as earlier insertions have already shifted
            // the rest. Putting X and Y at 0 and 2 into A, B gives X, A, B and then X, A, Y, B.
            // The check above uses the growing size for the same reason, so 2 and 3 are valid for
            // a list of two.
            list.tracks.insert(list.tracks.begin() + index, tracks[next++]);
        }
    }
    // Runs after the lock is released, so an observer can read the lists from its callback.
    notifyTracks(key, mv::ChangeKind::Insertion, indexes, {}, {tracks.begin(), tracks.end()});
}

template <typename Track>
void KDSlideshow::removeTracks(TrackList<Track>& list, const QString& key, const mv::IndexSet& indexes)
{
    if (indexes.empty())
        return;
    std::vector<KDTrackPtr> removed;
    {
        std::lock_guard lock(list.mutex);
        for (const int64_t index : indexes) {
            MV_CHECK(index >= 0 && index < static_cast<int64_t>(list.tracks.size()));
            // Gathered in a pass of its own, going forward, so that the tracks line up with the
            // indexes in the notification.
            removed.push_back(list.tracks[static_cast<size_t>(index)]);
        }
        // Erasing from the highest index down keeps the remaining indexes valid. Removing 0 and 2
        // from A, B, C erases C, then A; starting with A would move C to 1 and leave index 2 past
        // the end.
        for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
            list.tracks.erase(list.tracks.begin() + *it);
    }
    notifyTracks(key, mv::ChangeKind::Removal, indexes, std::move(removed), {});
}

template <typename Track>
void KDSlideshow::replaceTracks(TrackList<Track>& list, const QString& key, const mv::IndexSet& indexes,
                                std::vector<std::shared_ptr<Track>> tracks)
{
    MV_CHECK(tracks.size() == indexes.size());
    std::vector<KDTrackPtr> old;
    {
        std::lock_guard lock(list.mutex);
        size_t next = 0;
        for (const int64_t index : indexes) {
            MV_CHECK(tracks[next] != nullptr);
            MV_CHECK(index >= 0 && index < static_cast<int64_t>(list.tracks.size()));
            // The new track is copied in, not moved, because the list of new tracks is used again
            // for the notification. The size does not change, so indexes keep their meaning
            // throughout the loop.
            old.push_back(std::exchange(list.tracks[static_cast<size_t>(index)], tracks[next++]));
        }
    }
    notifyTracks(key, mv::ChangeKind::Replacement, indexes, std::move(old), {tracks.begin(), tracks.end()});
}

// The true number of audio tracks, which is also the highest index allowed for an insertion.
int64_t KDSlideshow::countOfAudioTracks() const
{
    std::lock_guard lock(audio_.mutex);
    return static_cast<int64_t>(audio_.tracks.size());
}

std::shared_ptr<KDAudioTrack> KDSlideshow::objectInAudioTracksAtIndex(int64_t index) const
{
    // A bad index fails the check in tracksAt, so front() has its one track to answer. Use
    // audioTrackAtIndex when the index may be out of range.
    return tracksAt(audio_, {index}).front();
}

std::vector<std::shared_ptr<KDAudioTrack>> KDSlideshow::audioTracksAtIndexes(const mv::IndexSet& indexes) const
{
    return tracksAt(audio_, indexes);
}

std::vector<std::shared_ptr<KDAudioTrack>> KDSlideshow::getAudioTracks(int64_t location, int64_t length) const
{
    return tracksIn(audio_, location, length);
}

void KDSlideshow::insertObjectInAudioTracksAtIndex(std::shared_ptr<KDAudioTrack> track, int64_t index)
{
    // The single track goes the same way as a whole set, with one index for one track, so the
    // checks and the notification are the same.
    insertTracks(audio_, QStringLiteral("audioTracks"), {std::move(track)}, {index});
}

void KDSlideshow::insertAudioTracks(std::vector<std::shared_ptr<KDAudioTrack>> tracks, const mv::IndexSet& indexes)
{
    insertTracks(audio_, QStringLiteral("audioTracks"), std::move(tracks), indexes);
}

void KDSlideshow::removeObjectFromAudioTracksAtIndex(int64_t index)
{
    removeTracks(audio_, QStringLiteral("audioTracks"), {index});
}

void KDSlideshow::removeAudioTracksAtIndexes(const mv::IndexSet& indexes)
{
    removeTracks(audio_, QStringLiteral("audioTracks"), indexes);
}

void KDSlideshow::replaceObjectInAudioTracksAtIndex(int64_t index, std::shared_ptr<KDAudioTrack> track)
{
    // The old track is handed to observers together with the new one as a single replacement, not
    // as a removal and an insertion.
    replaceTracks(audio_, QStringLiteral("audioTracks"), {index}, {std::move(track)});
}

void KDSlideshow::replaceAudioTracksAtIndexes(const mv::IndexSet& indexes,
                                              std::vector<std::shared_ptr<KDAudioTrack>> tracks)
{
    replaceTracks(audio_, QStringLiteral("audioTracks"), indexes, std::move(tracks));
}

// Answers the same number as countOfSubtitleTrack; the two counts differ for audio tracks only.
int64_t KDSlideshow::countOfTitleTracks() const
{
    std::lock_guard lock(titles_.mutex);
    return static_cast<int64_t>(titles_.tracks.size());
}

std::shared_ptr<KDTitleTrack> KDSlideshow::objectInTitleTracksAtIndex(int64_t index) const
{
    // Checked like its audio counterpart; titleTrackAtIndex is the one that answers null.
    return tracksAt(titles_, {index}).front();
}

std::vector<std::shared_ptr<KDTitleTrack>> KDSlideshow::titleTracksAtIndexes(const mv::IndexSet& indexes) const
{
    return tracksAt(titles_, indexes);
}

std::vector<std::shared_ptr<KDTitleTrack>> KDSlideshow::getTitleTracks(int64_t location, int64_t length) const
{
    return tracksIn(titles_, location, length);
}

void KDSlideshow::insertObjectInTitleTracksAtIndex(std::shared_ptr<KDTitleTrack> track, int64_t index)
{
    // The key must stay the same as in observedKeys, because observers register and are told by
    // that name.
    insertTracks(titles_, QStringLiteral("titleTracks"), {std::move(track)}, {index});
}

void KDSlideshow::insertTitleTracks(std::vector<std::shared_ptr<KDTitleTrack>> tracks, const mv::IndexSet& indexes)
{
    insertTracks(titles_, QStringLiteral("titleTracks"), std::move(tracks), indexes);
}

void KDSlideshow::removeObjectFromTitleTracksAtIndex(int64_t index)
{
    removeTracks(titles_, QStringLiteral("titleTracks"), {index});
}

void KDSlideshow::removeTitleTracksAtIndexes(const mv::IndexSet& indexes)
{
    // An empty set changes nothing and sends no notification.
    removeTracks(titles_, QStringLiteral("titleTracks"), indexes);
}

void KDSlideshow::replaceObjectInTitleTracksAtIndex(int64_t index, std::shared_ptr<KDTitleTrack> track)
{
    replaceTracks(titles_, QStringLiteral("titleTracks"), {index}, {std::move(track)});
}

void KDSlideshow::replaceTitleTracksAtIndexes(const mv::IndexSet& indexes,
                                              std::vector<std::shared_ptr<KDTitleTrack>> tracks)
{
    // Needs as many tracks as indexes, none of them null; the first track goes to the first index
    // of the set, and so on.
    replaceTracks(titles_, QStringLiteral("titleTracks"), indexes, std::move(tracks));
}
