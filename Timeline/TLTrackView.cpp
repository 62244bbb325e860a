/*
 * Runs one lane of the timeline: keeps its clip times, selection and drag state, and answers
 * clicks, drags and paint requests. Clip times sit in two arrays, starts_ and ends_, with the same
 * index for the same clip; the binary searches need them in time order, and selected_ holds
 * indexes into them. Pixels are root coordinates with y up, converted by the timeline view. A
 * press arms a move or a trim, drag updates show copies or an insertion line, and
 * concludeDragOperation or draggedImageEnded clears what is left. Several hooks do nothing here
 * and leave the work to derived lanes.
 */
#include "TLTrackView.h"

#include "NSViewCategory.h"
#include "TLConfig.h"
#include "TLDragDescription.h"
#include "TLLaneRules.h"
#include "TLMediaType.h"
#include "TLMediaView.h"
#include "TLPasteboard.h"
#include "TLSoundTitleRules.h"
#include "TLTimeLineView.h"
#include "TimelineDataSource.h"
#include "TimelineDelegate.h"

#include <Check.h>
#include <MainThread.h>
#include <NSImageDraw.h>
#include <YUpPainter.h>

#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The place the last click selected, shared by every lane: a Shift-click selects from there.
int64_t rememberedIndex = mv::kNotFound;

QColor clipColour(TLLaneKind kind, bool selected)
{
    if (selected)
        return QColor(0xe0, 0x8a, 0x2e);
    switch (kind) {
    case TLLaneKind::Video:
        return QColor(0x4a, 0x6d, 0x94);
    case TLLaneKind::Audio:
        return QColor(0x3f, 0x86, 0x5a);
    case TLLaneKind::Title:
        return QColor(0x8a, 0x5a, 0x9c);
    }
    return Qt::gray;
}

} // namespace

TLTrackView::TLTrackView(TLLaneKind kind)
    : kind_(kind)
{
}

TLTrackView::~TLTrackView()
{
    // The scroll timer's handler and the observed track both hold this lane, so both are cut off
    // before it goes.
    stopLaneScroll();
    if (observered_)
        observered_->removeObserver(this);
}

TimelineDataSource* TLTrackView::dataSource() const
{
    return tlView_ ? tlView_->datasource() : nullptr;
}

TimelineDelegate* TLTrackView::delegate() const
{
    return tlView_ ? tlView_->delegate() : nullptr;
}

bool TLTrackView::enabled() const
{
    // False without a timeline view, which is why methods that return early on it use tlView_
    // unchecked afterwards.
    return tlView_ && tlView_->enabled();
}

float TLTrackView::time2Pixel(double time) const
{
    return tlView_ ? tlView_->time2Pixel(time) : 0.0f;
}

double TLTrackView::pixel2Time(float x) const
{
    return tlView_ ? tlView_->pixel2Time(x) : 0.0;
}

// ---- clips ------------------------------------------------------------------------------------

TLTimeRange TLTrackView::clipTime(int64_t index) const
{
    // A clip at 2 lasting 3 is kept as 2 and 5; the duration is worked out again here. The index
    // must exist.
    MV_CHECK(index >= 0 && index < clipCount());
    const auto i = static_cast<size_t>(index);
    return TLTimeRange { starts_[i], ends_[i] - starts_[i] };
}

void TLTrackView::setClipTimes(const std::vector<TLTimeRange>& times)
{
    // The times must arrive in time order, because indexForXPoint and
    // findInsertIndexWithTrackStart search ends_ by halves. The old selection is dropped, since
    // its indexes belonged to the old list.
    starts_.clear();
    ends_.clear();
    starts_.reserve(times.size());
    ends_.reserve(times.size());
    for (const TLTimeRange& t : times) {
        starts_.push_back(t.start);
        ends_.push_back(t.start + t.duration);
    }
    selected_.clear();
}

void TLTrackView::insertClipTime(int64_t index, TLTimeRange time)
{
    // An index equal to the count appends. The selection holds places, not clips, so it has to be
    // carried over the insertion.
    MV_CHECK(index >= 0 && index <= clipCount());
    starts_.insert(starts_.begin() + index, time.start);
    ends_.insert(ends_.begin() + index, time.start + time.duration);
    selected_ = TLLaneRules::selectionAfterInsertion(selected_, index);
}

void TLTrackView::removeClipTime(int64_t index)
{
    MV_CHECK(index >= 0 && index < clipCount());
    starts_.erase(starts_.begin() + index);
    ends_.erase(ends_.begin() + index);
    selected_ = TLLaneRules::selectionAfterRemoval(selected_, index);
}

void TLTrackView::updateClipTime(int64_t index, TLTimeRange time)
{
    MV_CHECK(index >= 0 && index < clipCount());
    // The clip keeps its place and its selection, so the new time must not pass a neighbour's, or
    // the arrays fall out of order.
    starts_[static_cast<size_t>(index)] = time.start;
    ends_[static_cast<size_t>(index)] = time.start + time.duration;
}

QRectF TLTrackView::clipFrameAtIndex(int64_t index) const
{
    const TLTimeRange t = clipTime(index);
    const float x = time2Pixel(t.start);
    // Both edges are converted from times and then subtracted, so rounding in one clip's width
    // does not add up along the lane.
    const float right = time2Pixel(t.start + t.duration);
    return QRectF(x, frame_.y(), right - x, frame_.height());
}

float TLTrackView::lastClipRight() const
{
    return ends_.empty() ? 0.0f : time2Pixel(ends_.back());
}

TLTimelineGeometry::ClipRange TLTrackView::clipsInXSpan(double fromX, double toX) const
{
    return TLTimelineGeometry::clipsInSpan(starts_, ends_, pixel2Time(static_cast<float>(fromX)),
                                           pixel2Time(static_cast<float>(toX)));
}

int64_t TLTrackView::indexOfSubviewAtPoint(QPointF point) const
{
    if (point.y() < frame_.y() || point.y() > frame_.y() + frame_.height())
        return mv::kNotFound;
    return indexForXPoint(static_cast<float>(point.x()));
}

// With clips at 0 to 4 and 6 to 10, time 5 finds the second clip, whose start is beyond it, so the
// answer is kNotFound; time 4 finds the first. Where two clips touch, the earlier one gets the
// shared edge.
int64_t TLTrackView::indexForXPoint(float x) const
{
    // The first clip whose right end is at or after x, when it starts at or before x.
    const auto it = std::lower_bound(ends_.begin(), ends_.end(), pixel2Time(x));
    if (it == ends_.end())
        return mv::kNotFound;
    const auto index = static_cast<int64_t>(it - ends_.begin());
    return clipFrameAtIndex(index).x() <= x ? index : mv::kNotFound;
}

// ---- selection ----------------------------------------------------------------------------------

void TLTrackView::selectIndex(int64_t index, int64_t offset)
{
    (void)offset;
    // Places outside the list are ignored, and a place already selected changes nothing, as
    // selected_ is a set.
    if (index == mv::kNotFound || index < 0 || index >= clipCount())
        return;
    selected_.insert(index);
}

void TLTrackView::selectAllSubViews()
{
    for (int64_t i = 0; i < clipCount(); ++i)
        selectIndex(i, mv::kNotFound);
}

void TLTrackView::unHightlightAll()
{
    if (selected_.empty())
        return;
    // selected_ is emptied after the loop because the loop walks it; unHightlightIndex must leave
    // the set alone.
    for (const int64_t index : selected_)
        unHightlightIndex(index);
    selected_.clear();
}

void TLTrackView::unHightlightIndex(int64_t index)
{
    (void)index;
}

void TLTrackView::selectSubviewAtPoint(QPointF point)
{
    const int64_t index = indexOfSubviewAtPoint(point);
    const int64_t offset = index == mv::kNotFound ? mv::kNotFound : offsetOfViewAtIndex(index, point);
    if (tlView_)
        tlView_->trackViewDidSelected(this);
    if (index == mv::kNotFound) {
        unHightlightAll();
        return;
    }
    // A click on a clip that is already selected keeps the whole selection, so several clips can
    // stay chosen.
    if (!selected_.contains(index)) {
        unHightlightAll();
        selectIndex(index, offset);
    }
}

void TLTrackView::deleteSelectedViews()
{
    if (TimelineDelegate* d = delegate())
        d->timelineDeleteSelectedMediasAtTrackView(this);
    // Walks a copy, since removing a clip can change selected_ on the way. The highest goes first:
    // with 1 and 3 selected, removing 1 first would turn 3 into 2.
    const mv::IndexSet doomed = selected_;
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        removeMediaAtIndex(*it);
    selected_.clear();
}

// ---- following the model track ------------------------------------------------------------------

void TLTrackView::setObservered(mv::Observable* track)
{
    // Setting the same track again must not register the lane twice. The pointer is not owned: the
    // track has to live until it is replaced here or the lane is destroyed.
    if (track == observered_)
        return;
    if (observered_)
        observered_->removeObserver(this);
    observered_ = track;
    if (observered_)
        observered_->addObserver(this);
}

void TLTrackView::observeValue(const QString& key, mv::Observable& object, const mv::Change& change)
{
    (void)object;
    // The delegate hears of any key; the lane itself follows just insertions and removals in the
    // medias list.
    if (TimelineDelegate* d = delegate())
        d->timelineViewDidChanged();
    if (key != QLatin1String("medias"))
        return;
    if (change.kind != mv::ChangeKind::Insertion && change.kind != mv::ChangeKind::Removal)
        return;
    MV_CHECK(change.kind != mv::ChangeKind::Insertion || change.indexes.size() == 1);
    // The task holds change by reference, so it has to finish before this method returns. Within
    // it the clip list is brought up to date first, so that the frame update and the slider calls
    // come after it.
    mv::runOnMainThread(
        [this, &change] {
            mv::dispatchListChange(
                change, [this](int64_t index) { insertSubviewAtIndex(index); },
                [this](int64_t index) { removeSubviewAtIndex(index); }, [](int64_t) { });
            if (tlView_) {
                tlView_->updateTimelineViewFrame();
                if (change.kind == mv::ChangeKind::Insertion)
                    tlView_->showSlider();
                else if (kind_ == TLLaneKind::Video)
                    tlView_->keepSliderOnContentSoon();
                tlView_->update();
            }
        },
        true);
}

void TLTrackView::insertSubviewAtIndex(int64_t index)
{
    (void)index;
}

void TLTrackView::refreshSubviewAtIndex(int64_t index)
{
    (void)index;
    if (!tlView_)
        return;
    tlView_->updateTimelineViewFrame();
    tlView_->update();
}

void TLTrackView::removeSubviewAtIndex(int64_t index)
{
    if (index < 0 || index >= clipCount())
        return;
    removeClipTime(index);
}

// ---- hooks --------------------------------------------------------------------------------------

int64_t TLTrackView::offsetOfViewAtIndex(int64_t index, QPointF point) const
{
    (void)index;
    (void)point;
    return mv::kNotFound;
}

void TLTrackView::removeMediaAtIndex(int64_t index)
{
    (void)index;
}

void TLTrackView::resizeTrackView()
{
    TimelineDataSource* source = dataSource();
    if (!source)
        return;
    switch (kind_) {
    case TLLaneKind::Video:
        frame_ = source->timelineFrameForVideoTrackView();
        break;
    case TLLaneKind::Audio:
        if (const std::optional<QRectF> f = source->timelineFrameForAudioTrackViewAtIndex(trackIndex_))
            frame_ = *f;
        break;
    case TLLaneKind::Title:
        frame_ = source->timelineFrameForTitleTrackViewAtIndex(trackIndex_);
        break;
    }
}

bool TLTrackView::seekAble() const
{
    return kind_ == TLLaneKind::Video || TLConfig::mouseSeekAble();
}

std::unique_ptr<QMenu> TLTrackView::menuForPoint(QPointF point) const
{
    (void)point;
    return nullptr;
}

bool TLTrackView::mouseDoubleClicked(QPointF point)
{
    (void)point;
    return false;
}

// ---- mouse --------------------------------------------------------------------------------------

void TLTrackView::mouseDown(QPointF point, bool commandKey, bool shiftKey, int clickCount)
{
    if (!enabled())
        return;
    TimelineDataSource* source = dataSource();
    const int64_t index = indexOfSubviewAtPoint(point);
    const int64_t offset = index == mv::kNotFound ? mv::kNotFound : offsetOfViewAtIndex(index, point);
    // While the timeline runs, a click is passed on but changes neither the selection nor the drag
    // state.
    if (source && source->timelineIsRunning()) {
        if (index != mv::kNotFound)
            tlView_->subViewDidClick(this, index, offset, point);
        return;
    }
    mouseDownPoint_ = point;
    if (TimelineDelegate* d = delegate())
        d->timelineMediaViewSelected(mediaViewAt(index, offset), trackIndex_, index, offset);
    tlView_->trackViewDidSelected(this);
    // The whole next selection is worked out from the old one before anything changes. The anchor
    // is shared by the lanes, so the one passed in may come from a click in another lane.
    const TLLaneRules::ClickSelection next
        = TLLaneRules::selectionAfterClick(selected_, clipCount(), index, commandKey, shiftKey, rememberedIndex);
    for (const int64_t old : selected_) {
        if (!next.selection.contains(old))
            unHightlightIndex(old);
    }
    selected_.clear();
    for (const int64_t chosen : next.selection)
        selectIndex(chosen, chosen == index ? offset : mv::kNotFound);
    rememberedIndex = next.anchor;

    // A single click arms what a drag will do. The right zone is tested before the left, so on a
    // clip narrow enough for both the right edge wins. Several selected clips can be moved but not
    // trimmed.
    if (clickCount == 1) {
        if (isSingleSelected()) {
            if (rightBoundScaleAble() && mouseClickAtRightBound(point)) {
                readyToDragRightBound_ = !singleSelectedIsVideo();
            } else if (leftBoundScaleAble() && mouseClickAtLeftBound(point)) {
                readyToDragLeftBound_ = !singleSelectedIsVideo();
            } else {
                readyToDrag_ = allowDragged();
            }
        } else if (isMultiSelected()) {
            readyToDrag_ = true;
        }
    }
    if (index != mv::kNotFound)
        tlView_->subViewDidClick(this, index, offset, point);
}

void TLTrackView::draggedMouse(QPointF point)
{
    if (!enabled() || selected_.empty())
        return;
    TimelineDataSource* source = dataSource();
    if (source && source->timelineIsRunning())
        return;
    // Moves along with the drag, so it is the latest point rather than the first;
    // dragSelectedViewsToMove copies it once into moveOrigin_ to measure from.
    mouseDownPoint_ = point;
    if (readyToDragLeftBound_) {
        tlView_->sliderDidMoveToPosition(point);
        scaleLeftBound(point);
    } else if (readyToDragRightBound_) {
        tlView_->sliderDidMoveToPosition(point);
        scaleRightBound(point);
    }
}

void TLTrackView::updateForMouseDragged()
{
    readyToDrag_ = false;
    readyToDragLeftBound_ = false;
    readyToDragRightBound_ = false;
}

QRectF TLTrackView::singleSelectedViewFrame() const
{
    // With several clips selected this is the one with the lowest index, so mouseDown and
    // overScalableTrimZone check isSingleSelected before they use the trim zones.
    return selected_.empty() ? QRectF() : selectedViewFrameAtIndex(*selected_.begin());
}

QRectF TLTrackView::selectedViewFrameAtIndex(int64_t index) const
{
    if (index < 0 || index >= clipCount())
        return QRectF();
    return clipFrameAtIndex(index);
}

bool TLTrackView::mouseClickAtRightBound(QPointF point) const
{
    return TLLaneRules::inRightTrimZone(singleSelectedViewFrame(), point);
}

bool TLTrackView::mouseClickAtLeftBound(QPointF point) const
{
    return TLLaneRules::inLeftTrimZone(singleSelectedViewFrame(), point);
}

bool TLTrackView::overScalableTrimZone(QPointF point) const
{
    if (!isSingleSelected() || singleSelectedIsVideo())
        return false;
    // The same zones that mouseDown tests for trimming, so the resize cursor and the held slider
    // agree with what a press will do.
    return (rightBoundScaleAble() && mouseClickAtRightBound(point))
        || (leftBoundScaleAble() && mouseClickAtLeftBound(point));
}

void TLTrackView::mouseMoved(QPointF point)
{
    if (!enabled())
        return;
    TimelineDataSource* source = dataSource();
    if (source && source->timelineIsRunning())
        return;
    if (!tlView_->visibleRect().contains(point))
        return;
    updateCursor(point);
    tlView_->updateTimelineData();
    const bool armed = readyToDrag_ || readyToDragLeftBound_ || readyToDragRightBound_;
    // The slider follows the pointer only when both the timeline and the lane allow it, no drag is
    // armed and the pointer is off the trim zones.
    if (tlView_->seekAble() && seekAble() && !armed && !overScalableTrimZone(point))
        tlView_->sliderDidMoveToPosition(point);
}

std::optional<Qt::CursorShape> TLTrackView::cursorAt(QPointF point) const
{
    if (!isSingleSelected() || singleSelectedIsVideo())
        return std::nullopt;
    // The arrow is returned, not nullopt, so that leaving a trim zone takes the resize cursor
    // away; nullopt leaves the cursor as it is.
    return overScalableTrimZone(point) ? Qt::SizeHorCursor : Qt::ArrowCursor;
}

void TLTrackView::updateCursor(QPointF point)
{
    if (!tlView_)
        return;
    if (const std::optional<Qt::CursorShape> shape = cursorAt(point))
        tlView_->setCursor(*shape);
}

// ---- scrolling ----------------------------------------------------------------------------------

void TLTrackView::scrollForInserting(float x)
{
    if (!tlView_)
        return;
    const QRectF visible = tlView_->visibleRect();
    if (const std::optional<double> left = TLLaneRules::scrollForInsertingX(x, visible.x(), visible.width()))
        tlView_->scrollVisibleLeftTo(*left);
}

std::pair<int64_t, int64_t> TLTrackView::visibleIndexRange() const
{
    if (!tlView_)
        return { -1, -1 };
    const QRectF visible = tlView_->visibleRect();
    return TLLaneRules::visibleIndexRange(ends_, pixel2Time(static_cast<float>(visible.left())),
                                          pixel2Time(static_cast<float>(visible.right())));
}

// ---- painting -----------------------------------------------------------------------------------

void TLTrackView::paint(YUpPainter& painter, const QRectF& visible) const
{
    if (frame_.isEmpty())
        return;
    const QRectF band = frame_.intersected(QRectF(visible.x(), frame_.y(), visible.width(), frame_.height()));
    // Each picture is asked for once and kept, a null image included, so a lane without pictures
    // does not ask again at the next paint.
    if (!background_)
        background_ = backgourndImage();
    if (!forground_)
        forground_ = foregourndImage();
    if (background_->isNull()) {
        painter.fillRect(band, bandColour(kind_, isDropTarget()));
        // With y up, bottom() is the largest y, so this one unit high line runs along the upper
        // edge of the lane on screen.
        painter.fillRect(QRectF(band.x(), band.bottom() - 1.0, band.width(), 1.0), bandEdgeColour());
    } else {
        NSImageDraw::drawConstHeightAtFrame(painter, *background_, band);
    }
    if (clipCount() == 0 && !forground_->isNull()) {
        // An empty lane shows its picture at its own size, 5 in from the top-right corner.
        const QSizeF size = pointSize(*forground_);
        // In a lane from 0, 100 to 600, 160 a 40 by 20 picture lands at 555, 135 and ends 5 short
        // of the right and upper edges.
        const QRectF at(frame_.right() - 5.0 - size.width(), frame_.bottom() - 5.0 - size.height(), size.width(),
                        size.height());
        painter.painter().drawImage(YUpPainter::flipped(at, painter.height()), *forground_);
    }
    const TLTimelineGeometry::ClipRange visibleClips = clipsInXSpan(visible.left(), visible.right());
    for (std::size_t i = visibleClips.first; i < visibleClips.last; ++i) {
        const auto index = static_cast<int64_t>(i);
        paintClip(painter, index, clipFrameAtIndex(index), selected_.contains(index));
    }
    // The move's copies and the trim copy, half transparent, in front of the clips.
    painter.painter().save();
    painter.painter().setOpacity(0.5);
    for (const TempDragView& copy : tempDragViews_) {
        if (copy.view) {
            copy.view->setFrame(copy.frame);
            copy.view->paint(painter);
        } else {
            paintClip(painter, copy.index, copy.frame, true);
        }
    }
    if (TLMediaView* copy = trimCopy())
        copy->paint(painter);
    painter.painter().restore();
}

bool TLTrackView::isDropTarget() const
{
    return tlView_ && TLLaneAcceptsMediaType(supportMediaType(), tlView_->externalDragType());
}

QColor TLTrackView::bandColour(TLLaneKind kind, bool dropTarget)
{
    QColor colour(0x28, 0x2a, 0x2f);
    switch (kind) {
    case TLLaneKind::Video:
        colour = QColor(0x30, 0x34, 0x3c);
        break;
    case TLLaneKind::Audio:
        colour = QColor(0x29, 0x33, 0x2d);
        break;
    case TLLaneKind::Title:
        colour = QColor(0x31, 0x2b, 0x37);
        break;
    }
    return dropTarget ? colour.lighter(160) : colour;
}

QColor TLTrackView::bandEdgeColour()
{
    return QColor(0x17, 0x18, 0x1b);
}

std::unique_ptr<TLMediaView> TLTrackView::copySelfViewAtIndex(int64_t index) const
{
    (void)index;
    return nullptr;
}

void TLTrackView::paintClip(YUpPainter& painter, int64_t index, const QRectF& frame, bool selected) const
{
    if (TLMediaView* view = clipViewAtIndex(index)) {
        view->setFrame(frame);
        // While a trim copy exists, the first selected clip is shown unselected, and paint draws
        // the copy over it. Setting the frame and the selection here keeps the view in step with
        // the lane whenever it is painted.
        const bool trimmed = trimCopy() && !selected_.empty() && index == *selected_.begin();
        view->setIsSelected(selected && !trimmed);
        view->paint(painter);
        return;
    }
    const QRectF box = frame.adjusted(1.0, 3.0, -1.0, -3.0);
    // The inset takes 1 off the left and right and 3 off the top and bottom, so a clip 2 wide or 6
    // high has no box left to draw.
    if (box.width() <= 0.0 || box.height() <= 0.0)
        return;
    QPainterPath path;
    path.addRoundedRect(box, 3.0, 3.0);
    painter.fillPath(path, clipColour(kind_, selected));
}

std::vector<double> TLTrackView::trainPositions(float dx) const
{
    if (selected_.empty())
        return {};
    std::vector<TLSoundTitleRules::Span> spans;
    for (int64_t i = 0; i < clipCount(); ++i) {
        const QRectF f = clipFrameAtIndex(i);
        spans.push_back({ f.x(), f.width() });
    }
    // The moved clips may go as far as the wider of the timeline view and the lane itself; the
    // other limit is 0.
    const double laneEnd = std::max(tlView() ? static_cast<double>(tlView()->width()) : 0.0, frame().right());
    return TLSoundTitleRules::trainPositions(spans, selected_, dx, 0.0, laneEnd);
}

std::optional<double> TLTrackView::trainStartX(float dx) const
{
    const std::vector<double> xs = trainPositions(dx);
    if (xs.empty())
        return std::nullopt;
    return xs.front();
}

// ---- moving the selection: the drag's start -----------------------------------------------------

QString TLTrackView::laneClassName() const
{
    // The name marks the lane's pasteboard; acceptsMove, draggingUpdated and
    // prepareForDragOperation compare it to turn away moves of another kind.
    switch (kind_) {
    case TLLaneKind::Video:
        return TLVideoTrackViewClassName;
    case TLLaneKind::Audio:
        return TLAudioTrackViewClassName;
    case TLLaneKind::Title:
        return TLTitleTrackViewClassName;
    }
    return {};
}

std::unique_ptr<QMimeData> TLTrackView::movePasteboard() const
{
    auto pasteboard = std::make_unique<QMimeData>();
    // The kind of lane is declared and nothing about the clips: which ones move is read from
    // selected_ in the source lane.
    TLDeclareTrackMove(*pasteboard, laneClassName());
    return pasteboard;
}

QImage TLTrackView::draggedImage() const
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage TLTrackView::selectedClipPicture() const
{
    const int64_t index = selected_.empty() ? mv::kNotFound : *selected_.begin();
    // The qualified call takes the blank picture from this class, so an override of draggedImage
    // may use this method without calling itself in a circle.
    if (index < 0 || index >= clipCount() || !clipViewAtIndex(index))
        return TLTrackView::draggedImage();
    const QRectF f = clipFrameAtIndex(index);
    if (f.width() < 1.0 || f.height() < 1.0)
        return TLTrackView::draggedImage();
    QImage image(QSize(static_cast<int>(std::ceil(f.width())), static_cast<int>(std::ceil(f.height()))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The clip's frame is in root coordinates, y up: its top-left corner goes to the image's.
    painter.translate(-f.x(), f.y());
    // For a clip at y 60 and 40 high, the upper edge at 100 flips to -60, and the shift by 60
    // brings it to 0, the top of the image.
    YUpPainter yUp(painter, f.height());
    paintClip(yUp, index, f, true);
    return image;
}

bool TLTrackView::acceptsMove(const QMimeData& pasteboard, const TLTrackView* source) const
{
    return source == this && TLTrackMoveClassName(pasteboard) == laneClassName();
}

void TLTrackView::moveSelectedBy(float dx)
{
    const std::optional<double> start = trainStartX(dx);
    // The first clip's new place stands for the whole selection; moveSelectedMedias gets a time,
    // not a distance.
    if (start && delegate())
        moveSelectedMedias(selected_, pixel2Time(static_cast<float>(*start)));
}

QImage TLTrackView::dragImage() const
{
    const QImage source = draggedImage();
    QImage image(source.size(), QImage::Format_ARGB32_Premultiplied);
    // Set before painting, so that the picture covers the same area on a high-density screen. The
    // painter's block ends before drawNumber is handed the same image.
    image.setDevicePixelRatio(source.devicePixelRatio());
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(0.5);
        painter.drawImage(QPointF(0, 0), source);
    }
    if (selected_.size() > 1)
        NSViewCategory::drawNumber(static_cast<int64_t>(selected_.size()), image);
    return image;
}

// ---- answering drags over the lane ----------------------------------------------------------------

Qt::DropAction TLTrackView::draggingUpdated(const TLLaneDrag& drag)
{
    if (!enabled() || !drag.pasteboard)
        return Qt::IgnoreAction;
    if (TimelineDataSource* source = dataSource(); source && source->timelineIsRunning())
        return Qt::IgnoreAction;
    if (!drag.fromThisLane)
        return externalDraggingUpdated(drag);
    if (TLTrackMoveClassName(*drag.pasteboard) != laneClassName())
        return Qt::IgnoreAction;
    return internalDraggingUpdated(drag);
}

void TLTrackView::draggingExited()
{
    // moveOrigin_ stays, so a drag that comes back into the lane makes its copies again and still
    // measures from where it began.
    removeInsertLine();
    destroyTempDraggedViews();
}

bool TLTrackView::prepareForDragOperation(const TLLaneDrag& drag)
{
    if (!drag.pasteboard)
        return false;
    if (!drag.fromThisLane)
        return prepareForExternalDragOperation(drag);
    if (TLTrackMoveClassName(*drag.pasteboard) != laneClassName())
        return false;
    return prepareForInternalDragOperation(drag);
}

bool TLTrackView::performDragOperation(const TLLaneDrag& drag)
{
    return drag.fromThisLane ? performInternalDragOperation(drag) : performExternalDragOperation(drag);
}

void TLTrackView::concludeDragOperation()
{
    // The qualified call runs this class's version even where a derived lane overrides the method.
    TLTrackView::updateForMouseDragged();
    destroyTempDraggedViews();
    moveOrigin_.reset();
    if (tlView_)
        tlView_->setFocus(Qt::OtherFocusReason);
}

void TLTrackView::draggedImageEnded()
{
    // Repeats the clearing done by concludeDragOperation, which changes nothing more after it, and
    // takes the insertion line away as well.
    TLTrackView::updateForMouseDragged();
    removeInsertLine();
    destroyTempDraggedViews();
    moveOrigin_.reset();
}

Qt::DropAction TLTrackView::externalDraggingUpdated(const TLLaneDrag& drag)
{
    if (!selected_.empty())
        unHightlightAll();
    TimelineDataSource* source = dataSource();
    if (!source)
        return Qt::IgnoreAction;
    const int32_t type = timelineDraggingType(*source, drag.pasteboard);
    // Kept before a scroll starts, because timerToScroll picks its target and direction from it.
    scrollType_ = type;
    if (TLLaneAcceptsMediaType(supportMediaType(), type)) {
        if (type == TLMediaTypeMusic)
            launchLaneScroll(soundScrollTarget(), true);
        const int64_t under = indexOfSubviewAtPoint(drag.point);
        // Over a clip the line snaps to the clip's start; in a gap it stands at the pointer. With
        // a clip from 120 to 180, a pointer at 150 puts it at 120.
        moveInsertLine(under == mv::kNotFound ? static_cast<float>(drag.point.x())
                                              : static_cast<float>(clipFrameAtIndex(under).x()));
        return Qt::CopyAction;
    }
    // The lane refuses the drag, so the view scrolls towards the lanes that would take it: titles
    // downwards, sound and video upwards. The video kinds are tested as a mask, after the two
    // exact types.
    removeInsertLine();
    if (type == TLMediaTypeMusic)
        launchLaneScroll(soundScrollTarget(), true);
    else if (type == TLMediaTypeSubtitle)
        launchLaneScroll(titleScrollTarget(), false);
    else if ((type & TLVideoTrackSupportMediaType) != 0)
        launchLaneScroll(videoScrollTarget(), true);
    return Qt::IgnoreAction;
}

Qt::DropAction TLTrackView::internalDraggingUpdated(const TLLaneDrag& drag)
{
    removeInsertLine();
    if (frame_.contains(drag.point)) {
        dragSelectedViewsToMove(drag.point);
        if (tlView_)
            tlView_->sliderDidMoveToPosition(QPointF(firstTempViewOriginX(), drag.point.y()));
    }
    // At a place that takes the selection the copies give way to the insertion line, so the two
    // are not shown together.
    if (wantToExchangeAtPoint(drag.point) != mv::kNotFound) {
        destroyTempDraggedViews();
        updateExchangeState(drag.point);
    }
    if (tlView_)
        tlView_->setCursor(Qt::ClosedHandCursor);
    return Qt::MoveAction;
}

bool TLTrackView::prepareForExternalDragOperation(const TLLaneDrag& drag)
{
    (void)drag;
    removeInsertLine();
    return true;
}

bool TLTrackView::prepareForInternalDragOperation(const TLLaneDrag& drag)
{
    (void)drag;
    removeInsertLine();
    return true;
}

bool TLTrackView::performExternalDragOperation(const TLLaneDrag& drag)
{
    (void)drag;
    return true;
}

bool TLTrackView::performInternalDragOperation(const TLLaneDrag& drag)
{
    (void)drag;
    return true;
}

// ---- moving the selection: copies, exchange places, the insertion line --------------------------

void TLTrackView::moveSelectedMedias(const mv::IndexSet& indexes, double time)
{
    (void)indexes;
    (void)time;
}

void TLTrackView::exchangeMediasToPoint(QPointF point)
{
    // The selection is passed before it is cleared; afterwards its indexes could point at other
    // clips.
    moveSelectedMedias(selected_, pixel2Time(static_cast<float>(point.x())));
    selected_.clear();
    if (tlView_)
        tlView_->updateTimelineViewFrame();
}

bool TLTrackView::exchangeAtDrop(QPointF point)
{
    const int64_t at = wantToExchangeAtPoint(point);
    if (at == mv::kNotFound)
        return false;
    QPointF target = point;
    const auto x = point.x();
    if (at < clipCount()) {
        // Over a clip from 120 to 180 the target becomes 119, so the time handed on lies ahead of
        // the clip's start; a clip starting at 0 gives 0, not -1.
        const QRectF clip = clipFrameAtIndex(at);
        // Just before the clip, but never before the lane's start.
        if (clip.left() <= x && x < clip.right())
            target = QPointF(std::max(clip.x() - 1.0, 0.0), clip.y());
    } else if (clipCount() > 0) {
        const QRectF last = clipFrameAtIndex(clipCount() - 1);
        if (last.left() <= x && x < last.right())
            target = QPointF(last.right(), point.y());
    }
    exchangeMediasToPoint(target);
    return true;
}

bool TLTrackView::dragSelectedViewsToMove(QPointF point)
{
    if (tempDragViews_.empty())
        createTempDraggedViewsForSelectedIndex(selected_);
    // Fixed at the first update and kept until the drag ends, since mouseDownPoint_ moves on with
    // the mouse: a start at 100 and a pointer at 130 give a shift of 30.
    if (!moveOrigin_)
        moveOrigin_ = mouseDownPoint_;
    updateTempDragViewsFrame(static_cast<float>(point.x() - moveOrigin_->x()));
    return wantToExchangeAtPoint(point) != mv::kNotFound;
}

void TLTrackView::createTempDraggedViewsForSelectedIndex(const mv::IndexSet& indexes)
{
    for (const int64_t index : indexes) {
        if (index < 0 || index >= clipCount())
            continue;
        TempDragView copy { index, clipFrameAtIndex(index), copySelfViewAtIndex(index) };
        if (copy.view) {
            // Marked temporary before it is selected, because TLTitleView::setIsSelected can build
            // a setting button unless the view is temporary.
            copy.view->setIsTemporary(true);
            copy.view->setIsSelected(true);
            copy.view->setShowSubTitle(false);
            copy.view->setShowStartTime(false);
            copy.view->setShowEndTime(false);
            copy.view->setShowForegroundImage(false);
        }
        tempDragViews_.push_back(std::move(copy));
    }
}

void TLTrackView::updateTempDragViewsFrame(float dx)
{
    const std::vector<double> xs = trainPositions(dx);
    // There must be one position per copy; if the selection changed since the copies were made,
    // the counts can differ and the copies stay put.
    if (xs.size() != tempDragViews_.size())
        return;
    for (size_t i = 0; i < xs.size(); ++i) {
        QRectF& f = tempDragViews_[i].frame;
        f.moveLeft(xs[i]);
    }
    if (tlView_)
        tlView_->update();
}

float TLTrackView::firstTempViewOriginX() const
{
    return tempDragViews_.empty() ? -1.0f : static_cast<float>(tempDragViews_.front().frame.x());
}

std::vector<QRectF> TLTrackView::tempDragFrames() const
{
    std::vector<QRectF> frames;
    for (const TempDragView& copy : tempDragViews_)
        frames.push_back(copy.frame);
    return frames;
}

void TLTrackView::destroyTempDraggedViews()
{
    if (tempDragViews_.empty())
        return;
    tempDragViews_.clear();
    if (tlView_)
        tlView_->update();
}

mv::IndexSet TLTrackView::unableInsertIndexSet() const
{
    mv::IndexSet unable;
    // A drop before a selected clip or right after it changes nothing: with clip 2 selected,
    // places 2 and 3 are barred.
    for (const int64_t index : selected_) {
        unable.insert(index);
        unable.insert(index + 1);
    }
    return unable;
}

// Gives a clip's index, TLExchangeGap for a free place, or kNotFound where a drop would change
// nothing. With clips at 0 to 4 and 6 to 10 and the first selected, 0 and 1 are barred: time 5
// asks for place 1 and gets kNotFound, time 12 asks for place 2 and gets TLExchangeGap.
int64_t TLTrackView::wantToExchangeAtPoint(QPointF point) const
{
    const mv::IndexSet unable = unableInsertIndexSet();
    const int64_t over = indexOfSubviewAtPoint(point);
    if (over != mv::kNotFound)
        return unable.contains(over) ? mv::kNotFound : over;
    const double time = pixel2Time(static_cast<float>(point.x()));
    int64_t insertAt = findInsertIndexWithTrackStart(time, time);
    if (insertAt == -1)
        insertAt = clipCount();
    return unable.contains(insertAt) ? mv::kNotFound : TLExchangeGap;
}

void TLTrackView::updateExchangeState(QPointF point)
{
    if (selected_.empty())
        return;
    const int64_t at = wantToExchangeAtPoint(point);
    if (at == mv::kNotFound)
        return;
    const auto x = static_cast<float>(point.x());
    if (at < clipCount()) {
        const QRectF clip = clipFrameAtIndex(at);
        moveInsertLine(clip.left() <= x && x < clip.right() ? static_cast<float>(clip.left()) : x);
        return;
    }
    if (clipCount() > 0) {
        const QRectF last = clipFrameAtIndex(clipCount() - 1);
        if (last.left() <= x && x < last.right()) {
            moveInsertLine(static_cast<float>(last.right()));
            return;
        }
    }
    moveInsertLine(x);
}

int64_t TLTrackView::findInsertIndexWithTrackStart(double start, double stop) const
{
    (void)stop;
    // upper_bound skips a clip that ends exactly at start, so with ends 4 and 10, time 4 gives 1
    // where indexForXPoint gives clip 0. Past the last end the answer is -1, which
    // wantToExchangeAtPoint turns into the count.
    const auto it = std::upper_bound(ends_.begin(), ends_.end(), start);
    return it == ends_.end() ? -1 : static_cast<int64_t>(it - ends_.begin());
}

void TLTrackView::moveInsertLine(float x)
{
    insertView_.setFrame(TLInsertView::frameAtX(x, childOriginY(), childHeight()));
    if (tlView_)
        tlView_->update();
}

// ---- scrolling towards the lanes of a refused drag ------------------------------------------------

bool TLTrackView::isLaneScrolling() const
{
    return scrollTimer_ && scrollTimer_->isActive();
}

void TLTrackView::stopLaneScroll()
{
    if (scrollTimer_)
        scrollTimer_->stop();
    scrollDeltaY_ = 0.0;
}

double TLTrackView::videoScrollTarget() const
{
    if (!tlView_)
        return 0.0;
    // The largest y the visible part can start at: a 500 high view with 200 visible gives 300.
    return tlView_->height() - tlView_->visibleRect().height();
}

double TLTrackView::soundScrollTarget() const
{
    TimelineDataSource* source = dataSource();
    // One video lane short of the top: 300 less an 80 high lane gives 220.
    return videoScrollTarget() - (source ? source->timelineFrameForVideoTrackView().height() : 0.0);
}

double TLTrackView::titleScrollTarget() const
{
    TimelineDataSource* source = dataSource();
    return source ? source->timelineFrameForTitleTrackViewAtIndex(0).height() : 0.0;
}

double TLTrackView::scrollTargetFor(int32_t type) const
{
    // Asked again at each timer tick, so a lane or view that changes size during the scroll moves
    // the target with it.
    if (type == TLMediaTypeSubtitle)
        return titleScrollTarget();
    if (type == TLMediaTypeMusic)
        return soundScrollTarget();
    return videoScrollTarget();
}

void TLTrackView::launchLaneScroll(double target, bool upward)
{
    if (!tlView_ || isLaneScrolling())
        return;
    const double y = tlView_->visibleRect().y();
    if (upward ? y >= target : y <= target)
        return;
    scrollDeltaY_ = TLSoundTitleRules::laneScrollDelta(y, target);
    if (!scrollTimer_) {
        scrollTimer_ = std::make_unique<QTimer>();
        scrollTimer_->setTimerType(Qt::PreciseTimer);
        // The integer division gives 16 milliseconds. The timer is made once and reused, and being
        // its own context object it takes the connection with it.
        scrollTimer_->setInterval(1000 / 60);
        QObject::connect(scrollTimer_.get(), &QTimer::timeout, scrollTimer_.get(), [this] { timerToScroll(); });
    }
    scrollTimer_->start();
}

void TLTrackView::timerToScroll()
{
    if (!tlView_) {
        stopLaneScroll();
        return;
    }
    const double target = scrollTargetFor(scrollType_);
    const double y = tlView_->visibleRect().y();
    // The direction follows the type as in externalDraggingUpdated: titles scroll down, the rest
    // up. A step of 0 would never arrive, so it stops as well.
    const bool reached = scrollType_ == TLMediaTypeSubtitle ? y <= target : target <= y;
    if (reached || scrollDeltaY_ == 0.0) {
        stopLaneScroll();
        return;
    }
    tlView_->scrollVisibleYTo(TLSoundTitleRules::laneScrollNext(y, target, scrollDeltaY_));
    // A target the scroll range cannot reach ends the scroll where the view stopped.
    if (tlView_->visibleRect().y() == y)
        stopLaneScroll();
}
