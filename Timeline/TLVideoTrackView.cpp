#include "TLVideoTrackView.h"

#include "TLConfig.h"
#include "TLImageView.h"
#include "TLQuartzView.h"
#include "TLTimeLineView.h"
#include "TimelineDataSource.h"
#include "TimelineDelegate.h"

#include <Check.h>
#include <Localization.h>
#include <MainThread.h>

#include <QFileInfo>

#include <algorithm>

TLVideoTrackView::TLVideoTrackView()
    : TLTrackView(TLLaneKind::Video)
{
}

TLVideoTrackView::~TLVideoTrackView() = default;

TLQuartzView* TLVideoTrackView::quartzViewAtIndex(int64_t index) const
{
    return inRange(index) ? views_[static_cast<size_t>(index)].get() : nullptr;
}

TLMediaView* TLVideoTrackView::clipViewAtIndex(int64_t index) const
{
    return quartzViewAtIndex(index);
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
    if (TimelineDelegate* d = delegate())
        d->timelineQuartzViewDidCreated(clip.get(), index);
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
    if (index < 0 || index > static_cast<int64_t>(views_.size()))
        return;
    TimelineDataSource* source = dataSource();
    if (!source)
        return;
    std::unique_ptr<TLQuartzView> owned = newQuartzViewAtIndex(index);
    TLQuartzView* clip = owned.get();
    views_.insert(views_.begin() + index, std::move(owned));
    insertClipTime(index, source->timelineQuartzObjectTrackStart(index));
    const int64_t photos = source->timelineImagesOfQuartzAtIndex(index).size();
    for (int64_t j = 0; j < photos && j < clip->maxImageViewCount(); ++j)
        clip->insertImageViewAt(j, index);
    // The neighbours' shared slots now span the new clip too.
    for (int64_t q = std::max<int64_t>(index - 2, 0); q <= std::min<int64_t>(index + 2, clipCount() - 1); ++q)
        resizeQuartzViewAtIndex(q);
}

void TLVideoTrackView::removeSubviewAtIndex(int64_t index)
{
    if (!inRange(index))
        return;
    views_.erase(views_.begin() + index);
    TLTrackView::removeSubviewAtIndex(index);
    for (int64_t q = std::max<int64_t>(index - 2, 0); q <= std::min<int64_t>(index + 1, clipCount() - 1); ++q)
        resizeQuartzViewAtIndex(q);
}

void TLVideoTrackView::replaceSubviewAtIndex(int64_t index)
{
    if (!inRange(index))
        return;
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
    clip->setFrame(QRectF(time2Pixel(time.start), childOriginY(), time2Pixel(time.duration), childHeight()));
    clip->resizeImageViewBeginFrom(0);
}

void TLVideoTrackView::observeValue(const QString& key, mv::Observable& object, const mv::Change& change)
{
    if (key != QLatin1String("medias") || change.kind != mv::ChangeKind::Replacement) {
        TLTrackView::observeValue(key, object, change);
        return;
    }
    if (TimelineDelegate* d = delegate())
        d->timelineViewDidChanged();
    MV_CHECK(change.indexes.size() == 1);
    const int64_t index = *change.indexes.begin();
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
    return a && b && a->isSameImageView(*b);
}
} // namespace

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
    const int64_t count = clip->maxImageViewCount();
    const QRectF frame = clip->frame();
    if (count <= 0 || frame.width() <= 0)
        return 0;
    if (point.x() >= frame.right())
        return count;
    const double part = frame.width() / static_cast<double>(count);
    return std::clamp<int64_t>(static_cast<int64_t>((point.x() - frame.left()) / part), 0, count - 1);
}

int64_t TLVideoTrackView::offsetOfViewAtIndex(int64_t index, QPointF point) const
{
    const TLQuartzView* clip = quartzViewAtIndex(index);
    if (!clip || clip->isEmpty())
        return mv::kNotFound;
    const int64_t offset = imageOffsetOfQuartzViewAtIndex(index, point);
    return offset < clip->imageViewCount() ? offset : mv::kNotFound;
}

int64_t TLVideoTrackView::insertIndexAtPoint(QPointF point) const
{
    const int64_t index = indexForXPoint(static_cast<float>(point.x()));
    if (index == mv::kNotFound)
        return clipCount();
    if (imageOffsetOfQuartzViewAtIndex(index, point) == 0) {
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
    if (source->timelineHasSameImageWithNextTwoQuartzObjectAtIndex(index)) {
        const TLQuartzView* nextTwo = quartzViewAtIndex(index + 2);
        MV_CHECK(nextTwo && nextTwo->maxImageViewCount() != 1);
        return nextTwo->imageViewCount() >= 2 ? set(index + 2, 1) : false;
    }
    const TLQuartzView* next = quartzViewAtIndex(index + 1);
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
    if (!inRange(index))
        return;
    hightlightIndex(index, offset);
    TimelineDataSource* source = dataSource();
    mv::IndexSet& selection = mutableSelection();
    if (offset == 0 && source && source->timelineHasSameImageWithPrevTwoQuartzObjectAtIndex(index) && index >= 2) {
        selection.insert(index - 2);
        quartzViewAtIndex(index - 2)->selectedIndexs().insert(quartzViewAtIndex(index - 2)->maxImageViewCount() - 1);
    } else if (offset == 0 && source && source->timelineHasSameImageWithPrevQuartzObjectAtIndex(index) && index >= 1) {
        selection.insert(index - 1);
        quartzViewAtIndex(index - 1)->selectedIndexs().insert(quartzViewAtIndex(index - 1)->maxImageViewCount() - 1);
    } else {
        selection.insert(index);
        if (offset != mv::kNotFound)
            quartzViewAtIndex(index)->selectedIndexs().insert(offset);
    }
}

void TLVideoTrackView::selectAllSubViews()
{
    TimelineDataSource* source = dataSource();
    mv::IndexSet& selection = mutableSelection();
    for (int64_t i = 0; i < clipCount(); ++i)
        selection.insert(i);
    for (int64_t i = 0; i < clipCount(); ++i) {
        TLQuartzView* clip = quartzViewAtIndex(i);
        if (clip->isEmpty())
            continue;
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
    for (const int64_t offset : clip->selectedIndexs()) {
        if (TLImageView* slot = clip->imageViewAtIndex(offset).get())
            slot->setIsSelected(false);
    }
    clip->selectedIndexs().clear();
}

void TLVideoTrackView::hightlightAllSelected()
{
    for (const int64_t index : selectedIndexSet()) {
        const mv::IndexSet offsets = quartzViewAtIndex(index)->selectedIndexs();
        for (const int64_t offset : offsets)
            hightlightIndex(index, offset);
    }
}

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
        if (source->timelineNeedImageCountOfQuartzAtIndex(index) != offset + 1)
            return false;
        return (source->timelineHasSameImageWithNextQuartzObjectAtIndex(index) && offsetSelected(index + 1, 0))
            || (source->timelineHasSameImageWithNextTwoQuartzObjectAtIndex(index) && offsetSelected(index + 2, 0));
    }
    if (offset != 0)
        return false;
    if (source->timelineHasSameImageWithPrevQuartzObjectAtIndex(index)
        && offsetSelected(index - 1, source->timelineNeedImageCountOfQuartzAtIndex(index - 1) - 1))
        return true;
    if (source->timelineHasSameImageWithPrevTwoQuartzObjectAtIndex(index)
        && offsetSelected(index - 2, source->timelineNeedImageCountOfQuartzAtIndex(index - 2) - 1))
        return true;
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
    return selectedIndexSet().size() == 1
        && quartzViewAtIndex(*selectedIndexSet().begin())->selectedIndexs().empty();
}

int64_t TLVideoTrackView::selectedSlotCount() const
{
    if (isSingleQuartzViewSelected())
        return 1;
    int64_t count = 0;
    for (const int64_t index : selectedIndexSet())
        count += static_cast<int64_t>(quartzViewAtIndex(index)->selectedIndexs().size());
    return count;
}

// ---- effect drops -------------------------------------------------------------------------------

std::pair<int64_t, int64_t> TLVideoTrackView::findLastSlot(int64_t index, int64_t offset, int64_t count) const
{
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
        if (clip->isVideo())
            return false;
        if (cur == 1)
            return true;
        if (o >= source->timelineActualImageCountOfQuartzAtIndex(i))
            return false;
        if (o == 0)
            return !source->timelineHasSameImageWithPrevQuartzObjectAtIndex(i)
                || quartzViewAtIndex(i - 1)->maxImageViewCount() != 1;
        if (cur != o + 1)
            return false;
        return !hasSameImageWithNextQuartzObjectAtIndex(i) || quartzViewAtIndex(i + 1)->maxImageViewCount() != 1;
    }
    if (need < cur && o >= need)
        return false;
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
    const int64_t start = cur > 2 ? 0 : o;
    const auto [ei, eo] = findLastSlot(i, start, need);
    d->timelineMergeQuartzFromIndex(i, start, ei, eo, quartzName);
}

// ---- deleting -----------------------------------------------------------------------------------

void TLVideoTrackView::deleteSelectedViews()
{
    TimelineDataSource* source = dataSource();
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
    const mv::IndexSet doomed = selectedIndexSet();
    const double total = static_cast<double>(doomed.size());
    double done = 0.0;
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

void TLVideoTrackView::removeMediaAtIndex(int64_t index)
{
    TimelineDelegate* d = delegate();
    if (d)
        d->timelineNeedCancel(false);
    MV_CHECK(inRange(index));
    TLQuartzView* clip = quartzViewAtIndex(index);
    if (!clip->selectedIndexs().empty()) {
        const mv::IndexSet offsets = clip->selectedIndexs();
        for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) {
            if (*it < clip->imageViewCount() && d) {
                const QString name = QFileInfo(clip->imageViewAtIndex(*it)->foregroundImagePath()).fileName();
                d->timelineSetProgressText(
                    mv::localizedString(QStringLiteral("Lan_DeletingTip")).replace(QLatin1String("%@"), name));
            }
            if (d)
                d->timelineRemoveImageAtIndex(index, *it);
        }
        clip->selectedIndexs().clear();
        return;
    }
    unHightlightIndex(index);
    if (d)
        d->timelineSpinOffQuartzObjectAtIndex(index);
}
