/*
 * Places titles on a track and shifts or stretches them in time. New titles are fully set up
 * before the track receives them, and later changes go through each title's setters.
 */
#include "KDTitleTrack.h"

#include "TimeRules.h"

std::shared_ptr<KDTrack> KDTitleTrack::makeEmpty() const
{
    return std::make_shared<KDTitleTrack>();
}

KDTitlePtr KDTitleTrack::titleAtIndex(int64_t index) const
{
    return std::dynamic_pointer_cast<KDTitle>(mediaAtIndex(index));
}

int64_t KDTitleTrack::insertTitle(const QString& name, double trackStart, double duration)
{
    if (!TimeRules::isStart(trackStart) || !TimeRules::isPositiveLength(duration))
        return -1;
    // The name must precede the defaults, which are looked up by it.
    auto title = std::make_shared<KDTitle>();
    title->setTrackStart(trackStart);
    title->setQuartzName(name);
    title->initTitleFontNameSizeAndPosition();
    title->setDuration(duration);
    return insertObjectAtPosition(std::move(title), trackStart);
}

bool KDTitleTrack::indexBeyondRange(int64_t index) const
{
    return index < 0 || index >= countOfMedias();
}

void KDTitleTrack::updateTitlesOffset(double offset, int64_t index)
{
    KDEditScope edit;
    // The offset only decides whether to run; each shift is the measured overlap. Index 0 has no
    // title before it.
    if (offset <= 0 || index < 1 || index >= countOfMedias())
        return;
    for (int64_t i = index; i < countOfMedias(); ++i) {
        const KDObjectPtr before = mediaAtIndex(i - 1);
        const KDObjectPtr title = mediaAtIndex(i);
        // Uses the previous title's already moved end, so shifts carry on: 0-5, 4-7, 6-9 become
        // 0-5, 5-8, 8-11.
        const double overlap = before->trackStart() + before->duration() - title->trackStart();
        if (overlap <= 0)
            return;
        title->setTrackStart(title->trackStart() + overlap);
    }
}

void KDTitleTrack::synchronizeByDuration(double length)
{
    KDEditScope edit;
    // Read once before the loop, as the edits change it. With 10 seconds stretched to 20, a title
    // at 4 lasting 2 moves to 8 and lasts 4.
    const double current = duration();
    if (countOfMedias() == 0 || current == 0 || length <= 0)
        return;
    const double ratio = length / current;
    for (const auto& title : medias()) {
        title->setTrackStart(title->trackStart() * ratio);
        title->setDuration(title->duration() * ratio);
    }
}
