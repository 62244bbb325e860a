/*
 * Thin adapters that pass the ports' calls on to the timeline's root view, the video track and the
 * shared progress controller. They keep no state of their own, so each answer reflects the target
 * at the moment of the call. The root view is held by reference and must outlive its port, while
 * the video track is kept alive by a shared pointer that must not be null.
 */
#include "EditPortAdapters.h"

#include <KDProgressWinController.h>
#include <KDQuartzObject.h>
#include <KDVideoTrack.h>
#include <TLTimeLineView.h>

void TimelineRootPort::moveSliderToTime(double seconds)
{
    root_.moveSliderToTime(seconds);
}

void TimelineRootPort::beginRun()
{
    root_.beginRun();
}

void TimelineRootPort::endRun()
{
    root_.update();
}

double TimelineRootPort::currentTime() const
{
    return root_.currentTime();
}

void TimelineRootPort::zoomBySliderProgress(double percent)
{
    root_.zoomBySliderProgress(percent);
}

double TimelineRootPort::zoomSlideProgress() const
{
    return root_.zoomSlideProgress();
}

void TimelineRootPort::deleteSelected()
{
    root_.deleteSelected();
}

void TimelineRootPort::selectAll()
{
    root_.selectAll();
}

void TimelineRootPort::setDeleteAble(bool on)
{
    root_.setDeleteAble(on);
}

void TimelineRootPort::setSeekAble(bool on)
{
    root_.setSeekAble(on);
}

int64_t VideoTrackSelectionFacts::count() const
{
    return track_->quartzObjectCount();
}

bool VideoTrackSelectionFacts::isMovie(int64_t index) const
{
    // The track may have no object for the index; the null test turns that into a plain false,
    // here and in the other per-object questions.
    const KDQuartzObjectPtr object = track_->quartzObjectAtIndex(index);
    return object && object->isVideo();
}

bool VideoTrackSelectionFacts::isMotion(int64_t index) const
{
    const KDQuartzObjectPtr object = track_->quartzObjectAtIndex(index);
    return object && object->isMotion();
}

bool VideoTrackSelectionFacts::isNoneEffect(int64_t index) const
{
    const KDQuartzObjectPtr object = track_->quartzObjectAtIndex(index);
    return object && object->isNoneEffect();
}

int64_t VideoTrackSelectionFacts::needImageCount(int64_t index) const
{
    const KDQuartzObjectPtr object = track_->quartzObjectAtIndex(index);
    // A missing object needs 0 images, so a caller that takes the count minus one as the last cell
    // gets -1, which matches no real cell.
    return object ? object->needImageCount() : 0;
}

bool VideoTrackSelectionFacts::sharesPrev(int64_t index) const
{
    // The neighbour tests go straight to the track with no check of the index here.
    return track_->hasSameImageWithPrevQuartzObjectAtIndex(index);
}

bool VideoTrackSelectionFacts::sharesNext(int64_t index) const
{
    return track_->hasSameImageWithNextQuartzObjectAtIndex(index);
}

bool VideoTrackSelectionFacts::isKenburns(int64_t index) const
{
    const KDQuartzObjectPtr object = track_->quartzObjectAtIndex(index);
    return object && object->isKenburns();
}

bool VideoTrackSelectionFacts::isCroped(int64_t index, int64_t cell) const
{
    const KDQuartzObjectPtr object = track_->quartzObjectAtIndex(index);
    // Two lookups can fail, the object and then its photo; either one gives false.
    const KDImagePtr photo = object ? object->imageAtIndex(cell) : nullptr;
    return photo && photo->isCroped();
}

void SheetImportProgress::start(const QString& message, const QString& title)
{
    KDProgressWinController::shareProgressController().startUpProgressWin(message, title, false);
}

void SheetImportProgress::setValue(double percent)
{
    KDProgressWinController::shareProgressController().updateProgressWinValue(percent);
}

void SheetImportProgress::setText(const QString& text)
{
    KDProgressWinController::shareProgressController().updateProgressWinMessage(text);
}

bool SheetImportProgress::canceled() const
{
    // Nothing is signalled from here when the user cancels, so an import has to ask for this
    // between its steps.
    return KDProgressWinController::shareProgressController().bCanceled();
}

void SheetImportProgress::close()
{
    KDProgressWinController::shareProgressController().closeProgressWin();
}
