/*
 * Shows one sound lane and turns mouse work on it into edits of the model. Clip views are built
 * and refreshed from the data source, while drops, moves, trims and removals are passed to the
 * delegate. Moves and trims call timelineWillModifyAudios before the first change. A trim runs on
 * a copy: scaleLeftBound or scaleRightBound creates and adjusts it, then updateForMouseDragged
 * reports the result and discards it. The recording placeholder is kept apart from the clip list,
 * so it has no clip index and is painted separately.
 */
#include "TLAudioTrackView.h"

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

#include <cmath>

namespace {

// Advances at every update of any sound lane's placeholder.
int64_t recordingTick = 0;

} // namespace

TLAudioTrackView::TLAudioTrackView()
    : TLTrackView(TLLaneKind::Audio)
{
}

TLAudioTrackView::~TLAudioTrackView() = default;

TLMediaView* TLAudioTrackView::clipViewAtIndex(int64_t index) const
{
    return musicViewAtIndex(index);
}

// Callers must expect null, for instance when no clip lies under a point.
TLMusicView* TLAudioTrackView::musicViewAtIndex(int64_t index) const
{
    return views_.at(index);
}

int64_t TLAudioTrackView::indexOfClipView(const TLMediaView* view) const
{
    return views_.indexOf(view);
}

// An index equal to clipCount() appends. The start time is entered before the frame is asked for,
// so that clipFrameAtIndex already knows the new clip.
void TLAudioTrackView::insertSubviewAtIndex(int64_t index)
{
    TimelineDataSource* source = dataSource();
    if (!source || index < 0 || index > clipCount())
        return;
    insertClipTime(index, source->timelineAudioTrackStart(index, trackIndex()));
    auto view = std::make_unique<TLMusicView>();
    view->setTimelineView(tlView());
    view->setTrackView(this);
    view->setFrame(clipFrameAtIndex(index));
    // Without info from the source the view is still inserted, only without a path or a used part,
    // so view and time entries keep the same indexes.
    if (auto info = source->timelineGetMusicInfoFromIndex(index, trackIndex(), view.get())) {
        // The clip may have been trimmed before it was shown (a project read back): its used
        // part, not the file's start, is what the texts, the waveform and a later trim start from.
        view->setMediaStart(info->mediaStart);
        view->setMediaStop(info->mediaStop);
        view->setMusicPath(info->filePath);
    }
    styleClipView(*view);
    TLMusicView* made = views_.insert(index, std::move(view));
    // Told last, when the list already owns the view and the lane can find it by its index.
    if (TimelineDelegate* d = delegate())
        d->timelineAudioViewDidCreated(made, trackIndex(), index);
}

// Lane 0 takes the music settings, all others the sound settings. An empty path or an unset colour
// leaves the view's own default in place.
void TLAudioTrackView::styleClipView(TLMusicView& view) const
{
    TimelineDataSource* source = dataSource();
    const bool music = trackIndex() == 0;
    if (source) {
        const QString path = music ? source->timelineForgroundPathForMusicView() : source->timelineForgroundPathForSoundView();
        if (!path.isEmpty())
            view.setForegroundImagePath(path);
    }
    if (const std::optional<QColor> c = music ? TLConfig::musicTextColor() : TLConfig::soundTextColor())
        view.setTextColour(c);
}

std::unique_ptr<QMenu> TLAudioTrackView::menuForPoint(QPointF point) const
{
    const TLMusicView* view = musicViewAtIndex(indexOfSubviewAtPoint(point));
    return view ? view->menuForEvent() : nullptr;
}

// False means that no clip was under the point, so nothing was done with the double click.
bool TLAudioTrackView::mouseDoubleClicked(QPointF point)
{
    TLMusicView* view = musicViewAtIndex(indexOfSubviewAtPoint(point));
    if (!view)
        return false;
    view->mouseDoubleClick();
    return true;
}

// The x is the play-head at this moment and stays fixed; later updates change only the width. A
// placeholder that is still there is replaced.
void TLAudioTrackView::addAudioRecordTemporaryView()
{
    if (!tlView())
        return;
    auto view = std::make_unique<TLMusicView>();
    view->setTimelineView(tlView());
    view->setTrackView(this);
    view->setFrame(QRectF(time2Pixel(tlView()->currentTime()), childOriginY(), time2Pixel(0.0), childHeight()));
    // The label travels in the path field, which updateAudioRecordTemporaryView rewrites to move
    // the dots.
    view->setMusicPath(QStringLiteral("Recording..."));
    styleClipView(*view);
    // Must follow styleClipView, which may set the lane's configured colour and would cover the
    // red.
    view->setTextColour(QColor(Qt::red));
    recordingView_ = std::move(view);
    tlView()->update();
}

// Does nothing unless addAudioRecordTemporaryView came first. A time of 0 or less still moves the
// dots but leaves the frame alone.
void TLAudioTrackView::updateAudioRecordTemporaryView(double seconds)
{
    if (!recordingView_)
        return;
    static const QString texts[] = { QStringLiteral("Recording."), QStringLiteral("Recording.."),
                                     QStringLiteral("Recording...") };
    // The counter is shared by all sound lanes and never goes back to 0, so a new recording may
    // begin with any of the three texts.
    recordingView_->setMusicPath(texts[recordingTick % 3]);
    ++recordingTick;
    recordingView_->setMediaStop(seconds);
    TLTimeLineView* root = tlView();
    if (seconds > 0.0 && root) {
        QRectF f = recordingView_->frame();
        f.setSize(QSizeF(time2Pixel(seconds), childHeight()));
        recordingView_->setFrame(f);
        if (f.right() > root->width())
            root->resize(static_cast<int>(std::ceil(f.right() + 100.0)), root->height());
    }
    if (root)
        root->update();
}

void TLAudioTrackView::removeAudioRecordTemporaryView()
{
    recordingView_.reset();
    if (tlView())
        tlView()->update();
}

// The base class does its part only if a view was really removed, so an unknown index changes
// neither side.
void TLAudioTrackView::removeSubviewAtIndex(int64_t index)
{
    if (views_.remove(index))
        TLTrackView::removeSubviewAtIndex(index);
}

// Unlike an insertion, the index must already exist. The new time is stored before the base class
// refreshes the view from it.
void TLAudioTrackView::refreshSubviewAtIndex(int64_t index)
{
    TimelineDataSource* source = dataSource();
    if (!source || index < 0 || index >= clipCount())
        return;
    updateClipTime(index, source->timelineAudioTrackStart(index, trackIndex()));
    TLTrackView::refreshSubviewAtIndex(index);
}

// Asks the delegate only; the view itself goes through removeSubviewAtIndex.
void TLAudioTrackView::removeMediaAtIndex(int64_t index)
{
    if (TimelineDelegate* d = delegate())
        d->timelineRemoveAudioAtIndex(index, trackIndex());
}

void TLAudioTrackView::resizeAllSubViews()
{
    views_.layout([this](int64_t index) { return clipFrameAtIndex(index); });
}

void TLAudioTrackView::dropMusics(const QStringList& paths, float x)
{
    if (paths.isEmpty())
        return;
    if (TimelineDelegate* d = delegate())
        d->timelineAddMusics(paths, pixel2Time(x), trackIndex());
}

// The delegate hears of the coming change before the move, while the clips still have their old
// places.
void TLAudioTrackView::moveSelectedMedias(const mv::IndexSet& indexes, double time)
{
    if (TimelineDelegate* d = delegate()) {
        d->timelineWillModifyAudios(indexes, trackIndex());
        d->timelineMoveAudios(indexes, time, trackIndex());
    }
}

// Returns true even when nothing could be added, so the drop counts as handled. The selection is
// cleared before the new files are passed on.
bool TLAudioTrackView::performExternalDragOperation(const TLLaneDrag& drag)
{
    TimelineDataSource* source = dataSource();
    if (!source || !tlView())
        return true;
    const QStringList files = timelineDraggingFiles(*source, drag.pasteboard);
    tlView()->trackViewDidSelected(nullptr);
    dropMusics(files, static_cast<float>(drag.point.x()));
    return true;
}

// The copies must outlive reportMove, which reads the new places from their frames. A drop without
// an armed move is accepted and changes nothing.
bool TLAudioTrackView::performInternalDragOperation(const TLLaneDrag& drag)
{
    if (!readyToDrag())
        return true;
    if (!exchangeAtDrop(drag.point))
        reportMove();
    destroyTempDraggedViews();
    return true;
}

// Pairs clips and copies by order: with clips 2 and 5 selected, the first copy gives the start of
// clip 2 and the second that of clip 5. The loop stops at the shorter of the two. Selection and
// frames are held as local copies, so the delegate's calls cannot change them midway.
void TLAudioTrackView::reportMove()
{
    TimelineDelegate* d = delegate();
    if (!hasTempDraggedViews() || !d)
        return;
    const mv::IndexSet selection = selectedIndexSet();
    d->timelineWillModifyAudios(selection, trackIndex());
    const std::vector<QRectF> copies = tempDragFrames();
    size_t i = 0;
    for (auto it = selection.begin(); it != selection.end() && i < copies.size(); ++it, ++i)
        d->timelineUpdateAudioTrackStart(*it, trackIndex(), pixel2Time(static_cast<float>(copies[i].x())));
}

std::unique_ptr<TLMediaView> TLAudioTrackView::copySelfViewAtIndex(int64_t index) const
{
    const TLMusicView* clip = musicViewAtIndex(index);
    if (!clip)
        return nullptr;
    return TLMusicView::copyMusicView(*clip);
}

// Makes the copy at the first call of a drag and returns the same one afterwards. Only the first
// selected clip is trimmed; with no selection the result is null.
TLMusicView* TLAudioTrackView::createDraggedView()
{
    if (!draggedScaleView_) {
        TLMusicView* clip = selectedIndexSet().empty() ? nullptr : musicViewAtIndex(*selectedIndexSet().begin());
        if (!clip)
            return nullptr;
        // The clip stays in its dragged state until reportTrim calls endDragged.
        clip->beginDragged();
        draggedScaleView_ = TLMusicView::copyMusicView(*clip);
        draggedScaleView_->setShowForegroundImage(false);
        draggedScaleView_->setShowSubTitle(false);
        draggedScaleView_->setShowStartTime(true);
        draggedScaleView_->setShowEndTime(true);
        draggedScaleView_->setIsSelected(true);
    }
    return draggedScaleView_.get();
}

void TLAudioTrackView::destroyDraggedView()
{
    draggedScaleView_.reset();
}

// Moves the copy's left edge and keeps its right edge. If 10 pixels were a second, a copy at x
// 100, 200 wide, with media start 2 and its edge drawn to 130 gets media start 5 and width 170,
// still ending at 300.
void TLAudioTrackView::scaleLeftBound(QPointF point)
{
    TimelineDataSource* source = dataSource();
    // Has to be read before createDraggedView, which fills the pointer. Only the first step of a
    // drag hides the label of the end that stands still.
    const bool fresh = !draggedScaleView_;
    TLMusicView* copy = createDraggedView();
    if (!copy || !source)
        return;
    if (fresh)
        copy->setShowEndTime(false);
    const TLZone zone = source->timelineAudioScaleLeftZone(*selectedIndexSet().begin(), trackIndex());
    const QRectF f = copy->frame();
    const auto x = static_cast<float>(
        TLSoundTitleRules::limitEdge(point.x(), time2Pixel(zone.min), time2Pixel(zone.max)));
    // The change is measured from the copy's present frame, not from the drag's start. Media start
    // and frame must therefore change together, or the next step would count a distance twice.
    copy->setMediaStart(copy->mediaStart() + pixel2Time(x - static_cast<float>(f.x())));
    copy->setFrame(QRectF(x, f.y(), f.width() - (x - f.x()), f.height()));
}

// The left edge stays, and the stop is worked out afresh from the whole width, so steps do not add
// up here. If 10 pixels were a second, media start 2 and a width of 150 give a stop of 17.
void TLAudioTrackView::scaleRightBound(QPointF point)
{
    TimelineDataSource* source = dataSource();
    const bool fresh = !draggedScaleView_;
    TLMusicView* copy = createDraggedView();
    if (!copy || !source)
        return;
    if (fresh)
        copy->setShowStartTime(false);
    const TLZone zone = source->timelineAudioScaleRightZone(*selectedIndexSet().begin(), trackIndex());
    const QRectF f = copy->frame();
    const auto x = static_cast<float>(
        TLSoundTitleRules::limitEdge(point.x(), time2Pixel(zone.min), time2Pixel(zone.max)));
    const double width = x - f.x();
    copy->setMediaStop(copy->mediaStart() + pixel2Time(static_cast<float>(width)));
    copy->setFrame(QRectF(f.x(), f.y(), width, f.height()));
}

// Needs a live copy and a selection that is not empty, both checked by updateForMouseDragged. The
// delegate is warned first, then the clip's view takes the new value, then the model is told.
void TLAudioTrackView::reportTrim(bool rightEdge)
{
    const int64_t index = *selectedIndexSet().begin();
    TimelineDelegate* d = delegate();
    if (d)
        d->timelineWillModifyAudios(selectedIndexSet(), trackIndex());
    TLMusicView* clip = musicViewAtIndex(index);
    if (clip)
        clip->endDragged();
    if (rightEdge) {
        const double stop = draggedScaleView_->mediaStop();
        if (clip)
            clip->setMediaStop(stop);
        if (d)
            d->timelineUpdateAudioMediaStop(index, trackIndex(), stop);
    } else {
        // Only the new media start is passed on; the clip's changed place on the track is not part
        // of this call.
        const double start = draggedScaleView_->mediaStart();
        if (clip)
            clip->setMediaStart(start);
        if (d)
            d->timelineUpdateAudioMediaStart(index, trackIndex(), start);
    }
}

// Ends a trim. The right edge has precedence if both flags are set, and the copy goes only after
// reportTrim has read it. The base class comes last, once the edge flags have been used.
void TLAudioTrackView::updateForMouseDragged()
{
    if (draggedScaleView_ && !selectedIndexSet().empty()) {
        if (readyToDragRightBound())
            reportTrim(true);
        else if (readyToDragLeftBound())
            reportTrim(false);
    }
    destroyDraggedView();
    TLTrackView::updateForMouseDragged();
}

// The placeholder is drawn after the clips and so lies over them, whatever part of the lane is
// visible.
void TLAudioTrackView::paint(YUpPainter& painter, const QRectF& visible) const
{
    TLTrackView::paint(painter, visible);
    if (recordingView_)
        recordingView_->paint(painter);
}
