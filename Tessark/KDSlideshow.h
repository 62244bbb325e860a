#pragma once
// One project's content: one video track, an ordered list of sound tracks and an ordered list
// of title tracks. The slideshow counts one sound track more than it holds: the last index
// stands for the sound of the video track's movie clips.
//
// Observed keys: "audioTracks" and "titleTracks" (list changes; items KDTrackPtr). The video
// track is not observed through the slideshow.

#include "KDAudioTrack.h"
#include "KDTitleTrack.h"
#include "KDVideoTrack.h"

#include <IndexSet.h>
#include <Observable.h>

#include <memory>
#include <mutex>
#include <vector>

class KDSlideshow final : public mv::Observable {
public:
    // A new video track, one sound track and one title track.
    KDSlideshow();
    // The given tracks as they are (reading an archive).
    KDSlideshow(KDVideoTrackPtr video, std::vector<std::shared_ptr<KDAudioTrack>> audio,
                std::vector<std::shared_ptr<KDTitleTrack>> titles);
    KDSlideshow(const KDSlideshow&) = delete;
    KDSlideshow& operator=(const KDSlideshow&) = delete;

    QStringList observedKeys() const override;

    // A new slideshow with as many tracks, holding this one's very items.
    std::shared_ptr<KDSlideshow> copy() const;
    // A slideshow of its own holding copies of every track, item and photo cell as this one
    // stands (neighbouring effects sharing their copied cell): what a build renders, whatever
    // is done to this one meanwhile.
    std::shared_ptr<KDSlideshow> snapshot() const;
    // Each of this slideshow's tracks takes the source's track of the same index (the same items),
    // or is emptied when the source has none.
    void copyFromSlideshow(const KDSlideshow& source);
    void clearAll();

    void addSoundTrack();
    void addTitleTrack();

    KDVideoTrackPtr videoTrack() const { return videoTrack_; }
    std::vector<std::shared_ptr<KDAudioTrack>> audioTracks() const;
    std::vector<std::shared_ptr<KDTitleTrack>> titleTracks() const;
    std::shared_ptr<KDAudioTrack> firstAudioTrack() const { return audioTrackAtIndex(0); }
    std::shared_ptr<KDTitleTrack> firstTitleTrack() const { return titleTrackAtIndex(0); }
    // Nothing for an index not below the count (the movie-sound index included).
    std::shared_ptr<KDAudioTrack> audioTrackAtIndex(int64_t index) const;
    std::shared_ptr<KDTitleTrack> titleTrackAtIndex(int64_t index) const;
    int64_t indexOfAudioTrack(const KDAudioTrack* track) const;
    int64_t indexOfTitleTrack(const KDTitleTrack* track) const;

    // ---- the indexed list operations on the held tracks: valid indexes only; changes observed ----
    int64_t countOfAudioTracks() const;
    std::shared_ptr<KDAudioTrack> objectInAudioTracksAtIndex(int64_t index) const;
    std::vector<std::shared_ptr<KDAudioTrack>> audioTracksAtIndexes(const mv::IndexSet& indexes) const;
    std::vector<std::shared_ptr<KDAudioTrack>> getAudioTracks(int64_t location, int64_t length) const;
    void insertObjectInAudioTracksAtIndex(std::shared_ptr<KDAudioTrack> track, int64_t index);
    void insertAudioTracks(std::vector<std::shared_ptr<KDAudioTrack>> tracks, const mv::IndexSet& indexes);
    void removeObjectFromAudioTracksAtIndex(int64_t index);
    void removeAudioTracksAtIndexes(const mv::IndexSet& indexes);
    void replaceObjectInAudioTracksAtIndex(int64_t index, std::shared_ptr<KDAudioTrack> track);
    void replaceAudioTracksAtIndexes(const mv::IndexSet& indexes, std::vector<std::shared_ptr<KDAudioTrack>> tracks);

    int64_t countOfTitleTracks() const;
    std::shared_ptr<KDTitleTrack> objectInTitleTracksAtIndex(int64_t index) const;
    std::vector<std::shared_ptr<KDTitleTrack>> titleTracksAtIndexes(const mv::IndexSet& indexes) const;
    std::vector<std::shared_ptr<KDTitleTrack>> getTitleTracks(int64_t location, int64_t length) const;
    void insertObjectInTitleTracksAtIndex(std::shared_ptr<KDTitleTrack> track, int64_t index);
    void insertTitleTracks(std::vector<std::shared_ptr<KDTitleTrack>> tracks, const mv::IndexSet& indexes);
    void removeObjectFromTitleTracksAtIndex(int64_t index);
    void removeTitleTracksAtIndexes(const mv::IndexSet& indexes);
    void replaceObjectInTitleTracksAtIndex(int64_t index, std::shared_ptr<KDTitleTrack> track);
    void replaceTitleTracksAtIndexes(const mv::IndexSet& indexes, std::vector<std::shared_ptr<KDTitleTrack>> tracks);

    // Sound tracks held, plus one for the movie clips' sound.
    int64_t countOfSoundTrack() const;
    int64_t countOfSubtitleTrack() const;

    double duration() const;
    double durationOfSoundTrack() const;
    double durationOfTitleTrack() const;
    bool isEmpty() const;

    // Fits the picture and the titles to the end of the latest sound clip.
    void synchronize();

private:
    template <typename Track>
    struct TrackList {
        mutable std::recursive_mutex mutex;
        std::vector<std::shared_ptr<Track>> tracks;
    };

    template <typename Track>
    void appendTrack(TrackList<Track>& list, const QString& key);
    template <typename Track>
    std::vector<std::shared_ptr<Track>> tracksAt(const TrackList<Track>& list, const mv::IndexSet& indexes) const;
    template <typename Track>
    std::vector<std::shared_ptr<Track>> tracksIn(const TrackList<Track>& list, int64_t location, int64_t length) const;
    template <typename Track>
    void insertTracks(TrackList<Track>& list, const QString& key, std::vector<std::shared_ptr<Track>> tracks,
                      const mv::IndexSet& indexes);
    template <typename Track>
    void removeTracks(TrackList<Track>& list, const QString& key, const mv::IndexSet& indexes);
    template <typename Track>
    void replaceTracks(TrackList<Track>& list, const QString& key, const mv::IndexSet& indexes,
                       std::vector<std::shared_ptr<Track>> tracks);
    void notifyTracks(const QString& key, mv::ChangeKind kind, const mv::IndexSet& indexes,
                      std::vector<KDTrackPtr> oldTracks, std::vector<KDTrackPtr> newTracks);

    KDVideoTrackPtr videoTrack_;
    TrackList<KDAudioTrack> audio_;
    TrackList<KDTitleTrack> titles_;
};

using KDSlideshowPtr = std::shared_ptr<KDSlideshow>;
