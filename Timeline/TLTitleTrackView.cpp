/*
 * Keeps a title lane's clip views in step with the data source and turns drops, moves and trims
 * into delegate calls. The views sit in views_ while the clip times are held through the inherited
 * lane methods, so both must change together at the same index. A trim stretches only the copy in
 * draggedScaleView_; the delegate hears of it at the end, when updateForMouseDragged reports the
 * copy's start and duration and then discards it. Reports of moves and trims are preceded by
 * timelineWillModifySubtitles.
 */
#include "TLTitleTrackView.h"

#include "TLConfig.h"
#include "TLDragDescription.h"
#include "TLPasteboard.h"
#include "TLSoundTitleRules.h"
#include "TLTimeLineView.h"
#include "TimelineDataSource.h"
#include "TimelineDelegate.h"

#include <YUpPainter.h>

#include <QMenu>
#include <QPainter>

#include <algorithm>

TLTitleTrackView::TLTitleTrackView()
    : TLTrackView(TLLaneKind::Title)
{
}

TLTitleTrackView::~TLTitleTrackView() = default;

TLMediaView* TLTitleTrackView::clipViewAtIndex(int64_t index) const
{
    return titleViewAtIndex(index);
}

TLTitleView* TLTitleTrackView::titleViewAtIndex(int64_t index) const
{
    return views_.at(index);
}

int64_t TLTitleTrackView::indexOfClipView(const TLMediaView* view) const
{
    return views_.indexOf(view);
}

void TLTitleTrackView::insertSubviewAtIndex(int64_t index)
{
    TimelineDataSource* source = dataSource();
    // An index equal to clipCount() is valid and appends.
    if (!source || index < 0 || index > clipCount())
        return;
    const std::optional<TLTimeRange> time = source->timelineTitleTrackStart(index, trackIndex());
    if (!time)
        return;
    // The time goes in before the frame is asked for below, since until then this index is not the
    // new clip's.
    insertClipTime(index, *time);
    auto view = std::make_unique<TLTitleView>();
    view->setTimelineView(tlView());
    view->setTrackView(this);
    view->setFrame(clipFrameAtIndex(index));
    showTitle(*view, index);
    // Track 0 has its own colour setting and the other tracks share the second; when none is set,
    // the view keeps its colour.
    if (const std::optional<QColor> c
        = trackIndex() == 0 ? TLConfig::subtitleTextColor() : TLConfig::subtitle2TextColor())
        view->setTextColour(c);
    // Ownership passes to the list here, so the code below works through the returned pointer.
    TLTitleView* made = views_.insert(index, std::move(view));
    if (TimelineDelegate* d = delegate())
        d->timelineTitleViewDidCreated(made, trackIndex(), index);
    made->showSettingButton();
}

std::unique_ptr<QMenu> TLTitleTrackView::menuForPoint(QPointF point) const
{
    const TLTitleView* view = titleViewAtIndex(indexOfSubviewAtPoint(point));
    return view ? view->menuForEvent() : nullptr;
}

void TLTitleTrackView::removeSubviewAtIndex(int64_t index)
{
    // The inherited removal runs only when a view was really removed, which keeps views and times
    // at matching indexes.
    if (views_.remove(index))
        TLTrackView::removeSubviewAtIndex(index);
}

void TLTitleTrackView::showTitle(TLTitleView& view, int64_t index) const
{
    TimelineDataSource* source = dataSource();
    if (!source)
        return;
    // The first line is the main text and the second the sub text; further lines are not shown. A
    // missing second line clears the sub text, so an old one does not linger after a refresh.
    const QStringList lines = source->timelineGetTitleArrayAtTrackIndex(index, trackIndex());
    view.setMainContext(lines.isEmpty() ? QStringLiteral("Please input text here") : lines.at(0));
    view.setSubContext(lines.size() > 1 ? lines.at(1) : QString());
    // Without title info, the effect name and picture stay as they were.
    if (auto info = source->timelineGetTitleInfoFromIndex(index, trackIndex())) {
        view.setEffectName(info->quartzName);
        view.setForegroundImagePath(source->timelineImagePathFromQuartzName(info->quartzName));
    }
}

void TLTitleTrackView::refreshSubviewAtIndex(int64_t index)
{
    TimelineDataSource* source = dataSource();
    TLTitleView* view = titleViewAtIndex(index);
    if (!source || !view || index >= clipCount())
        return;
    // A title whose time cannot be had keeps its old one, yet its text is still refreshed.
    if (const std::optional<TLTimeRange> time = source->timelineTitleTrackStart(index, trackIndex()))
        updateClipTime(index, *time);
    showTitle(*view, index);
    TLTrackView::refreshSubviewAtIndex(index);
}

void TLTitleTrackView::removeMediaAtIndex(int64_t index)
{
    // The lane itself is left alone here; the view goes when removeSubviewAtIndex is called.
    if (TimelineDelegate* d = delegate())
        d->timelineRemoveTitleAtIndex(index, trackIndex());
}

void TLTitleTrackView::resizeAllSubViews()
{
    views_.layout([this](int64_t index) { return clipFrameAtIndex(index); });
}

void TLTitleTrackView::dropTitles(const QStringList& quartzNames, float x)
{
    if (quartzNames.isEmpty())
        return;
    if (TimelineDelegate* d = delegate())
        d->timelineAddSubTitles(quartzNames, pixel2Time(x), trackIndex());
}

void TLTitleTrackView::moveSelectedMedias(const mv::IndexSet& indexes, double time)
{
    if (TimelineDelegate* d = delegate()) {
        // Announced before the move, while the titles still have their old places.
        d->timelineWillModifySubtitles(indexes, trackIndex());
        d->timelineMoveTitles(indexes, time, trackIndex());
    }
}

bool TLTitleTrackView::performExternalDragOperation(const TLLaneDrag& drag)
{
    TimelineDataSource* source = dataSource();
    if (!source || !tlView())
        return true;
    tlView()->trackViewDidSelected(this);
    unHightlightAll();
    // When the pasteboard yields no names, nothing is added, but the selection has already
    // changed.
    dropTitles(timelineDraggingQuartzNames(*source, drag.pasteboard), static_cast<float>(drag.point.x()));
    return true;
}

bool TLTitleTrackView::performInternalDragOperation(const TLLaneDrag& drag)
{
    if (!readyToDrag())
        return true;
    // An exchange replaces the plain move, so positions are reported only when none took place.
    if (!exchangeAtDrop(drag.point))
        reportMove();
    // The copies must outlive reportMove, which reads the new positions from their frames.
    destroyTempDraggedViews();
    if (TimelineDelegate* d = delegate())
        d->timelineUpdatePlayerView();
    return true;
}

void TLTitleTrackView::reportMove()
{
    TimelineDelegate* d = delegate();
    if (!hasTempDraggedViews() || !d)
        return;
    // Selection and frames are held by value, so delegate calls in the loop cannot change what is
    // being walked.
    const mv::IndexSet selection = selectedIndexSet();
    d->timelineWillModifySubtitles(selection, trackIndex());
    const std::vector<QRectF> copies = tempDragFrames();
    size_t i = 0;
    // The first copy belongs to the lowest selected index, the next copy to the next index, and so
    // on; the loop stops at the shorter of the two. Each copy's left edge becomes its title's new
    // start.
    for (auto it = selection.begin(); it != selection.end() && i < copies.size(); ++it, ++i)
        d->timelineUpdateSubTitleTrackStart(*it, pixel2Time(static_cast<float>(copies[i].x())), trackIndex());
}

std::unique_ptr<TLMediaView> TLTitleTrackView::copySelfViewAtIndex(int64_t index) const
{
    const TLTitleView* clip = titleViewAtIndex(index);
    if (!clip)
        return nullptr;
    return TLTitleView::copySubTitleView(*clip);
}

TLTitleView* TLTitleTrackView::createDraggedView()
{
    // Made on the first call of a trim; later calls return the same copy, so each pointer move
    // starts from the frame the last one left.
    if (!draggedScaleView_) {
        TLTitleView* clip = selectedIndexSet().empty() ? nullptr : titleViewAtIndex(*selectedIndexSet().begin());
        if (!clip)
            return nullptr;
        // Matched by endDragged in reportTrim.
        clip->beginDragged();
        draggedScaleView_ = TLTitleView::copySubTitleView(*clip);
        draggedScaleView_->setShowForegroundImage(false);
        draggedScaleView_->setShowSubTitle(false);
        draggedScaleView_->setIsSelected(false);
    }
    return draggedScaleView_.get();
}

void TLTitleTrackView::scaleLeftBound(QPointF point)
{
    TimelineDataSource* source = dataSource();
    TLTitleView* copy = createDraggedView();
    if (!copy || !source)
        return;
    const int64_t index = *selectedIndexSet().begin();
    const double maxTime = source->timelineTitleTrackStartMin(index, trackIndex()).max;
    // For the first title this asks about index -1, so the data source has to answer for a title
    // with no predecessor.
    const double minTime = source->timelinePreTitleTrackStartMin(index - 1, trackIndex());
    const QRectF f = copy->frame();
    const auto x
        = static_cast<float>(TLSoundTitleRules::limitEdge(point.x(), time2Pixel(minTime), time2Pixel(maxTime)));
    const auto left = static_cast<float>(f.x());
    // The right end stays put: a copy at 100, 80 wide, moved to x 120 becomes 60 wide and still
    // ends at 180.
    copy->setFrame(QRectF(x, f.y(), left + f.width() - x, f.height()));
}

void TLTitleTrackView::scaleRightBound(QPointF point)
{
    TimelineDataSource* source = dataSource();
    TLTitleView* copy = createDraggedView();
    if (!copy || !source)
        return;
    const double minTime = source->timelineTitleTrackStartMin(*selectedIndexSet().begin(), trackIndex()).min;
    const QRectF f = copy->frame();
    // Only a lower limit applies. With a copy at 100 and the minimum at 150, a pointer at 120
    // gives width 50 and one at 260 gives 160.
    const auto x = static_cast<float>(std::max(point.x(), static_cast<double>(time2Pixel(minTime))));
    copy->setFrame(QRectF(f.x(), f.y(), x - f.x(), f.height()));
}

void TLTitleTrackView::reportTrim(bool rightEdge)
{
    // Needs a non-empty selection and a live copy; updateForMouseDragged checks both before
    // calling.
    const int64_t index = *selectedIndexSet().begin();
    TimelineDelegate* d = delegate();
    if (d)
        d->timelineWillModifySubtitles(selectedIndexSet(), trackIndex());
    // The clip leaves its dragged state even when there is no delegate to report to.
    if (TLTitleView* clip = titleViewAtIndex(index))
        clip->endDragged();
    if (!d)
        return;
    // Trimming the right edge leaves the start alone, so only the duration is sent; the left edge
    // changes both.
    if (rightEdge)
        d->timelineUpdateSubTitleDuration(index, draggedScaleView_->duration(), trackIndex());
    else
        d->timelineUpdateSubTitleTrackStartDuration(index, draggedScaleView_->trackStartTime(),
                                                    draggedScaleView_->duration(), trackIndex());
}

void TLTitleTrackView::updateForMouseDragged()
{
    if (draggedScaleView_ && !selectedIndexSet().empty()) {
        if (readyToDragRightBound())
            reportTrim(true);
        else if (readyToDragLeftBound())
            reportTrim(false);
    }
    // Dropped only after reportTrim has read it, and also when no trim was reported, so the next
    // drag makes a fresh copy.
    draggedScaleView_.reset();
    TLTrackView::updateForMouseDragged();
}
