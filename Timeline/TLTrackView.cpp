#include "TLTrackView.h"

#include "TLConfig.h"
#include "TLLaneRules.h"
#include "TLSoundTitleRules.h"
#include "TLTimeLineView.h"
#include "TimelineDataSource.h"
#include "TimelineDelegate.h"

#include <Check.h>
#include <MainThread.h>
#include <NSImageDraw.h>
#include <YUpPainter.h>

#include <QDropEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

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
    MV_CHECK(index >= 0 && index < clipCount());
    const auto i = static_cast<size_t>(index);
    return TLTimeRange { starts_[i], ends_[i] - starts_[i] };
}

void TLTrackView::setClipTimes(const std::vector<TLTimeRange>& times)
{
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

QRectF TLTrackView::clipFrameAtIndex(int64_t index) const
{
    const TLTimeRange t = clipTime(index);
    const float x = time2Pixel(t.start);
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
    if (!selected_.contains(index)) {
        unHightlightAll();
        selectIndex(index, offset);
    }
}

void TLTrackView::deleteSelectedViews()
{
    if (TimelineDelegate* d = delegate())
        d->timelineDeleteSelectedMediasAtTrackView(this);
    const mv::IndexSet doomed = selected_;
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        removeMediaAtIndex(*it);
    selected_.clear();
}

// ---- following the model track ------------------------------------------------------------------

void TLTrackView::setObservered(mv::Observable* track)
{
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
    if (TimelineDelegate* d = delegate())
        d->timelineViewDidChanged();
    if (key != QLatin1String("medias"))
        return;
    if (change.kind != mv::ChangeKind::Insertion && change.kind != mv::ChangeKind::Removal)
        return;
    MV_CHECK(change.kind != mv::ChangeKind::Insertion || change.indexes.size() == 1);
    mv::runOnMainThread(
        [this, &change] {
            mv::dispatchListChange(
                change, [this](int64_t index) { insertSubviewAtIndex(index); },
                [this](int64_t index) { removeSubviewAtIndex(index); }, [](int64_t) { });
            if (tlView_) {
                tlView_->updateTimelineViewFrame();
                if (change.kind == mv::ChangeKind::Insertion)
                    tlView_->showSlider();
            }
        },
        true);
}

void TLTrackView::insertSubviewAtIndex(int64_t index)
{
    (void)index;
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

// ---- mouse --------------------------------------------------------------------------------------

void TLTrackView::mouseDown(QPointF point, bool commandKey, bool shiftKey, int clickCount)
{
    if (!enabled())
        return;
    TimelineDataSource* source = dataSource();
    const int64_t index = indexOfSubviewAtPoint(point);
    const int64_t offset = index == mv::kNotFound ? mv::kNotFound : offsetOfViewAtIndex(index, point);
    if (source && source->timelineIsRunning()) {
        if (index != mv::kNotFound)
            tlView_->subViewDidClick(this, index, offset, point);
        return;
    }
    mouseDownPoint_ = point;
    if (TimelineDelegate* d = delegate())
        d->timelineMediaViewSelected(nullptr, trackIndex_, index, offset);
    tlView_->trackViewDidSelected(this);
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
    if (tlView_->seekAble() && seekAble() && !armed && !overScalableTrimZone(point))
        tlView_->sliderDidMoveToPosition(point);
}

std::optional<Qt::CursorShape> TLTrackView::cursorAt(QPointF point) const
{
    if (!isSingleSelected() || singleSelectedIsVideo())
        return std::nullopt;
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
    if (!background_)
        background_ = backgourndImage();
    if (!forground_)
        forground_ = foregourndImage();
    if (background_->isNull())
        painter.fillRect(band, kind_ == TLLaneKind::Video ? QColor(0x2c, 0x2f, 0x35) : QColor(0x28, 0x2a, 0x2f));
    else
        NSImageDraw::drawConstHeightAtFrame(painter, *background_, band);
    if (clipCount() == 0 && !forground_->isNull()) {
        // An empty lane shows its picture at its own size, 5 in from the top-right corner.
        const QSizeF size = pointSize(*forground_);
        const QRectF at(frame_.right() - 5.0 - size.width(), frame_.bottom() - 5.0 - size.height(), size.width(),
                        size.height());
        painter.painter().drawImage(YUpPainter::flipped(at, painter.height()), *forground_);
    }
    const TLTimelineGeometry::ClipRange visibleClips = clipsInXSpan(visible.left(), visible.right());
    for (std::size_t i = visibleClips.first; i < visibleClips.last; ++i) {
        const auto index = static_cast<int64_t>(i);
        paintClip(painter, index, clipFrameAtIndex(index), selected_.contains(index));
    }
}

void TLTrackView::paintClip(YUpPainter& painter, int64_t index, const QRectF& frame, bool selected) const
{
    (void)index;
    const QRectF box = frame.adjusted(1.0, 3.0, -1.0, -3.0);
    if (box.width() <= 0.0 || box.height() <= 0.0)
        return;
    QPainterPath path;
    path.addRoundedRect(box, 3.0, 3.0);
    painter.fillPath(path, clipColour(kind_, selected));
}

std::optional<double> TLTrackView::trainStartX(float dx) const
{
    if (selected_.empty())
        return std::nullopt;
    std::vector<TLSoundTitleRules::Span> spans;
    for (int64_t i = 0; i < clipCount(); ++i) {
        const QRectF f = clipFrameAtIndex(i);
        spans.push_back({ f.x(), f.width() });
    }
    const double laneEnd = std::max(tlView() ? static_cast<double>(tlView()->width()) : 0.0, frame().right());
    const std::vector<double> xs = TLSoundTitleRules::trainPositions(spans, selected_, dx, 0.0, laneEnd);
    if (xs.empty())
        return std::nullopt;
    return xs.front();
}

void TLTrackView::dragMoveEvent(QDragMoveEvent* event)
{
    event->ignore();
}

void TLTrackView::dropEvent(QDropEvent* event)
{
    event->ignore();
}
