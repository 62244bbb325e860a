/*
 * Forwards a media import's edits to one slideshow: files, images and videos go to its video
 * track, sounds and titles to the track whose index the caller gives. The inserting and adding
 * methods neither register undo nor refresh the timeline, so the caller has to make those calls
 * itself around its edits. They run the callbacks handed over at construction.
 */
#include "SlideshowImportTarget.h"

#include <JYConfig.h>
#include <KDAudioTrack.h>
#include <KDSlideshow.h>
#include <KDTitleTrack.h>
#include <KDVideoTrack.h>

// The slideshow must not be null, since the methods use it without a check; any of the callbacks
// may be empty.
SlideshowImportTarget::SlideshowImportTarget(std::shared_ptr<KDSlideshow> slideshow, UndoSteps undo,
                                             std::function<void()> updateTimelineData)
    : slideshow_(std::move(slideshow))
    , undo_(std::move(undo))
    , updateTimelineData_(std::move(updateTimelineData))
{
}

int64_t SlideshowImportTarget::quartzObjectCount() const
{
    return slideshow_->videoTrack()->quartzObjectCount();
}

void SlideshowImportTarget::registerVideoTrackUndo()
{
    if (undo_.videoTrack)
        undo_.videoTrack();
}

void SlideshowImportTarget::registerAudioTrackUndo(int64_t trackIndex)
{
    if (undo_.audioTrack)
        undo_.audioTrack(trackIndex);
}

void SlideshowImportTarget::registerTitleTrackUndo(int64_t trackIndex)
{
    if (undo_.titleTrack)
        undo_.titleTrack(trackIndex);
}

int64_t SlideshowImportTarget::insertFile(const QString& path, int64_t atIndex, int64_t atOffset, bool isMovie)
{
    return slideshow_->videoTrack()->insertFile(path, atIndex, atOffset, isMovie);
}

int64_t SlideshowImportTarget::addImage(const QString& path)
{
    return slideshow_->videoTrack()->addImage(path);
}

int64_t SlideshowImportTarget::addVideo(const QString& path)
{
    return slideshow_->videoTrack()->addVideo(path);
}

int64_t SlideshowImportTarget::insertAudio(const QString& path, double trackStart, double durationSeconds,
                                           int64_t trackIndex)
{
    // An index for which the slideshow returns no track gives -1 and changes nothing.
    const std::shared_ptr<KDAudioTrack> track = slideshow_->audioTrackAtIndex(trackIndex);
    return track ? track->insertAudio(path, trackStart, durationSeconds) : -1;
}

int64_t SlideshowImportTarget::insertTitle(const QString& templateName, double trackStart, int64_t trackIndex)
{
    const std::shared_ptr<KDTitleTrack> track = slideshow_->titleTrackAtIndex(trackIndex);
    // The caller chooses only template, start and track; the length is the configured default,
    // read at each insertion.
    return track ? track->insertTitle(templateName, trackStart, JYConfig::titleDefaultDuration()) : -1;
}

void SlideshowImportTarget::updateTimelineData()
{
    if (updateTimelineData_)
        updateTimelineData_();
}
