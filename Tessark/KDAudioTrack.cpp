/*
 * Places, moves and trims sound clips while keeping them from overlapping. Each edit validates its
 * input first, then changes the clip, then pushes later clips by exactly the overlap, leaving gaps
 * alone. The two trims open an edit scope, so the clip's own changes and the pushes that follow
 * reach observers as one edit.
 */
#include "KDAudioTrack.h"

#include "TimeRules.h"

#include <algorithm>
#include <cmath>

namespace {

KDAudioPtr newClip(const QString& path, double actualDuration)
{
    auto clip = std::make_shared<KDAudio>();
    clip->setFile(path);
    clip->setActualDuration(actualDuration);
    // The used part spans the whole file, so the clip's duration equals the file's length from the
    // start.
    clip->setSoundStart(0.0);
    clip->setSoundStop(actualDuration);
    return clip;
}

} // namespace

std::shared_ptr<KDTrack> KDAudioTrack::makeEmpty() const
{
    return std::make_shared<KDAudioTrack>();
}

KDAudioPtr KDAudioTrack::audioAtIndex(int64_t index) const
{
    return std::dynamic_pointer_cast<KDAudio>(mediaAtIndex(index));
}

int64_t KDAudioTrack::addAudio(const QString& path, double actualDuration)
{
    if (!TimeRules::isPositiveLength(actualDuration))
        return -1;
    auto clip = newClip(path, actualDuration);
    // On an empty track this asks for index -1 and counts on a null answer, which leaves the clip
    // at its default start of 0.
    if (const KDObjectPtr last = mediaAtIndex(countOfMedias() - 1))
        clip->setTrackStart(last->trackStart() + last->duration());
    addMedia(clip);
    return countOfMedias() - 1;
}

int64_t KDAudioTrack::insertAudio(const QString& path, double trackStart, double actualDuration)
{
    if (!TimeRules::isStart(trackStart) || !TimeRules::isPositiveLength(actualDuration))
        return -1;
    return insertObjectAtPosition(newClip(path, actualDuration), trackStart);
}

KDEditResult KDAudioTrack::updateAudioTrackStart(int64_t index, double trackStart)
{
    const KDAudioPtr clip = audioAtIndex(index);
    // An item that is not a KDAudio also ends here, because the cast in audioAtIndex gives null.
    if (!clip)
        return KDEditResult::refused(QStringLiteral("there is no clip at that place"));
    return updateObjectAtIndex(index, trackStart, clip->duration());
}

KDEditResult KDAudioTrack::updateAudioMediaStart(int64_t index, double soundStart)
{
    KDEditScope edit;
    const KDAudioPtr clip = audioAtIndex(index);
    if (!clip)
        return KDEditResult::refused(QStringLiteral("there is no clip at that place"));
    // The used part keeps some length and starts in the file.
    if (!std::isfinite(soundStart) || soundStart >= clip->soundStop())
        return KDEditResult::refused(QStringLiteral("a clip's start in its file lies before its end"));
    soundStart = std::max(soundStart, 0.0);
    const double old = clip->soundStart();
    // Start on the track and start in the file move by the same amount, which holds the clip's end
    // still. A clip at 10 using 2..8 ends at 16; with its head taken to 0 it starts at 8 and still
    // ends at 16.
    clip->setTrackStart(clip->trackStart() + (soundStart - old));
    clip->setSoundStart(soundStart);
    // A head moved later only shrinks the clip, so no neighbour can be reached.
    if (soundStart >= old)
        return KDEditResult::doneAt(index);
    if (index > 0) {
        const KDObjectPtr before = mediaAtIndex(index - 1);
        const double beforeEnd = before->trackStart() + before->duration();
        // If the clip now starts at 8 and the one before ends at 9, this clip and those after it
        // are offset by 1.
        if (beforeEnd > clip->trackStart())
            updateObjectsOffset(beforeEnd - clip->trackStart(), index);
        return KDEditResult::doneAt(index);
    }
    // The first clip: only a head extended past the track's start moves anything more.
    if (clip->trackStart() >= 0)
        return KDEditResult::doneAt(index);
    // Pinning the start to 0 moves the end later. A clip at 1 using 3..5, extended to 0..5, would
    // start at -2; pinned, it ends at 5, so a second clip at 4 is pushed by 1.
    clip->setTrackStart(0.0);
    if (const KDObjectPtr second = mediaAtIndex(1); second && second->trackStart() < clip->duration())
        updateObjectsOffset(clip->duration() - second->trackStart(), 1);
    return KDEditResult::doneAt(index);
}

KDEditResult KDAudioTrack::updateAudioMediaStop(int64_t index, double soundStop)
{
    KDEditScope edit;
    const KDAudioPtr clip = audioAtIndex(index);
    if (!clip)
        return KDEditResult::refused(QStringLiteral("there is no clip at that place"));
    if (!std::isfinite(soundStop) || soundStop <= clip->soundStart())
        return KDEditResult::refused(QStringLiteral("a clip's end in its file lies after its start"));
    // The used part ends within the file.
    if (TimeRules::isPositiveLength(clip->actualDuration()))
        soundStop = std::min(soundStop, clip->actualDuration());
    const double old = clip->soundStop();
    clip->setSoundStop(soundStop);
    // A shortened tail leaves a gap rather than pulling later clips back, and the last clip has
    // nothing to push.
    if (soundStop <= old || index + 1 >= countOfMedias())
        return KDEditResult::doneAt(index);
    const KDObjectPtr next = mediaAtIndex(index + 1);
    const double end = clip->trackStart() + clip->duration();
    if (next->trackStart() < end)
        updateObjectsOffset(end - next->trackStart(), index + 1);
    return KDEditResult::doneAt(index);
}
