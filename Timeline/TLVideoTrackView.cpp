/*
 * Keeps one view per clip in track order and turns pointer events, drags and model changes into
 * reads from the data source and requests to the delegate. A place is a clip index with a photo
 * offset, and mv::kNotFound as the offset means the whole clip. Neighbouring clips can show the
 * same photo, which the selection records under the earlier clip. The selection is split between
 * the base's set of clips and each clip view's own set of offsets, so both have to change
 * together. A drag passes through update, prepare and perform, and each step works out its place
 * afresh from the point. Dropped files go to worker threads, which the destructor waits for.
 */
#include "TLVideoTrackView.h"

#include "TLConfig.h"
#include "TLDragDescription.h"
#include "TLImageView.h"
#include "TLMediaType.h"
#include "TLPasteboard.h"
#include "TLQuartzView.h"
#include "TLTimeLineView.h"
#include "TimelineDataSource.h"
#include "TimelineDelegate.h"

#include <Check.h>
#include <KDVideoTrack.h>
#include <Localization.h>
#include <Log.h>
#include <MainThread.h>

#include <QCoreApplication>
#include <QMimeData>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

TLVideoTrackView::TLVideoTrackView()
    : TLTrackView(TLLaneKind::Video)
{
    // Integer division gives 16 ms, a little over 60 ticks a second. The timer only runs between
    // startAutoScroll and the tick or drag event that stops it.
    scrollTimer_.setInterval(1000 / 60);
    QObject::connect(&scrollTimer_, &QTimer::timeout, [this] { timerToScroll(); });
}

TLVideoTrackView::~TLVideoTrackView()
{
    // The timer stops first because waiting for the drops may process events, and a tick would
    // then run on a lane being torn down. The wait comes before the members go, since a worker's
    // change can still come back to these views.
    scrollTimer_.stop();
    waitForDrops();
}

// Returns a borrowed pointer; views_ owns the view and destroys it when the clip is removed or
// replaced. Callers rely on null for places just outside the lane, such as clipCount() - 1 when it
// is empty.
TLQuartzView* TLVideoTrackView::quartzViewAtIndex(int64_t index) const
{
    return inRange(index) ? views_[static_cast<size_t>(index)].get() : nullptr;
}

TLMediaView* TLVideoTrackView::clipViewAtIndex(int64_t index) const
{
    return quartzViewAtIndex(index);
}

TLMediaView* TLVideoTrackView::mediaViewAt(int64_t index, int64_t offset) const
{
    if (offset != mv::kNotFound)
        return imageViewAtQuartzViewIndex(index, offset);
    return clipViewAtIndex(index);
}

int64_t TLVideoTrackView::indexOfClipView(const TLMediaView* view) const
{
    for (size_t i = 0; i < views_.size(); ++i) {
        if (views_[i].get() == view)
            return static_cast<int64_t>(i);
    }
    return mv::kNotFound;
}

std::pair<int64_t, int64_t> TLVideoTrackView::locateImageView(const TLMediaView* slot) const
{
    // The earliest clip holding a slot names it.
    for (size_t i = 0; i < views_.size(); ++i) {
        const int64_t offset = views_[i]->indexOfImageView(static_cast<const TLImageView*>(slot));
        if (offset != mv::kNotFound)
            return { static_cast<int64_t>(i), offset };
    }
    return { mv::kNotFound, mv::kNotFound };
}

TLImageView* TLVideoTrackView::imageViewAtQuartzViewIndex(int64_t index, int64_t offset) const
{
    const TLQuartzView* clip = quartzViewAtIndex(index);
    // The raw pointer does not keep the slot alive, so it is good only until the clip's slots
    // change.
    return clip ? clip->imageViewAtIndex(offset).get() : nullptr;
}

// ---- following the track ------------------------------------------------------------------------

std::unique_ptr<TLQuartzView> TLVideoTrackView::newQuartzViewAtIndex(int64_t index)
{
    TimelineDataSource* source = dataSource();
    MV_CHECK(source);
    const TLTimeRange time = source->timelineQuartzObjectTrackStart(index);
    auto clip = std::make_unique<TLQuartzView>();
    clip->setTimelineView(tlView());
    clip->setTrackView(this);
    clip->setFrame(QRectF(time2Pixel(time.start), childOriginY(), time2Pixel(time.duration), childHeight()));
    // The delegate meets the view when it has its timeline, lane and frame but no effect name or
    // photo count yet. The view is not in views_ at this moment either, so a lookup by index would
    // find another clip or none.
    if (TimelineDelegate* d = delegate())
        d->timelineQuartzViewDidCreated(clip.get(), index);
    // The order counts here: the name decides the photo count, and the foreground picture is then
    // looked up by one or the other, depending on the configuration.
    clip->setQuartzName(source->timelineQuartzNameAtVideoTrackIndex(index));
    clip->setMaxImageViewCount(source->timelineNeedImageCountForQuartz(clip->quartzName()));
    if (TLConfig::useEffectForeground())
        clip->setForegroundImagePath(source->timelineImagePathFromQuartzName(clip->quartzName()));
    else
        clip->setForegroundImagePath(source->timelineForgroundPathForQuartzView(clip->maxImageViewCount()));
    return clip;
}

void TLVideoTrackView::insertSubviewAtIndex(int64_t index)
{
    // An index equal to the number of views is allowed and appends the clip.
    if (index < 0 || index > static_cast<int64_t>(views_.size()))
        return;
    TimelineDataSource* source = dataSource();
    if (!source)
        return;
    std::unique_ptr<TLQuartzView> owned = newQuartzViewAtIndex(index);
    TLQuartzView* clip = owned.get();
    // The view list and the clip times are parallel, so both take the new entry at the same index
    // before anything is resized.
    views_.insert(views_.begin() + index, std::move(owned));
    insertClipTime(index, source->timelineQuartzObjectTrackStart(index));
    const int64_t photos = source->timelineImagesOfQuartzAtIndex(index).size();
    // The smaller of the photos present and the clip's capacity decides how many slots are made: 3
    // photos in a clip for 2 give 2 slots, and 1 photo gives 1, leaving the clip short of its full
    // count.
    for (int64_t j = 0; j < photos && j < clip->maxImageViewCount(); ++j)
        clip->insertImageViewAt(j, index);
    // The neighbours' shared slots now span the new clip too, and the later clips moved.
    for (int64_t q = std::max<int64_t>(index - 2, 0); q < clipCount(); ++q)
        resizeQuartzViewAtIndex(q);
}

// Drops the view and then its entry in the base, so that both lists agree before the resize. The
// resize begins two clips back because one photo can span three clips when the middle one holds a
// single photo: removing clip 5 can change the last slot of clip 3.
void TLVideoTrackView::removeSubviewAtIndex(int64_t index)
{
    if (!inRange(index))
        return;
    views_.erase(views_.begin() + index);
    TLTrackView::removeSubviewAtIndex(index);
    for (int64_t q = std::max<int64_t>(index - 2, 0); q < clipCount(); ++q)
        resizeQuartzViewAtIndex(q);
}

void TLVideoTrackView::replaceSubviewAtIndex(int64_t index)
{
    if (!inRange(index))
        return;
    // The clip is rebuilt rather than updated, so the offsets selected in the old view are lost
    // with it, and so is any pointer to that view or its slots.
    removeSubviewAtIndex(index);
    insertSubviewAtIndex(index);
}

void TLVideoTrackView::resizeQuartzViewAtIndex(int64_t index)
{
    TLQuartzView* clip = quartzViewAtIndex(index);
    TimelineDataSource* source = dataSource();
    if (!clip || !source)
        return;
    const TLTimeRange time = source->timelineQuartzObjectTrackStart(index);
    // The stored time, the clip's frame and its slots are renewed in this order, so the slots are
    // laid out when the clip already has its new frame. Later clips are not touched; a caller that
    // changes a duration has to resize those too.
    updateClipTime(index, time);
    clip->setFrame(QRectF(time2Pixel(time.start), childOriginY(), time2Pixel(time.duration), childHeight()));
    clip->resizeImageViewBeginFrom(0);
}

void TLVideoTrackView::refreshSubviewAtIndex(int64_t index)
{
    resizeQuartzViewAtIndex(index);
    TLTrackView::refreshSubviewAtIndex(index);
}

void TLVideoTrackView::resizeAllSubViews()
{
    for (int64_t q = 0; q < clipCount(); ++q)
        resizeQuartzViewAtIndex(q);
}

void TLVideoTrackView::observeValue(const QString& key, mv::Observable& object, const mv::Change& change)
{
    // Only the replacement of a clip is handled here; insertions, removals and other keys go to
    // the base.
    if (key != QLatin1String("medias") || change.kind != mv::ChangeKind::Replacement) {
        TLTrackView::observeValue(key, object, change);
        return;
    }
    if (TimelineDelegate* d = delegate())
        d->timelineViewDidChanged();
    // One index is captured below, so a change that covers several clips would leave the others
    // stale; the check insists on exactly one.
    MV_CHECK(change.indexes.size() == 1);
    const int64_t index = *change.indexes.begin();
    // A change made by a drop worker arrives on that worker's thread, while views may be touched
    // on the main thread only. The call waits for the rebuild, so the caller continues with views
    // that match the model.
    mv::runOnMainThread(
        [this, index] {
            replaceSubviewAtIndex(index);
            if (tlView())
                tlView()->updateTimelineViewFrame();
        },
        true);
}

// ---- shared slots -------------------------------------------------------------------------------

namespace {
bool sameSlot(const TLQuartzView::ImageViewPtr& a, const TLQuartzView::ImageViewPtr& b)
{
    // A missing slot on either side counts as different, so callers need not test the first and
    // last slots for null.
    return a && b && a->isSameImageView(*b);
}
} // namespace

// Decides from the slot views, whereas the data source's method of similar name answers for the
// track. The previous clip has to be full, because otherwise its last view is not its final slot.
// Two neighbouring one-photo clips are not treated as sharing.
bool TLVideoTrackView::hasSameImageWithPrevQuartzObjectAtIndex(int64_t index) const
{
    if (!inRange(index) || index == 0)
        return false;
    const TLQuartzView* clip = quartzViewAtIndex(index);
    const TLQuartzView* prev = quartzViewAtIndex(index - 1);
    if (clip->isEmpty() || !prev->hasEnoughImageViews()
        || (clip->maxImageViewCount() == 1 && prev->maxImageViewCount() == 1))
        return false;
    return sameSlot(clip->firstImageView(), prev->lastImageView());
}

bool TLVideoTrackView::hasSameImageWithNextQuartzObjectAtIndex(int64_t index) const
{
    if (!inRange(index) || !inRange(index + 1))
        return false;
    const TLQuartzView* clip = quartzViewAtIndex(index);
    const TLQuartzView* next = quartzViewAtIndex(index + 1);
    // Here this clip has to be full and the next one needs only a first slot, the mirror of the
    // test towards the previous clip.
    if (!clip->hasEnoughImageViews() || next->isEmpty()
        || (clip->maxImageViewCount() == 1 && next->maxImageViewCount() == 1))
        return false;
    return sameSlot(clip->lastImageView(), next->firstImageView());
}

bool TLVideoTrackView::hasSameImageWithPrevTwoQuartzObjectAtIndex(int64_t index) const
{
    if (!inRange(index) || index < 2)
        return false;
    const TLQuartzView* clip = quartzViewAtIndex(index);
    const TLQuartzView* prev = quartzViewAtIndex(index - 1);
    const TLQuartzView* prevTwo = quartzViewAtIndex(index - 2);
    // The pattern wanted is a clip of several photos, a one-photo clip and another of several
    // photos, for example 3, 1, 2, with a single photo standing as the end of the first, the whole
    // of the second and the start of the third.
    if (clip->isEmpty() || clip->maxImageViewCount() == 1 || prev->isEmpty() || prev->maxImageViewCount() != 1
        || !prevTwo->hasEnoughImageViews() || prevTwo->maxImageViewCount() == 1)
        return false;
    return sameSlot(prevTwo->lastImageView(), clip->firstImageView())
        && sameSlot(prev->lastImageView(), clip->firstImageView());
}

bool TLVideoTrackView::hasSameImageWithNextTwoQuartzObjectAtIndex(int64_t index) const
{
    if (!inRange(index) || !inRange(index + 2))
        return false;
    const TLQuartzView* clip = quartzViewAtIndex(index);
    const TLQuartzView* next = quartzViewAtIndex(index + 1);
    const TLQuartzView* nextTwo = quartzViewAtIndex(index + 2);
    // The same pattern seen from its first clip. The last clip may be partly filled, since only
    // its first slot is compared, but this clip has to be full.
    if (!clip->hasEnoughImageViews() || clip->maxImageViewCount() == 1 || next->isEmpty()
        || next->maxImageViewCount() != 1 || nextTwo->isEmpty() || nextTwo->maxImageViewCount() == 1)
        return false;
    return sameSlot(clip->lastImageView(), next->firstImageView())
        && sameSlot(clip->lastImageView(), nextTwo->firstImageView());
}

// ---- hit tests ----------------------------------------------------------------------------------

int64_t TLVideoTrackView::imageOffsetOfQuartzViewAtIndex(int64_t index, QPointF point) const
{
    const TLQuartzView* clip = quartzViewAtIndex(index);
    if (!clip)
        return mv::kNotFound;
    // Divides the clip evenly by capacity, so the result may name a slot that has no photo yet. A
    // clip without width or capacity answers 0, which also avoids a division by zero.
    const int64_t count = clip->maxImageViewCount();
    const QRectF frame = clip->frame();
    if (count <= 0 || frame.width() <= 0)
        return 0;
    // The right edge and beyond answer the count itself, meaning after the last photo. For a clip
    // from 100 to 400 with 3 photos, x 250 gives 150 / 100 = 1, x 400 gives 3, and anything left
    // of 100 is clamped to 0.
    if (point.x() >= frame.right())
        return count;
    const double part = frame.width() / static_cast<double>(count);
    return std::clamp<int64_t>(static_cast<int64_t>((point.x() - frame.left()) / part), 0, count - 1);
}

int64_t TLVideoTrackView::offsetOfViewAtIndex(int64_t index, QPointF point) const
{
    // The slot whose view holds the point; the effect band and the rest of the clip stand for
    // the object as a whole.
    const TLQuartzView* clip = quartzViewAtIndex(index);
    if (!clip)
        return mv::kNotFound;
    // Compares with the real slot frames instead of an even division, and the lowest offset wins
    // where frames overlap.
    for (int64_t offset = 0; offset < clip->imageViewCount(); ++offset) {
        if (clip->imageViewAtIndex(offset)->frame().contains(point))
            return offset;
    }
    return mv::kNotFound;
}

// Gives the clip half of the insertion place and has to agree with insertOffsetAtPoint, since
// callers combine the two. A point on a shared first photo is expressed through the earliest clip
// holding it: where clips 0 and 1 share a photo and clip 0 has 3, the start of clip 1 becomes (0,
// 2).
int64_t TLVideoTrackView::insertIndexAtPoint(QPointF point) const
{
    const int64_t index = indexForXPoint(static_cast<float>(point.x()));
    if (index == mv::kNotFound)
        return clipCount();
    if (imageOffsetOfQuartzViewAtIndex(index, point) == 0) {
        // The reach over two clips is tested first, because the one-clip test can be true as well
        // and would name the one-photo clip in the middle.
        if (hasSameImageWithPrevTwoQuartzObjectAtIndex(index))
            return index - 2;
        if (hasSameImageWithPrevQuartzObjectAtIndex(index))
            return index - 1;
    }
    return index;
}

int64_t TLVideoTrackView::insertOffsetAtPoint(QPointF point) const
{
    const int64_t index = indexForXPoint(static_cast<float>(point.x()));
    if (index == mv::kNotFound)
        return 0;
    const int64_t offset = imageOffsetOfQuartzViewAtIndex(index, point);
    const int64_t count = quartzViewAtIndex(index)->imageViewCount();
    // The even division works with capacity, so an offset past the photos present is pulled back
    // to their number, which appends to the clip: with 2 of 4 photos present, offset 3 becomes 2.
    if (offset >= count)
        return count;
    if (offset != 0)
        return offset;
    if (hasSameImageWithPrevTwoQuartzObjectAtIndex(index))
        return quartzViewAtIndex(index - 2)->imageViewCount() - 1;
    if (hasSameImageWithPrevQuartzObjectAtIndex(index))
        return quartzViewAtIndex(index - 1)->imageViewCount() - 1;
    return 0;
}

// ---- walking the slots --------------------------------------------------------------------------

bool TLVideoTrackView::existNextImageViewForQuartzIndex(int64_t& index, int64_t& offset) const
{
    // Moves the place to the next distinct photo. Both arguments are changed only on success, so a
    // caller can loop until false and keep the last valid place.
    const TLQuartzView* clip = quartzViewAtIndex(index);
    TimelineDataSource* source = dataSource();
    if (!clip || !source)
        return false;
    const auto set = [&](int64_t i, int64_t o) {
        index = i;
        offset = o;
        return true;
    };
    if (offset + 1 < clip->imageViewCount())
        return set(index, offset + 1);
    // The photo just left is also slot 0 of the clip two further on, so the walk resumes at its
    // slot 1. This has to come before the test of the next clip, which would otherwise take over
    // for the one-photo clip between them.
    if (source->timelineHasSameImageWithNextTwoQuartzObjectAtIndex(index)) {
        const TLQuartzView* nextTwo = quartzViewAtIndex(index + 2);
        MV_CHECK(nextTwo && nextTwo->maxImageViewCount() != 1);
        return nextTwo->imageViewCount() >= 2 ? set(index + 2, 1) : false;
    }
    const TLQuartzView* next = quartzViewAtIndex(index + 1);
    // Slot 0 of the next clip is the photo just left. If that clip has a second slot the walk goes
    // there; otherwise it is used up and the walk goes on at the clip after it. From (0, 2), with
    // clip 1 sharing and holding 2 photos, the next place is (1, 1).
    if (source->timelineHasSameImageWithNextQuartzObjectAtIndex(index)) {
        if (next && next->imageViewCount() >= 2)
            return set(index + 1, 1);
        const TLQuartzView* nextTwo = quartzViewAtIndex(index + 2);
        return nextTwo && !nextTwo->isEmpty() ? set(index + 2, 0) : false;
    }
    return next && !next->isEmpty() ? set(index + 1, 0) : false;
}

// ---- selection ----------------------------------------------------------------------------------

void TLVideoTrackView::selectIndex(int64_t index, int64_t offset)
{
    if (views_.empty()) {
        // A lane shown from clip times alone, without clip views, selects whole clips.
        TLTrackView::selectIndex(index, offset);
        return;
    }
    if (!inRange(index))
        return;
    // The mark goes on the slot that was clicked, even when the selection below is recorded under
    // an earlier clip.
    hightlightIndex(index, offset);
    TimelineDataSource* source = dataSource();
    mv::IndexSet& selection = mutableSelection();
    // A shared photo is stored as the last offset of the earliest clip, so clicking it from either
    // side gives the same selection. With a 3-photo clip before, a click on slot 0 is recorded as
    // offset 2 of that clip.
    if (offset == 0 && source && source->timelineHasSameImageWithPrevTwoQuartzObjectAtIndex(index) && index >= 2) {
        selection.insert(index - 2);
        quartzViewAtIndex(index - 2)->selectedIndexs().insert(quartzViewAtIndex(index - 2)->maxImageViewCount() - 1);
    } else if (offset == 0 && source && source->timelineHasSameImageWithPrevQuartzObjectAtIndex(index) && index >= 1) {
        selection.insert(index - 1);
        quartzViewAtIndex(index - 1)->selectedIndexs().insert(quartzViewAtIndex(index - 1)->maxImageViewCount() - 1);
    } else {
        // For a whole clip the offsets stay empty. An empty set is how the rest of the lane
        // recognises a clip selected as an object, so it must not be filled here.
        selection.insert(index);
        if (offset != mv::kNotFound)
            quartzViewAtIndex(index)->selectedIndexs().insert(offset);
    }
}

void TLVideoTrackView::selectAllSubViews()
{
    TimelineDataSource* source = dataSource();
    mv::IndexSet& selection = mutableSelection();
    // Every clip is entered first, and a one-photo clip is taken out again below when its photo
    // already counts for the clip before it.
    for (int64_t i = 0; i < clipCount(); ++i)
        selection.insert(i);
    for (int64_t i = 0; i < clipCount(); ++i) {
        TLQuartzView* clip = quartzViewAtIndex(i);
        if (!clip || clip->isEmpty())
            continue;
        // Slot 0 is left out of this loop because it may be the previous clip's last photo; the
        // data source decides that separately.
        for (int64_t o = 1; o < clip->imageViewCount(); ++o)
            clip->selectedIndexs().insert(o);
        if (!source || !source->timelineHasSameImageWithPrevQuartzObjectAtIndex(i))
            clip->selectedIndexs().insert(0);
        else if (clip->maxImageViewCount() == 1)
            selection.erase(i);
    }
    hightlightAllSelected();
}

void TLVideoTrackView::hightlightIndex(int64_t index, int64_t offset)
{
    if (!inRange(index))
        return;
    // The view is looked up inside the task, on the main thread, so a clip rebuilt before the task
    // runs is found under its current view.
    mv::runOnMainThread(
        [this, index, offset] {
            TLQuartzView* clip = quartzViewAtIndex(index);
            if (offset == mv::kNotFound)
                clip->setIsSelected(true);
            else if (TLImageView* slot = clip->imageViewAtIndex(offset).get())
                slot->setIsSelected(true);
        },
        true);
}

void TLVideoTrackView::unHightlightIndex(int64_t index)
{
    TLQuartzView* clip = quartzViewAtIndex(index);
    if (!clip)
        return;
    clip->setIsSelected(false);
    // The offsets say which slots carry a mark, so the marks are cleared before the set is. The
    // base's set of clips is left to the caller.
    for (const int64_t offset : clip->selectedIndexs()) {
        if (TLImageView* slot = clip->imageViewAtIndex(offset).get())
            slot->setIsSelected(false);
    }
    clip->selectedIndexs().clear();
}

void TLVideoTrackView::hightlightAllSelected()
{
    for (const int64_t index : selectedIndexSet()) {
        const mv::IndexSet offsets = selectedOffsetsAt(index);
        for (const int64_t offset : offsets)
            hightlightIndex(index, offset);
    }
}

// Tells whether the photo at this place is already selected under a different clip that shares it.
// It does not look at the place's own record; containIndex combines the two.
bool TLVideoTrackView::isSameImageViewSelectedAtIndex(int64_t index, int64_t offset) const
{
    TimelineDataSource* source = dataSource();
    if (!inRange(index) || !source)
        return false;
    const auto offsetSelected = [this](int64_t i, int64_t o) {
        const TLQuartzView* clip = quartzViewAtIndex(i);
        return clip && clip->selectedIndexs().contains(o);
    };
    if (offset > 0) {
        // Beyond slot 0 only the clip's final slot can be shared with a later clip, so every slot
        // in between answers false.
        if (source->timelineNeedImageCountOfQuartzAtIndex(index) != offset + 1)
            return false;
        return (source->timelineHasSameImageWithNextQuartzObjectAtIndex(index) && offsetSelected(index + 1, 0))
            || (source->timelineHasSameImageWithNextTwoQuartzObjectAtIndex(index) && offsetSelected(index + 2, 0));
    }
    if (offset != 0)
        return false;
    // Slot 0 is looked for backwards, as the last offset of the clip one or two before. A previous
    // clip for 3 photos is asked for offset 2.
    if (source->timelineHasSameImageWithPrevQuartzObjectAtIndex(index)
        && offsetSelected(index - 1, source->timelineNeedImageCountOfQuartzAtIndex(index - 1) - 1))
        return true;
    if (source->timelineHasSameImageWithPrevTwoQuartzObjectAtIndex(index)
        && offsetSelected(index - 2, source->timelineNeedImageCountOfQuartzAtIndex(index - 2) - 1))
        return true;
    // In a one-photo clip slot 0 is also the last slot, so the following clip has to be asked as
    // well.
    if (source->timelineNeedImageCountOfQuartzAtIndex(index) == 1
        && source->timelineHasSameImageWithNextQuartzObjectAtIndex(index))
        return offsetSelected(index + 1, 0);
    return false;
}

bool TLVideoTrackView::containIndex(int64_t index, int64_t offset) const
{
    if (isSameImageViewSelectedAtIndex(index, offset))
        return true;
    const TLQuartzView* clip = quartzViewAtIndex(index);
    return clip && clip->selectedIndexs().contains(offset);
}

bool TLVideoTrackView::isSingleQuartzViewSelected() const
{
    // No offsets means that the clip was chosen as an object, not through its photos; moves,
    // scaling and deletion all branch on this.
    return selectedIndexSet().size() == 1 && selectedOffsetsAt(*selectedIndexSet().begin()).empty();
}

int64_t TLVideoTrackView::selectedSlotCount() const
{
    if (isSingleQuartzViewSelected())
        return 1;
    int64_t count = 0;
    for (const int64_t index : selectedIndexSet())
        count += static_cast<int64_t>(selectedOffsetsAt(index).size());
    return count;
}

// ---- effect drops -------------------------------------------------------------------------------

std::pair<int64_t, int64_t> TLVideoTrackView::findLastSlot(int64_t index, int64_t offset, int64_t count) const
{
    // Counts the starting slot as the first, so a count of 3 makes at most two moves. The loop has
    // no body because its condition does the moving, and it ends early at the last photo. A start
    // without a slot view gives (0, 0).
    int64_t i = index;
    int64_t o = offset;
    if (!imageViewAtQuartzViewIndex(i, o))
        return { 0, 0 };
    for (int64_t step = 1; step < count && existNextImageViewForQuartzIndex(i, o); ++step) { }
    return { i, o };
}

bool TLVideoTrackView::canQuartzDropAtPoint(const QString& quartzName, QPointF point) const
{
    TimelineDataSource* source = dataSource();
    const int64_t i = indexOfSubviewAtPoint(point);
    if (!source || i == mv::kNotFound || !inRange(i))
        return false;
    const int64_t o = imageOffsetOfQuartzViewAtIndex(i, point);
    const int64_t need = source->timelineNeedImageCountForQuartz(quartzName);
    const int64_t cur = source->timelineNeedImageCountOfQuartzAtIndex(i);
    const TLQuartzView* clip = quartzViewAtIndex(i);
    // An effect for two photos either replaces another of its kind or goes on a boundary where the
    // neighbours do not share a photo yet. The last slot means the boundary to the right and slot
    // 0 the one to the left, and the clip left of the boundary has to be full.
    if (need == 2) {
        if (cur == 2)
            return true;
        if (cur == o + 1 && i + 1 < clipCount() && !source->timelineHasSameImageWithNextQuartzObjectAtIndex(i))
            return clip->hasEnoughImageViews();
        if (o == 0 && i > 0 && !source->timelineHasSameImageWithPrevQuartzObjectAtIndex(i))
            return quartzViewAtIndex(i - 1)->hasEnoughImageViews();
        return false;
    }
    if (need == 1) {
        // An effect for one photo cannot go on a movie. It may replace another one-photo effect,
        // or attach to a photo that is present at either end of a longer clip.
        if (clip->isVideo())
            return false;
        if (cur == 1)
            return true;
        if (o >= source->timelineActualImageCountOfQuartzAtIndex(i))
            return false;
        // An end photo is refused when a one-photo clip beside it already shares it, since that
        // photo then has its own effect.
        if (o == 0)
            return !source->timelineHasSameImageWithPrevQuartzObjectAtIndex(i)
                || quartzViewAtIndex(i - 1)->maxImageViewCount() != 1;
        if (cur != o + 1)
            return false;
        return !hasSameImageWithNextQuartzObjectAtIndex(i) || quartzViewAtIndex(i + 1)->maxImageViewCount() != 1;
    }
    // An effect for fewer photos than the clip holds is accepted only over the leading slots: with
    // 3 needed and 5 present, slots 0 to 2 pass and slots 3 and 4 do not.
    if (need < cur && o >= need)
        return false;
    // The effect would merge everything from here to the last photo it needs, so a movie anywhere
    // in that run refuses it.
    const int64_t last = findLastSlot(i, o, need).first;
    for (int64_t k = i; k <= last; ++k) {
        if (quartzViewAtIndex(k)->isVideo())
            return false;
    }
    return true;
}

void TLVideoTrackView::applyQuartzToPoint(const QString& quartzName, QPointF point)
{
    TimelineDataSource* source = dataSource();
    TimelineDelegate* d = delegate();
    const int64_t i = indexOfSubviewAtPoint(point);
    // The test is repeated here because the drop may come without an earlier preparation, and the
    // steps below take the place as valid.
    if (!source || !d || i == mv::kNotFound || !canQuartzDropAtPoint(quartzName, point))
        return;
    const int64_t o = imageOffsetOfQuartzViewAtIndex(i, point);
    const int64_t need = source->timelineNeedImageCountForQuartz(quartzName);
    const int64_t cur = source->timelineNeedImageCountOfQuartzAtIndex(i);
    if (need == cur) {
        if (quartzName == QLatin1String("Ken Burns"))
            d->timelineApplyKenburns(quartzName, o == 0 ? i : i + 1);
        else
            d->timelineReplaceQuartzAtIndex(i, quartzName);
        return;
    }
    if (need == 2) {
        int64_t si = i;
        int64_t so = o;
        // For a one-photo clip slot 0 is the first and the last slot at once, and the right
        // boundary wins. transitionStart makes the same choice for the preview, so the two have to
        // be changed together, or the prompt would show another boundary than the one used.
        const bool lastSlot = cur == o + 1 && i + 1 < clipCount() && !source->timelineHasSameImageWithNextQuartzObjectAtIndex(i);
        if (!lastSlot && i > 0 && o == 0 && !source->timelineHasSameImageWithPrevQuartzObjectAtIndex(i)) {
            si = i - 1;
            so = quartzViewAtIndex(i - 1)->maxImageViewCount() - 1;
        }
        const auto [ei, eo] = findLastSlot(si, so, 2);
        d->timelineInsertTransition(quartzName, si, so, ei, eo);
        return;
    }
    if (need == 1) {
        d->timelineInsertMotion(quartzName, i, o, i, o);
        return;
    }
    // A clip for more than two photos is merged from its start wherever the pointer is; a shorter
    // one from the slot hit. Four photos dropped on slot 1 of a 2-photo clip therefore begin at
    // offset 1, and on a 3-photo clip at offset 0.
    const int64_t start = cur > 2 ? 0 : o;
    const auto [ei, eo] = findLastSlot(i, start, need);
    d->timelineMergeQuartzFromIndex(i, start, ei, eo, quartzName);
}

// ---- deleting -----------------------------------------------------------------------------------

void TLVideoTrackView::deleteSelectedViews()
{
    TimelineDataSource* source = dataSource();
    // The two refusals concern a single clip chosen as an object: one whose effect may not be
    // removed by configuration of the data source, and one that has no effect to take off.
    // Selected photos pass by both.
    if (selectedIndexSet().size() == 1) {
        const TLQuartzView* clip = quartzViewAtIndex(*selectedIndexSet().begin());
        const bool whole = clip && clip->selectedIndexs().empty();
        if (whole && clip->maxImageViewCount() >= 2 && source && !source->timelineEffectRemovedAble())
            return;
        if (whole && clip->isNone())
            return;
    }
    TimelineDelegate* d = delegate();
    if (d) {
        d->timelineDeleteSelectedMediasAtTrackView(this);
        d->timelineStartProgress(mv::localizedString(QStringLiteral("Lan_WaitingTip")), QString(), false);
    }
    // A copy is walked, so changes to the selection during the removals do not disturb the loop.
    const mv::IndexSet doomed = selectedIndexSet();
    const double total = static_cast<double>(doomed.size());
    double done = 0.0;
    // Goes from the highest index down, so that a removal does not shift the clips still waiting.
    // With four clips each one adds 25 to the progress, and an empty set skips the division.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        removeMediaAtIndex(*it);
        done += 1.0;
        if (d)
            d->timelineSetProgressValue(done / total * 100.0);
    }
    mutableSelection().clear();
    if (d)
        d->timelineEndProgress();
    if (clipCount() == 0 && tlView())
        tlView()->hideSlider();
}

// With photos selected, it asks the delegate to remove just those; with none, the clip was chosen
// as an object and the delegate is asked to spin it off instead.
void TLVideoTrackView::removeMediaAtIndex(int64_t index)
{
    TimelineDelegate* d = delegate();
    if (d)
        d->timelineNeedCancel(false);
    // An earlier removal of the same deletion may have taken this clip with it.
    if (!inRange(index))
        return;
    TLQuartzView* clip = quartzViewAtIndex(index);
    if (!clip->selectedIndexs().empty()) {
        // The names are taken first: the first removal may already replace or drop the clip's view.
        const mv::IndexSet offsets = clip->selectedIndexs();
        std::vector<QString> names;
        for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
            names.push_back(*it < clip->imageViewCount() ? QFileInfo(clip->imageViewAtIndex(*it)->foregroundImagePath()).fileName()
                                                         : QString());
        // After the first removal the clip pointer may be dangling, so the offsets are cleared now
        // and only the copies are used from here on.
        clip->selectedIndexs().clear();
        size_t n = 0;
        // Offsets run from high to low, which keeps the remaining ones valid, and n follows the
        // names gathered in the same order. A null name marks an offset without a slot view, which
        // gets no progress text but is still passed on.
        for (auto it = offsets.rbegin(); it != offsets.rend(); ++it, ++n) {
            if (!d)
                continue;
            if (!names[n].isNull())
                d->timelineSetProgressText(
                    mv::localizedString(QStringLiteral("Lan_DeletingTip")).replace(QLatin1String("%@"), names[n]));
            d->timelineRemoveImageAtIndex(index, *it);
        }
        return;
    }
    unHightlightIndex(index);
    if (d)
        d->timelineSpinOffQuartzObjectAtIndex(index);
}

// ---- feedback -----------------------------------------------------------------------------------

void TLVideoTrackView::movePrompView(const QRectF& rect)
{
    // The prompt's frame is state as well as picture: the scaling code later reads its width as
    // the result of the drag.
    promptView_.setFrame(rect);
}

void TLVideoTrackView::disappearMutiSelectView()
{
    // A null frame means no prompt. Painting and the two tests for a running scale depend on it,
    // so hiding has to reset the frame.
    promptView_.setFrame(QRectF());
}

void TLVideoTrackView::updateInsertViewPositionForImage(float x)
{
    float y = childOriginY();
    float h = childHeight();
    TimelineDataSource* source = dataSource();
    if (!TLConfig::videoTrackIsTheSameWithEffectTrack() && source) {
        const auto effect = static_cast<float>(source->timelineFrameForEffectTrackView().height());
        // With y up the effect band lies at the bottom, and the line for photos starts above it:
        // an origin of 0, a height of 120 and a band of 30 give a line from 30, 90 tall.
        y += effect;
        h -= effect;
    }
    insertView().setFrame(QRectF(x, y, 4.0, h));
}

void TLVideoTrackView::updateInsertViewPositionForQuartzView(float x)
{
    float y = childOriginY();
    float h = childHeight();
    TimelineDataSource* source = dataSource();
    if (!TLConfig::videoTrackIsTheSameWithEffectTrack() && source) {
        // The line for a moved effect covers just the effect band, and the lane's full child
        // height when both share one track.
        const QRectF effect = source->timelineFrameForEffectTrackView();
        y = static_cast<float>(effect.y());
        h = static_cast<float>(effect.height());
    }
    insertView().setFrame(QRectF(x, y, 4.0, h));
}

void TLVideoTrackView::updateImageInsertingState(QPointF point)
{
    // The line stands where insertIndexAtPoint/insertOffsetAtPoint put the photos: before the
    // slot under the pointer, or after the last photo.
    const int64_t index = indexForXPoint(static_cast<float>(point.x()));
    float x = 0.0f;
    if (const TLQuartzView* clip = quartzViewAtIndex(index)) {
        const int64_t offset = imageOffsetOfQuartzViewAtIndex(index, point);
        // The left edge of a slot that holds a photo comes first, then the right edge of the last
        // photo for a place past it, and the clip's own right edge when it has no photos. Beyond
        // the last clip the last photo's right edge is used, and an empty lane gives 0.
        if (offset < clip->imageViewCount())
            x = static_cast<float>(clip->imageViewAtIndex(offset)->frame().left());
        else if (const auto last = clip->lastImageView())
            x = static_cast<float>(last->frame().right());
        else
            x = static_cast<float>(clip->frame().right());
    } else if (const TLQuartzView* last = quartzViewAtIndex(clipCount() - 1)) {
        if (const auto slot = last->lastImageView())
            x = static_cast<float>(slot->frame().right());
    }
    updateInsertViewPositionForImage(x);
}

// Finds the photo left of the boundary that a two-photo effect would go on. On slot 0 of clip 2,
// with clip 1 for 3 photos and nothing shared, it gives (1, 2). The caller has to make sure that
// there is a data source and that the clip exists.
std::pair<int64_t, int64_t> TLVideoTrackView::transitionStart(int64_t i, int64_t o) const
{
    TimelineDataSource* source = dataSource();
    const int64_t cur = source->timelineNeedImageCountOfQuartzAtIndex(i);
    const bool lastSlot = cur == o + 1 && i + 1 < clipCount() && !source->timelineHasSameImageWithNextQuartzObjectAtIndex(i);
    if (lastSlot)
        return { i, o };
    if (i > 0 && o == 0) {
        if (!source->timelineHasSameImageWithPrevQuartzObjectAtIndex(i))
            return { i - 1, quartzViewAtIndex(i - 1)->maxImageViewCount() - 1 };
        return { i, 0 };
    }
    return { i, o };
}

QRectF TLVideoTrackView::frameBeginFromQuartzViewIndex(int64_t index, int64_t offset, int64_t count) const
{
    const TLImageView* start = imageViewAtQuartzViewIndex(index, offset);
    if (!start)
        return QRectF();
    // From slot 0 the span begins at the clip's edge, because a shared first slot can reach back
    // into the clip before it.
    const double x0 = offset > 0 ? start->frame().x() : quartzViewAtIndex(index)->frame().x();
    int64_t i = index;
    int64_t o = offset;
    int64_t n = 1;
    // Each success moves (i, o) one photo on and is counted, so n tells how many photos were
    // really found.
    while (n < count && existNextImageViewForQuartzIndex(i, o))
        ++n;
    const TLQuartzView* clip = quartzViewAtIndex(i);
    double right = clip->imageViewAtIndex(o)->frame().right();
    // When all photos were found, a last slot reaching into the next clip is cut at its own clip's
    // edge. A span that ran out of photos keeps the slot's full width.
    if (n == count && right > clip->frame().right())
        right = clip->frame().right();
    return QRectF(x0, frame().y(), right - x0, frame().height());
}

void TLVideoTrackView::updateDropDragStateAtPoint(QPointF point, const QString& quartzName)
{
    TimelineDataSource* source = dataSource();
    const int64_t i = indexOfSubviewAtPoint(point);
    if (!source || !inRange(i) || !canQuartzDropAtPoint(quartzName, point))
        return;
    const int64_t o = imageOffsetOfQuartzViewAtIndex(i, point);
    const int64_t need = source->timelineNeedImageCountForQuartz(quartzName);
    const int64_t cur = source->timelineNeedImageCountOfQuartzAtIndex(i);
    const TLQuartzView* clip = quartzViewAtIndex(i);
    QRectF rect;
    // These cases follow the order of applyQuartzToPoint, so that the prompt covers what the drop
    // will change: the clip replaced, the two photos joined, the one photo, or the run merged.
    if (need == cur) {
        rect = clip->frame();
    } else if (need == 2) {
        const auto [si, so] = transitionStart(i, o);
        rect = frameBeginFromQuartzViewIndex(si, so, 2);
    } else if (need == 1) {
        if (const auto slot = clip->imageViewAtIndex(o))
            rect = QRectF(slot->frame().x(), slot->frame().y(), slot->frame().width(), clip->frame().height());
    } else {
        rect = frameBeginFromQuartzViewIndex(i, cur > 2 ? 0 : o, need);
    }
    if (!rect.isNull())
        movePrompView(rect);
}

void TLVideoTrackView::draggingExited()
{
    TLTrackView::draggingExited();
    disappearMutiSelectView();
    // Without this the scroll would go on by itself after the pointer has left, since its ticks do
    // not depend on further drag events.
    scrollTimer_.stop();
}

// ---- drags from outside -------------------------------------------------------------------------

namespace {
int32_t kindOf(const TLDragDescription& drag)
{
    // The first type speaks for the whole drag, so a mixed drag is handled by its first entry.
    return drag.fileTypes.isEmpty() ? TLMediaTypeNone : drag.fileTypes.first();
}

QString firstQuartzName(const TLDragDescription& drag)
{
    return drag.quartzNames.isEmpty() ? QString() : drag.quartzNames.first();
}
} // namespace

TLVideoTrackView::DragOperation TLVideoTrackView::mediaDraggingUpdated(const TLDragDescription& drag, QPointF point)
{
    // An external drag has nothing to do with the current selection, and leaving it marked would
    // mix with the prompt and the insert line.
    if (!selectedIndexSet().empty())
        unHightlightAll();
    const int32_t kind = kindOf(drag);
    // The ticks of the scroll timer have no drag to look at, so the kind is kept for them.
    scrollType_ = kind;
    TimelineDataSource* source = dataSource();
    // This stands before the acceptance test on purpose: music and titles are not for this lane,
    // but a drag of them over it still has to scroll their own lanes into view.
    if (source && tlView() && TLVideoLaneRules::startsScroll(kind)) {
        const QRectF visible = tlView()->visibleRect();
        const TLVideoLaneRules::ScrollFrame frame { static_cast<double>(tlView()->height()), visible.height(),
                                                   source->timelineFrameForVideoTrackView().height(),
                                                   source->timelineFrameForTitleTrackViewAtIndex(0).height() };
        startAutoScroll(TLVideoLaneRules::scrollsUp(kind), TLVideoLaneRules::scrollTargetY(kind, frame));
    }
    if (!TLLaneAcceptsMediaType(kSupportMediaType, kind) || !source)
        return DragOperation::None;
    switch (kind) {
    case TLMediaTypeImage:
        updateImageInsertingState(point);
        return DragOperation::Copy;
    case TLMediaTypeEffect:
        updateDropDragStateAtPoint(point, firstQuartzName(drag));
        // The answer is the same whether or not the effect fits here; the refusal comes from
        // prepareForMediaDrop. The prompt is moved only where the effect can go.
        return DragOperation::Private;
    case TLMediaTypeVideo:
        // Only an explicit false forbids movies; an empty optional is not equal to it and lets the
        // drag go on to the place test.
        if (source->timelineSupportVideoImport() == std::optional<bool>(false) || !canVideodropAtPoint(point))
            return DragOperation::None;
        updateImageInsertingState(point);
        return DragOperation::Copy;
    default:
        return DragOperation::None;
    }
}

bool TLVideoTrackView::prepareForMediaDrop(const TLDragDescription& drag, QPointF point)
{
    // The marks and the scroll end here even if the drop is then refused, because no further
    // update would remove them.
    disappearMutiSelectView();
    removeInsertLine();
    scrollTimer_.stop();
    if (kindOf(drag) == TLMediaTypeEffect)
        return canQuartzDropAtPoint(firstQuartzName(drag), point);
    return true;
}

bool TLVideoTrackView::performMediaDrop(const TLDragDescription& drag, QPointF point)
{
    const int32_t kind = kindOf(drag);
    if (kind == TLMediaTypeImage || kind == TLMediaTypeVideo)
        dropMedias(drag.filePaths, point);
    else if (kind == TLMediaTypeEffect)
        dropQuartz(firstQuartzName(drag), point, TLConfig::applyEffectToAllObject());
    return true;
}

bool TLVideoTrackView::canVideodropAtPoint(QPointF point) const
{
    TimelineDataSource* source = dataSource();
    if (!source)
        return false;
    const int64_t i = indexOfSubviewAtPoint(point);
    if (!inRange(i)) {
        const TLQuartzView* last = quartzViewAtIndex(clipCount() - 1);
        // Past the last clip a movie is taken if that clip lacks at most one photo: 3 of 4 pass
        // and 2 of 4 do not. An empty lane takes it too.
        return !last || last->imageViewCount() >= last->maxImageViewCount() - 1;
    }
    const int64_t need = source->timelineNeedImageCountOfQuartzAtIndex(i);
    if (need < 3)
        return true;
    const int64_t o = imageOffsetOfQuartzViewAtIndex(i, point);
    // In a clip for three or more photos a movie may only take the final slot, and all slots
    // before it have to be filled: for 4 photos that is offset 3 with at least 3 present.
    return o == need - 1 && source->timelineActualImageCountOfQuartzAtIndex(i) >= need - 1;
}

void TLVideoTrackView::dropMedias(const QStringList& paths, QPointF point)
{
    // The place is read from the views here, on the main thread; the worker only hands the
    // files and that place to the delegate, and never reaches a view.
    const int64_t index = insertIndexAtPoint(point);
    const int64_t offset = insertOffsetAtPoint(point);
    if (tlView())
        tlView()->trackViewDidSelected(nullptr);
    // This comes after the place was read, and the selection is cleared even when there turns out
    // to be nothing to add.
    unHightlightAll();
    TimelineDelegate* d = delegate();
    if (!d || paths.isEmpty())
        return;
    // The flag is shared by the thread and its record, so it stays valid while the vector moves
    // its records or hands them to waitForDrops.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(workersMutex_);
    // Finished workers are joined as new ones start.
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done->load()) {
            // The flag is the last thing the thread writes, so this join has next to nothing to
            // wait for. Erasing a record whose thread was still joinable would end the program.
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
    // The thread captures the delegate as a plain pointer and not this object, so the delegate has
    // to outlive it. Index and offset are copies, fixed at the moment of the drop.
    workers_.push_back({ std::thread([d, paths, index, offset, done] {
                            if (d->timelineRespondsTo(TLDelegateRequest::VideoTrackAddMedias)) {
                                d->timelineStartProgress(mv::localizedString(QStringLiteral("Lan_AddingPhotoTip")),
                                                         mv::localizedString(QStringLiteral("Lan_AddingPhotoTitle")),
                                                         false);
                                d->timelineNeedCancel(true);
                                d->timelineVideoTrackAddMedias(paths, index, offset);
                                d->timelineEndProgress();
                            }
                            // Set on both paths, whether or not the delegate takes the request;
                            // otherwise the record would not be cleared by a later drop and
                            // waitForDrops would go on processing events.
                            done->store(true);
                        }),
                         done });
}

void TLVideoTrackView::waitForDrops()
{
    // The records are moved out under the lock and waited for without it, because the events
    // processed below could start another drop, which takes the same mutex.
    std::vector<DropWorker> workers;
    {
        std::lock_guard lock(workersMutex_);
        workers.swap(workers_);
    }
    for (DropWorker& worker : workers) {
        // A worker waits on the main thread for each view change it causes: keep serving it.
        while (mv::isMainThread() && QCoreApplication::instance() && !worker.done->load())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // On the main thread a bare join could deadlock, with the worker waiting for a view change
        // that only this thread can make. The loop above runs events in slices of up to 5 ms until
        // the worker reports that it is done.
        worker.thread.join();
    }
}

void TLVideoTrackView::dropQuartz(const QString& quartzName, QPointF point, bool all)
{
    // One effect for the whole track does not depend on the point, so the place test is skipped
    // and progress is shown around the request.
    if (!all) {
        applyQuartzToPoint(quartzName, point);
        return;
    }
    TimelineDelegate* d = delegate();
    if (!d)
        return;
    d->timelineStartProgress(mv::localizedString(QStringLiteral("Lan_WaitingTip")), QString(), true);
    d->timelineApplyAllQuartzWithTransition(quartzName);
    d->timelineEndProgress();
}

// ---- moves inside the lane ----------------------------------------------------------------------

bool TLVideoTrackView::isAttachedMotion(int64_t index) const
{
    const TLQuartzView* clip = quartzViewAtIndex(index);
    // Such a clip has no photo of its own: it is an effect on a photo that also belongs to a
    // neighbour. A one-photo movie does not count, nor does a one-photo clip standing alone.
    return clip && clip->maxImageViewCount() == 1 && !clip->isVideo()
        && (hasSameImageWithPrevQuartzObjectAtIndex(index) || hasSameImageWithNextQuartzObjectAtIndex(index));
}

bool TLVideoTrackView::canQuartzViewDropAtPoint(int64_t from, QPointF point) const
{
    const TLQuartzView* moved = quartzViewAtIndex(from);
    if (!moved)
        return false;
    int64_t to = indexOfSubviewAtPoint(point);
    // Behind the last clip only a one-photo object can go, and the clip there has to be full and
    // not a movie.
    if (!inRange(to)) {
        const TLQuartzView* last = quartzViewAtIndex(clipCount() - 1);
        return moved->maxImageViewCount() == 1 && last && last->hasEnoughImageViews() && !last->isVideo();
    }
    // The object is placed before the target, so a drop on itself or on the clip right after it
    // would leave the order as it is.
    if (to == from || to == from + 1)
        return false;
    const TLQuartzView* target = quartzViewAtIndex(to);
    const TLQuartzView* before = quartzViewAtIndex(to - 1);
    if (moved->maxImageViewCount() == 1) {
        // A movie or a free-standing photo brings its own picture and fits anywhere. The tests
        // after this are for an effect that needs some neighbour's photo to attach to.
        if (moved->isVideo() || !isAttachedMotion(from))
            return true;
        if (to == 0)
            return !target->isVideo();
        if (target->isVideo() && before->isVideo())
            return false;
        // At a boundary without a shared photo one side is not a movie by now, so there is
        // something to attach to. Where the photo is shared, neither side may be a movie.
        if (!hasSameImageWithPrevQuartzObjectAtIndex(to))
            return true;
        return !target->isVideo() && !before->isVideo();
    }
    // An object for two photos joins what is on both sides, so it cannot stand first or follow a
    // clip without photos, and a shared boundary takes it only when the target is not a movie.
    if (moved->maxImageViewCount() == 2) {
        if (to == 0 || before->isEmpty())
            return false;
        if (!hasSameImageWithPrevQuartzObjectAtIndex(to))
            return true;
        return !target->isVideo();
    }
    return true;
}

void TLVideoTrackView::updateQuartzViewExhangeState(QPointF point)
{
    MV_CHECK(selectedIndexSet().size() == 1);
    const int64_t from = *selectedIndexSet().begin();
    if (!canQuartzViewDropAtPoint(from, point))
        return;
    const int64_t to = indexOfSubviewAtPoint(point);
    const TLQuartzView* landing = nullptr;
    // An attached effect may land on a one-photo clip rather than between two clips. landing names
    // that clip, and stays null when an insert line is the right mark.
    if (isAttachedMotion(from)) {
        const TLQuartzView* target = quartzViewAtIndex(to);
        const TLQuartzView* before = quartzViewAtIndex(to - 1);
        const auto oneImage = [](const TLQuartzView* v) { return v && v->maxImageViewCount() == 1; };
        if (!target) {
            landing = quartzViewAtIndex(clipCount() - 1);
        } else if (to == 0) {
            landing = oneImage(target) ? target : nullptr;
        } else if (hasSameImageWithPrevQuartzObjectAtIndex(to)) {
            // At a shared photo the one-photo clip on either side is the candidate, and the target
            // is preferred when both would do.
            landing = oneImage(target) ? target : oneImage(before) ? before : nullptr;
        } else if ((oneImage(before) && oneImage(target))
                   || (before && !oneImage(before) && !before->hasEnoughImageViews() && oneImage(target))) {
            landing = !target->isVideo() ? target : !before->isVideo() ? before : nullptr;
        }
    }
    // The prompt over a clip and the insert line exclude each other, so this path returns before
    // the line is placed.
    if (landing) {
        movePrompView(landing->frame());
        return;
    }
    if (const TLQuartzView* target = quartzViewAtIndex(to))
        updateInsertViewPositionForQuartzView(static_cast<float>(target->frame().left()));
    else if (const TLQuartzView* last = quartzViewAtIndex(clipCount() - 1))
        updateInsertViewPositionForQuartzView(static_cast<float>(last->frame().right()));
}

void TLVideoTrackView::dragQuartzView(int64_t from, QPointF point)
{
    TimelineDelegate* d = delegate();
    // The target is found before the delegate changes the track, since the same point may lie over
    // another clip afterwards. No clip under the point means the end of the lane.
    const int64_t hit = indexOfSubviewAtPoint(point);
    const int64_t to = inRange(hit) ? hit : clipCount();
    if (d)
        d->timelineDragQuarztObject(from, to);
    if (tlView())
        tlView()->trackViewDidSelected(this);
    unHightlightAll();
    int64_t moved = std::min(to, clipCount() - 1);
    if (from < moved)
        moved -= 1;
    MV_LOG_INFO("toIndex = {}", moved);
    if (inRange(moved)) {
        mutableSelection().insert(moved);
        hightlightIndex(moved, mv::kNotFound);
    }
}

TLImageView* TLVideoTrackView::nextImageViewAt(int64_t index, int64_t offset) const
{
    // The walk changes the place it is given, so it gets copies.
    int64_t i = index;
    int64_t o = offset;
    return existNextImageViewForQuartzIndex(i, o) ? imageViewAtQuartzViewIndex(i, o) : nullptr;
}

bool TLVideoTrackView::canExchangeImageAtPoint(QPointF point) const
{
    if (!frame().contains(point))
        return false;
    for (const int64_t index : selectedIndexSet()) {
        for (const int64_t offset : selectedOffsetsAt(index)) {
            const TLImageView* slot = imageViewAtQuartzViewIndex(index, offset);
            const TLImageView* next = nextImageViewAt(index, offset);
            // Dropping on a selected photo, or in front of the one that follows it, would not move
            // it. With photo 2 selected, photos 2 and 3 are refused and photo 4 is accepted.
            if ((slot && slot->frame().contains(point)) || (next && next->frame().contains(point)))
                return false;
        }
    }
    return true;
}

void TLVideoTrackView::updateImageExchangeState(QPointF point)
{
    if (selectedIndexSet().empty())
        return;
    if (!canExchangeImageAtPoint(point)) {
        removeInsertLine();
        return;
    }
    updateImageInsertingState(point);
}

TLVideoTrackView::DragOperation TLVideoTrackView::moveDraggingUpdated(QPointF point)
{
    // Each update may choose a different mark or none, so both are removed before the new one is
    // placed.
    disappearMutiSelectView();
    removeInsertLine();
    if (isSingleQuartzViewSelected())
        updateQuartzViewExhangeState(point);
    else
        updateImageExchangeState(point);
    if (tlView())
        tlView()->setCursor(Qt::ClosedHandCursor);
    // The drag is answered as a move even over a refused place; prepareForMoveDrop makes the real
    // decision on release.
    return DragOperation::Generic;
}

bool TLVideoTrackView::prepareForMoveDrop(QPointF point) const
{
    if (isSingleQuartzViewSelected())
        return canQuartzViewDropAtPoint(*selectedIndexSet().begin(), point);
    return canExchangeImageAtPoint(point);
}

bool TLVideoTrackView::performMoveDrop(QPointF point)
{
    disappearMutiSelectView();
    removeInsertLine();
    // A press that did not turn into a drag changes nothing, yet the drop still counts as handled.
    if (!readyToDrag() || selectedIndexSet().empty())
        return true;
    if (isSingleQuartzViewSelected())
        dragQuartzView(*selectedIndexSet().begin(), point);
    else
        dropSelectedImagesAtPoint(point);
    return true;
}

void TLVideoTrackView::dropSelectedImagesAtPoint(QPointF point)
{
    moveSelectedImagesToIndex(insertIndexAtPoint(point), insertOffsetAtPoint(point));
}

void TLVideoTrackView::moveSelectedImagesToIndex(int64_t index, int64_t offset)
{
    KDMoveSelection selection;
    selection.quartzIndexes = selectedIndexSet();
    int64_t count = 0;
    for (const int64_t clip : selectedIndexSet()) {
        const mv::IndexSet& offsets = selectedOffsetsAt(clip);
        selection.imageIndexes[clip] = offsets;
        count += static_cast<int64_t>(offsets.size());
    }
    // The pictures are saved before the delegate moves anything, as a rebuilt clip loses the slots
    // that held them, and they are released once the new selection stands.
    backupImges(index);
    int64_t toIndex = index;
    int64_t toOffset = offset;
    if (TimelineDelegate* d = delegate())
        d->timelineMoveImages(selection, toIndex, toOffset);
    // The reselection starts from whatever place the two variables hold after the request. The
    // count was taken beforehand, because the old offsets may be gone with their views.
    updateSelectedStateAfterMoving(toIndex, toOffset, count);
    clearBackupImages();
}

void TLVideoTrackView::backupImges(int64_t destination)
{
    // A fresh table is made even when nothing follows, so it holds no pictures of an earlier move.
    movingImages_ = std::make_unique<QHash<QString, QImage>>();
    if (selectedIndexSet().empty() || clipCount() == 0)
        return;
    // Covers every clip between the selection and the destination, cut to the lane. With clips 2
    // and 3 selected, destination 6 and 5 clips, the range is 2 to 4. Slots with the same path
    // share one entry.
    const int64_t from = std::min(*selectedIndexSet().begin(), destination);
    const int64_t to = std::min(std::max(*selectedIndexSet().rbegin(), destination), clipCount() - 1);
    for (int64_t i = std::max<int64_t>(from, 0); i <= to; ++i) {
        for (const auto& slot : quartzViewAtIndex(i)->imageViews()) {
            if (!slot->foregroundImage().isNull())
                movingImages_->insert(slot->foregroundImagePath(), slot->foregroundImage());
        }
    }
}

void TLVideoTrackView::updateSelectedStateAfterMoving(int64_t index, int64_t offset, int64_t imageCount)
{
    if (tlView())
        tlView()->trackViewDidSelected(this);
    unHightlightAll();
    TimelineDataSource* source = dataSource();
    std::vector<TLVideoLaneRules::SlotClip> clips;
    // The slot counts and shared photos are read again after the move, since the clips may have
    // been regrouped by it.
    for (int64_t i = 0; i < clipCount(); ++i) {
        const TLQuartzView* clip = quartzViewAtIndex(i);
        clips.push_back({ clip->imageViewCount(), source && source->timelineHasSameImageWithPrevQuartzObjectAtIndex(i),
                          clip->maxImageViewCount() == 1 });
    }
    const TLVideoLaneRules::SlotSelection chosen = TLVideoLaneRules::reselectAfterMove(clips, index, offset, imageCount);
    for (const int64_t clip : chosen.clips) {
        mutableSelection().insert(clip);
        // The lookup cannot fail, because reselectAfterMove removes each clip that received no
        // offset.
        quartzViewAtIndex(clip)->selectedIndexs() = chosen.offsets.at(clip);
    }
    hightlightAllSelected();
}

// ---- selection the base asks about --------------------------------------------------------------

const mv::IndexSet& TLVideoTrackView::selectedOffsetsAt(int64_t index) const
{
    // A static empty set lets the method return a reference for a missing clip too. A reference to
    // a real set lives in the clip view and ends when that view is replaced.
    static const mv::IndexSet none;
    const TLQuartzView* clip = quartzViewAtIndex(index);
    return clip ? clip->selectedIndexs() : none;
}

bool TLVideoTrackView::isSingleSlotSelected() const
{
    // Up to one offset also includes none, so a clip selected as a whole passes. Callers that
    // treat the two differently have to ask isSingleQuartzViewSelected first.
    return selectedIndexSet().size() == 1 && selectedOffsetsAt(*selectedIndexSet().begin()).size() <= 1;
}

bool TLVideoTrackView::singleSelectedIsVideo() const
{
    TimelineDataSource* source = dataSource();
    if (selectedIndexSet().empty() || !source)
        return false;
    const int64_t index = *selectedIndexSet().begin();
    const mv::IndexSet& offsets = selectedOffsetsAt(index);
    return source->timelineIsVideoAtIndex(index, offsets.empty() ? mv::kNotFound : *offsets.begin(), nullptr);
}

QRectF TLVideoTrackView::selectedViewFrameAtIndex(int64_t index) const
{
    const TLQuartzView* clip = quartzViewAtIndex(index);
    // A lane known only by its clip times has no views, and the base works from those times.
    if (!clip)
        return TLTrackView::selectedViewFrameAtIndex(index);
    // One selected photo gives its slot's frame; several photos or the whole clip give the clip's
    // frame.
    if (clip->selectedIndexs().size() == 1) {
        const int64_t offset = *clip->selectedIndexs().begin();
        MV_CHECK(offset < clip->imageViewCount());
        return clip->imageViewAtIndex(offset)->frame();
    }
    return clip->frame();
}

bool TLVideoTrackView::allowDragged() const
{
    // Configuration can only forbid moving a whole object; selected photos remain draggable.
    return !(isSingleQuartzViewSelected() && !TLConfig::supportEffectOrderAdjustment());
}

bool TLVideoTrackView::rightBoundScaleAble() const
{
    if (isSingleQuartzViewSelected())
        return TLConfig::singleQuartzSupportRightScale();
    return TLConfig::supportImageScale() && isSingleSlotSelected();
}

bool TLVideoTrackView::isPlaceSelected(int64_t index, int64_t offset) const
{
    // A whole clip counts as selected only if no single photo of it is, which keeps a click on its
    // effect band apart from a click on a photo.
    if (offset == mv::kNotFound)
        return selectedIndexSet().contains(index) && selectedOffsetsAt(index).empty();
    return containIndex(index, offset);
}

// Adds the photos from (a, b) to (c, d), both ends included. The caller has to put the ends in
// order, since a reversed range selects wrongly instead of being swapped.
void TLVideoTrackView::shiftAddSelectIndex(int64_t a, int64_t b, int64_t c, int64_t d)
{
    TimelineDataSource* source = dataSource();
    mv::IndexSet& selection = mutableSelection();
    const auto addOffsets = [this, &selection](int64_t clip, int64_t from, int64_t to) {
        TLQuartzView* view = quartzViewAtIndex(clip);
        if (!view)
            return;
        selection.insert(clip);
        // Offsets are cut to the slots that exist, because the ends are computed from capacity and
        // may lie past the photos of a partly filled clip.
        for (int64_t o = std::max<int64_t>(from, 0); o <= std::min(to, view->imageViewCount() - 1); ++o)
            view->selectedIndexs().insert(o);
    };
    const auto lastOffset = [this](int64_t clip) { return quartzViewAtIndex(clip)->maxImageViewCount() - 1; };
    // From (0, 1) to (2, 0), clip 0 gives offset 1 to its end, clip 1 all its photos and clip 2
    // only offset 0.
    if (a == c) {
        addOffsets(a, b, d);
    } else {
        addOffsets(a, b, lastOffset(a));
        for (int64_t clip = a + 1; clip < c; ++clip)
            addOffsets(clip, 0, lastOffset(clip));
        addOffsets(c, 0, d);
    }
    // A range that begins on a shared photo gets the earlier clip's record of it as well; the pass
    // below then drops the later duplicates.
    if (b == 0 && source && inRange(a)) {
        if (a >= 1 && source->timelineHasSameImageWithPrevQuartzObjectAtIndex(a))
            addOffsets(a - 1, lastOffset(a - 1), lastOffset(a - 1));
        if (a >= 2 && source->timelineHasSameImageWithPrevTwoQuartzObjectAtIndex(a))
            addOffsets(a - 2, lastOffset(a - 2), lastOffset(a - 2));
    }
    // A shared photo stays recorded once, under the earliest clip.
    const std::vector<int64_t> chosen(selection.rbegin(), selection.rend());
    // Goes from the last clip to the first, over a copy because clips are erased on the way. For a
    // one-photo clip the test also looks forward, and by then the later clip has given up its
    // record, so the earlier one keeps the photo. A clip left without offsets has to go, or it
    // would read as selected whole.
    for (const int64_t clip : chosen) {
        TLQuartzView* view = quartzViewAtIndex(clip);
        if (isSameImageViewSelectedAtIndex(clip, 0)) {
            view->selectedIndexs().erase(0);
            if (view->selectedIndexs().empty())
                selection.erase(clip);
        }
    }
}

void TLVideoTrackView::shitSelectIndex(int64_t index, int64_t offset, int64_t& memIndex, int64_t& memOffset)
{
    if (!inRange(index))
        return;
    // Without a selection or a valid anchor the click acts as a plain one and becomes the anchor.
    // Otherwise the anchor is left alone, so further shift clicks stretch or shrink the range from
    // the same photo.
    if (selectedIndexSet().empty() || !inRange(memIndex)) {
        selectIndex(index, offset);
        memIndex = index;
        memOffset = offset;
        return;
    }
    unHightlightAll();
    // A clip clicked as a whole stands for all its photos.
    const auto first = [](int64_t o) { return o == mv::kNotFound ? 0 : o; };
    const auto last = [this](int64_t clip, int64_t o) {
        return o == mv::kNotFound ? quartzViewAtIndex(clip)->maxImageViewCount() - 1 : o;
    };
    // The earlier place goes first: with the anchor at (3, 1) and a click at (1, 0) the range runs
    // from (1, 0) to (3, 1). A whole clip contributes offset 0 as a start and its last offset as
    // an end.
    if (memIndex < index || (memIndex == index && first(memOffset) <= first(offset)))
        shiftAddSelectIndex(memIndex, first(memOffset), index, last(index, offset));
    else
        shiftAddSelectIndex(index, first(offset), memIndex, last(memIndex, memOffset));
    hightlightAllSelected();
}

void TLVideoTrackView::mouseDown(QPointF point, bool commandKey, bool shiftKey, int clickCount)
{
    TimelineDataSource* source = dataSource();
    const bool live = enabled() && !(source && source->timelineIsRunning());
    const int64_t index = indexOfSubviewAtPoint(point);
    const int64_t offset = index == mv::kNotFound ? mv::kNotFound : offsetOfViewAtIndex(index, point);
    // The base keeps a selection holding the clicked clip, so that a group can be dragged; on
    // this lane the place is a photo, and a plain click on one not selected selects it alone.
    if (live && !commandKey && !shiftKey && index != mv::kNotFound && !isPlaceSelected(index, offset))
        unHightlightAll();
    // Read before the base runs, because the base changes the selection and a shift click would
    // then seem to extend something that was not there.
    const bool hadSelection = !selectedIndexSet().empty();
    TLTrackView::mouseDown(point, commandKey, shiftKey, clickCount);
    if (!live || index == mv::kNotFound)
        return;
    if (shiftKey && !commandKey && hadSelection) {
        // The base selected whole clips; a range on this lane runs photo by photo.
        int64_t memIndex = anchorIndex_;
        int64_t memOffset = anchorOffset_;
        shitSelectIndex(index, offset, memIndex, memOffset);
        anchorIndex_ = memIndex;
        anchorOffset_ = memOffset;
        return;
    }
    // A plain or command click sets the anchor from which a later shift click measures.
    anchorIndex_ = index;
    anchorOffset_ = offset;
}

// ---- scaling by the right bound -----------------------------------------------------------------

void TLVideoTrackView::scaleRightBound(QPointF point)
{
    // The whole-clip case is tested first, because isSingleSlotSelected is true for it as well.
    if (isSingleQuartzViewSelected())
        updatePromptViewForQuartzViewRightBoundScalingToPoint(point);
    else if (isSingleSlotSelected() && TLConfig::supportImageScale())
        updatePromptViewForImageViewRightBoundScalingToPoint(point);
}

void TLVideoTrackView::updatePromptViewForQuartzViewRightBoundScalingToPoint(QPointF point)
{
    TimelineDataSource* source = dataSource();
    if (!source || selectedIndexSet().empty())
        return;
    const int64_t i = *selectedIndexSet().begin();
    TLQuartzView* clip = quartzViewAtIndex(i);
    if (!clip)
        return;
    // While the bound is dragged the prompt stands for the clip, so its own mark is taken off;
    // updateForQuartzViewScaled puts it back. Nothing in the track changes until then.
    clip->setIsSelected(false);
    const QRectF f = clip->frame();
    TLVideoLaneRules::QuartzScale scale;
    scale.clipWidth = f.width();
    scale.imageCount = clip->maxImageViewCount();
    // A limit is set only by a movie that shares a photo. The sharing test also proves that the
    // neighbour exists, so its frame can be read without a null check.
    if (hasSameImageWithNextQuartzObjectAtIndex(i) && source->timelineIsVideoAtIndex(i + 1))
        scale.nextMovieWidth = quartzViewAtIndex(i + 1)->frame().width();
    if (hasSameImageWithPrevQuartzObjectAtIndex(i) && source->timelineIsVideoAtIndex(i - 1))
        scale.prevMovieWidth = quartzViewAtIndex(i - 1)->frame().width();
    const double minWidth = time2Pixel(source->timelineQuartzViewMinTime());
    const double w = TLVideoLaneRules::scaledQuartzWidth(point.x() - f.x(), minWidth, scale);
    movePrompView(QRectF(f.x(), f.y(), w, f.height()));
}

void TLVideoTrackView::updatePromptViewForImageViewRightBoundScalingToPoint(QPointF point)
{
    TimelineDataSource* source = dataSource();
    if (!source || selectedIndexSet().empty())
        return;
    const int64_t i = *selectedIndexSet().begin();
    const TLQuartzView* clip = quartzViewAtIndex(i);
    if (!clip)
        return;
    // A whole clip was sent to the other method, so an offset is expected here and is read without
    // a further test.
    MV_CHECK(!clip->selectedIndexs().empty());
    TLImageView* v = clip->imageViewAtIndex(*clip->selectedIndexs().begin()).get();
    if (!v)
        return;
    v->setIsSelected(false);
    const QRectF vf = v->frame();
    const QRectF cf = clip->frame();
    const double minWidth = time2Pixel(source->timelineQuartzViewMinTime());
    // A photo shared with later clips runs through them, and only the clip after this one can give
    // way. With the slot from 200 to 430, this clip ending at 300, the one-photo clip after it at
    // 380 and a minimum of 20, the bound is 20 + 100 + 50 = 170, which is 230 less the 60 that the
    // middle clip can lose.
    double lower = minWidth;
    if (hasSameImageWithNextTwoQuartzObjectAtIndex(i))
        lower = minWidth + (cf.right() - vf.x()) + (vf.right() - quartzViewAtIndex(i + 1)->frame().right());
    else if (hasSameImageWithNextQuartzObjectAtIndex(i))
        lower = clip->maxImageViewCount() == 1 ? minWidth + (vf.right() - cf.right()) : minWidth + (cf.right() - vf.x());
    const double w = std::max(point.x() - vf.x(), lower);
    movePrompView(QRectF(vf.x(), vf.y(), w, vf.height()));
}

bool TLVideoTrackView::isQuartzViewBeScaled() const
{
    // A prompt with a frame at release shows that the bound was really dragged; a mere click
    // leaves it null and changes nothing.
    return isSingleQuartzViewSelected() && !promptView_.frame().isNull();
}

bool TLVideoTrackView::isLastImageViewBeScaled() const
{
    return !isSingleQuartzViewSelected() && !promptView_.frame().isNull() && TLConfig::supportImageScale();
}

void TLVideoTrackView::updateForQuartzViewScaled()
{
    MV_CHECK(selectedIndexSet().size() == 1);
    const int64_t i = *selectedIndexSet().begin();
    // The duration is taken from the prompt now, as the prompt is hidden further down and its
    // width would be gone.
    const double duration = pixel2Time(static_cast<float>(promptView_.frame().width()));
    TimelineDelegate* d = delegate();
    // The delegate is told before the mark and the duration change, so it still sees the clip as
    // it was.
    if (d)
        d->timelineWillModifyQuartzViewFrameAtIndex(i);
    hightlightIndex(i, mv::kNotFound);
    if (d)
        d->timelineSetQuartzObject(i, duration);
    disappearMutiSelectView();
    if (tlView())
        tlView()->updateTimelineViewFrame();
}

void TLVideoTrackView::updateForImageViewScaled()
{
    MV_CHECK(selectedIndexSet().size() == 1);
    const int64_t i = *selectedIndexSet().begin();
    TimelineDelegate* d = delegate();
    if (d)
        d->timelineWillModifyQuartzViewFrameAtIndex(i);
    // A last photo shared with the next clip is lengthened by stretching that clip; otherwise, and
    // for a one-photo clip, this clip itself changes.
    const int64_t j
        = hasSameImageWithNextQuartzObjectAtIndex(i) && quartzViewAtIndex(i)->maxImageViewCount() != 1 ? i + 1 : i;
    const TLQuartzView* clip = quartzViewAtIndex(j);
    if (!clip)
        return;
    const auto first = clip->firstImageView();
    if (first)
        first->setIsSelected(true);
    // The change of the slot's width is added to the clip's width: a first slot of 230 dragged to
    // 260, in a clip 80 wide, gives 260 - 230 + 80 = 110.
    const double width = promptView_.frame().width() - (first ? first->frame().width() : 0.0) + clip->frame().width();
    if (d)
        d->timelineSetQuartzObject(j, pixel2Time(static_cast<float>(width)));
    // Each later clip starts at a new time, while those before the changed clip stay where they
    // are.
    for (int64_t k = j; k < clipCount(); ++k)
        resizeQuartzViewAtIndex(k);
    disappearMutiSelectView();
    if (tlView())
        tlView()->updateTimelineViewFrame();
}

void TLVideoTrackView::updateForMouseDragged()
{
    // The result is applied only for a drag that began at the right bound; any other drag just has
    // its prompt removed. The base comes last, after its drag state has been read here.
    if (readyToDragRightBound()) {
        if (isQuartzViewBeScaled())
            updateForQuartzViewScaled();
        else if (isLastImageViewBeScaled())
            updateForImageViewScaled();
    }
    disappearMutiSelectView();
    TLTrackView::updateForMouseDragged();
}

// ---- vertical auto-scroll -----------------------------------------------------------------------

namespace {
QScrollArea* scrollAreaOf(QWidget* view)
{
    // A QScrollArea puts its widget inside a viewport, so the area is the grandparent. A view
    // outside a scroll area gives null.
    QWidget* viewport = view ? view->parentWidget() : nullptr;
    return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}
} // namespace

void TLVideoTrackView::startAutoScroll(bool up, double targetY)
{
    // Every drag update calls this, so a running scroll is left alone; otherwise its step would be
    // worked out again and shrink with the remaining distance.
    if (scrollTimer_.isActive() || !tlView() || !scrollAreaOf(tlView()))
        return;
    const std::optional<double> step = TLVideoLaneRules::scrollStep(up, targetY, tlView()->visibleRect().y());
    if (!step)
        return;
    // The step is fixed for the whole scroll: 300 to go means 30 a tick, which arrives in about
    // ten ticks at even speed.
    scrollDelta_ = *step;
    scrollTimer_.start();
}

void TLVideoTrackView::timerToScroll()
{
    TimelineDataSource* source = dataSource();
    QScrollArea* area = tlView() ? scrollAreaOf(tlView()) : nullptr;
    if (!source || !area) {
        scrollTimer_.stop();
        return;
    }
    const QRectF visible = tlView()->visibleRect();
    // The heights are read anew on each tick, so the target follows a lane or window whose size
    // changes during the drag.
    const TLVideoLaneRules::ScrollFrame frame { static_cast<double>(tlView()->height()), visible.height(),
                                               source->timelineFrameForVideoTrackView().height(),
                                               source->timelineFrameForTitleTrackViewAtIndex(0).height() };
    const bool up = TLVideoLaneRules::scrollsUp(scrollType_);
    const double target = TLVideoLaneRules::scrollTargetY(scrollType_, frame);
    if (!TLVideoLaneRules::keepsScrolling(up, target, visible.y())) {
        scrollTimer_.stop();
        return;
    }
    // The scroll bar counts from the top: a y-up bottom edge of y is value height - y - visible.
    // Each tick moves at least a whole pixel and never past the target.
    double y = visible.y() + (std::abs(scrollDelta_) < 1.0 ? (up ? 1.0 : -1.0) : scrollDelta_);
    // Stops exactly at the target instead of swinging past it: from 590 with a step of 30 and a
    // target of 600, y becomes 600.
    y = up ? std::min(y, target) : std::max(y, target);
    QScrollBar* bar = area->verticalScrollBar();
    const int before = bar->value();
    // With a root of 1000 and a visible part of 400, a bottom edge at 600 gives the value 0, the
    // top, and a bottom edge at 0 gives 600.
    bar->setValue(static_cast<int>(std::lround(frame.rootHeight - y - visible.height())));
    // The bar limits the value to its range, so no change means that further ticks could not move
    // it either.
    if (bar->value() == before)
        scrollTimer_.stop(); // the scroll bar is at its end
}

// ---- the lane API the root view drives ----------------------------------------------------------

bool TLVideoTrackView::takesDrops() const
{
    TimelineDataSource* source = dataSource();
    // Each drag step asks this again, since playback may begin or the lane be disabled between the
    // first update and the drop.
    return source && enabled() && !source->timelineIsRunning();
}

TLDragDescription TLVideoTrackView::describe(const QMimeData* pasteboard) const
{
    TimelineDataSource* source = dataSource();
    // The drag is read afresh from the pasteboard at each step, and without a data source it is an
    // empty description, which carries no media type.
    return source ? source->timelineDraggingMediaFilesInPasteboard(pasteboard) : TLDragDescription {};
}

Qt::DropAction TLVideoTrackView::externalDraggingUpdated(const TLLaneDrag& drag)
{
    if (!takesDrops())
        return Qt::IgnoreAction;
    return TLVideoLaneRules::dropAction(mediaDraggingUpdated(describe(drag.pasteboard), drag.point));
}

Qt::DropAction TLVideoTrackView::internalDraggingUpdated(const TLLaneDrag& drag)
{
    if (!takesDrops())
        return Qt::IgnoreAction;
    return TLVideoLaneRules::dropAction(moveDraggingUpdated(drag.point));
}

bool TLVideoTrackView::prepareForExternalDragOperation(const TLLaneDrag& drag)
{
    if (!takesDrops())
        return false;
    const TLDragDescription media = describe(drag.pasteboard);
    // The kind is tested first, so a drag this lane does not take leaves the marks and the running
    // scroll untouched.
    return TLLaneAcceptsMediaType(kSupportMediaType, kindOf(media)) && prepareForMediaDrop(media, drag.point);
}

bool TLVideoTrackView::prepareForInternalDragOperation(const TLLaneDrag& drag)
{
    return takesDrops() && prepareForMoveDrop(drag.point);
}

bool TLVideoTrackView::performExternalDragOperation(const TLLaneDrag& drag)
{
    return takesDrops() && performMediaDrop(describe(drag.pasteboard), drag.point);
}

bool TLVideoTrackView::performInternalDragOperation(const TLLaneDrag& drag)
{
    return takesDrops() && performMoveDrop(drag.point);
}

void TLVideoTrackView::concludeDragOperation()
{
    // Runs after the drop has used its place, and removes what the prepare and perform steps may
    // have left when one of them was not reached.
    TLTrackView::concludeDragOperation();
    disappearMutiSelectView();
    removeInsertLine();
}

void TLVideoTrackView::draggedImageEnded()
{
    TLTrackView::draggedImageEnded();
    disappearMutiSelectView();
}

QImage TLVideoTrackView::draggedImage() const
{
    if (selectedIndexSet().empty())
        return TLTrackView::draggedImage();
    // A group is represented by its first clip.
    return draggedImageAtIndex(*selectedIndexSet().begin());
}

QImage TLVideoTrackView::draggedImageAtIndex(int64_t index) const
{
    TLQuartzView* clip = quartzViewAtIndex(index);
    if (!clip)
        return TLTrackView::draggedImage();
    QImage picture;
    const mv::IndexSet& offsets = clip->selectedIndexs();
    // A selected photo is shown by its own slot. For a whole clip the effect's picture is used if
    // there is one for its photo count, then the clip's background, and if all are null the base's
    // image.
    if (!offsets.empty()) {
        if (const TLQuartzView::ImageViewPtr photo = clip->imageViewAtIndex(*offsets.begin()))
            picture = photo->foregoundImage();
    } else {
        TimelineDataSource* source = dataSource();
        if (source && !source->timelineForgroundPathForQuartzView(clip->maxImageViewCount()).isEmpty())
            picture = clip->foregoundImage();
        if (picture.isNull())
            picture = clip->backgroundImage();
    }
    return picture.isNull() ? TLTrackView::draggedImage() : picture;
}

// ---- painting -----------------------------------------------------------------------------------

void TLVideoTrackView::paint(YUpPainter& painter, const QRectF& visible) const
{
    TLTrackView::paint(painter, visible);
    // Painted after the base, so that the prompt lies over the clips.
    if (!promptView_.frame().isNull())
        promptView_.paint(painter);
}

void TLVideoTrackView::paintClip(YUpPainter& painter, int64_t index, const QRectF& frame, bool selected) const
{
    TLQuartzView* clip = quartzViewAtIndex(index);
    if (!clip) {
        TLTrackView::paintClip(painter, index, frame, selected);
        return;
    }
    // The clip paints from its own frame and mark, so the frame and selection passed in serve only
    // the fallback above.
    clip->paint(painter);
    // A shared slot is painted again with the later clip, over that clip's background.
    for (const auto& slot : clip->imageViews())
        slot->paint(painter);
}
