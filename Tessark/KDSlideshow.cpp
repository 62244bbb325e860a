#include "KDSlideshow.h"

#include <Check.h>

#include <algorithm>

KDSlideshow::KDSlideshow()
    : KDSlideshow(std::make_shared<KDVideoTrack>(), {std::make_shared<KDAudioTrack>()}, {std::make_shared<KDTitleTrack>()})
{
}

KDSlideshow::KDSlideshow(KDVideoTrackPtr video, std::vector<std::shared_ptr<KDAudioTrack>> audio,
                         std::vector<std::shared_ptr<KDTitleTrack>> titles)
    : videoTrack_(std::move(video))
{
    MV_CHECK(videoTrack_ != nullptr);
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
        index = static_cast<int64_t>(list.tracks.size());
        list.tracks.push_back(track);
    }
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
    for (int64_t i = 1; i < countOfSoundTrack() - 1; ++i)
        slideshow->addSoundTrack();
    for (int64_t i = 1; i < countOfSubtitleTrack(); ++i)
        slideshow->addTitleTrack();
    slideshow->copyFromSlideshow(*this);
    return slideshow;
}

void KDSlideshow::copyFromSlideshow(const KDSlideshow& source)
{
    videoTrack_->copyFromSource(*source.videoTrack());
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

void KDSlideshow::clearAll()
{
    videoTrack_->clearAll();
    for (const auto& track : audioTracks())
        track->clearAll();
    for (const auto& track : titleTracks())
        track->clearAll();
}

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
    return static_cast<int64_t>(audio_.tracks.size()) + 1;
}

int64_t KDSlideshow::countOfSubtitleTrack() const
{
    std::lock_guard lock(titles_.mutex);
    return static_cast<int64_t>(titles_.tracks.size());
}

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
    return std::max({videoTrack_->duration(), durationOfSoundTrack(), durationOfTitleTrack()});
}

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
    const double length = durationOfSoundTrack();
    videoTrack_->synchronizeByDuration(length);
    for (const auto& track : titleTracks())
        track->synchronizeByDuration(length);
}
