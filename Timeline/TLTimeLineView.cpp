/*
 * Shows a timeline of lanes, ruler and play-head inside a scroll area, and turns mouse, key, wheel
 * and drag events into selection, seeking and moves. loadView must run first, with delegate and
 * data source set; it builds the lanes and sets enabled_, which most handlers test. Time and x are
 * converted through pixelsPerSecond_, so a zoom lays everything out again. Play-head moves update
 * currentTime_ and reach the delegate directly or through the seek worker. Lanes, ruler and
 * play-head work with y pointing up, while Qt events and scroll bars have it pointing down.
 */
#include "TLTimeLineView.h"

#include "TLAudioTrackView.h"
#include "TLConfig.h"
#include "TLDragDescription.h"
#include "TLPasteboard.h"
#include "TLSeekWorker.h"
#include "TLTitleTrackView.h"
#include "TLVideoTrackView.h"
#include "TimelineDataSource.h"
#include "TimelineDelegate.h"

#include <BrowserThumbnail.h>
#include <BrowserThumbnailLoader.h>
#include <Check.h>
#include <Log.h>
#include <MainThread.h>
#include <UserDefaults.h>
#include <YUpPainter.h>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The zoom is read and written under this exact spelling; another one would leave the ratio
// already stored unread.
const QString kZoomRatioKey = QStringLiteral("KTimelineZoomRadio");

// The play-head is thin; the pointer takes it within a few pixels.
constexpr double kSliderGrip = 3.0;

double storedZoomRatio()
{
    // Stays empty when nothing is stored or the value is not a number, and usableZoomRatio then
    // decides which ratio to use.
    std::optional<double> stored;
    if (const std::optional<QVariant> value = mv::UserDefaults::standard().object(kZoomRatioKey)) {
        bool ok = false;
        const double ratio = value->toDouble(&ok);
        if (ok)
            stored = ratio;
    }
    return TLTimelineGeometry::usableZoomRatio(stored);
}

// The pointers are borrowed: the group keeps ownership, and they hold only while the lanes exist.
std::vector<TLTrackView*> rawLanes(const std::vector<std::unique_ptr<TLTrackView>>& group)
{
    std::vector<TLTrackView*> lanes;
    lanes.reserve(group.size());
    for (const auto& lane : group)
        lanes.push_back(lane.get());
    return lanes;
}

std::unique_ptr<TLTrackView> makeDefaultLane(TLLaneKind kind)
{
    switch (kind) {
    case TLLaneKind::Video:
        return std::make_unique<TLVideoTrackView>();
    case TLLaneKind::Audio:
        return std::make_unique<TLAudioTrackView>();
    case TLLaneKind::Title:
        return std::make_unique<TLTitleTrackView>();
    }
    // Reached only by a kind outside the three cases, which still gets a plain lane and not a null
    // pointer.
    return std::make_unique<TLTrackView>(kind);
}

// Whether a drag carries anything a lane may take.
bool carriesLaneTypes(const QMimeData* pasteboard)
{
    if (!pasteboard)
        return false;
    if (pasteboard->hasFormat(kOVQMetadataListPasteboardType))
        return true;
    const QStringList types = TLLaneDraggedTypes();
    return std::any_of(types.begin(), types.end(), [&](const QString& type) { return pasteboard->hasFormat(type); });
}

} // namespace

TLTimeLineView::TLTimeLineView(QWidget* parent)
    : QWidget(parent)
    , laneFactory_(&makeDefaultLane)
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is down, and the hover branch of
    // mouseMoveEvent would not run.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the dirty area itself, even
    // when it has nothing else to draw.
    setAttribute(Qt::WA_OpaquePaintEvent);
    scrollTimer_.setTimerType(Qt::PreciseTimer);
    connect(&scrollTimer_, &QTimer::timeout, this, [this] { timerToScroll(); });
    // The delegate is looked up when a seek is carried out and not when the worker is made, so it
    // may be set after construction.
    seekWorker_ = std::make_unique<TLSeekWorker>([this](double time) {
        if (delegate_)
            delegate_->timelineGotoTime(time);
    });
}

TLTimeLineView::~TLTimeLineView()
{
    MV_LOG_INFO("Destroy TimelineView...");
    // No seek reaches the delegate once the view is going.
    seekWorker_.reset();
    disconnect(scrollConnection_);
}

// ---- photo pictures -----------------------------------------------------------------------------

QImage TLTimeLineView::photoThumbnail(const QString& path, double height)
{
    // Gives a null image off the view's thread, for an empty path, or for a height below 1. The
    // negated test also turns away NaN, which a plain "height < 1.0" would let through.
    if (QThread::currentThread() != thread() || path.isEmpty() || !(height >= 1.0))
        return {};
    if (!photoThumbnails_) {
        photoThumbnails_ = new BrowserThumbnailLoader(2, 32LL << 20, this);
        connect(photoThumbnails_, &BrowserThumbnailLoader::thumbnailReady, this, [this] { update(); });
        // The whole photo at the clip's height; panoramas up to 16 times as wide as high.
        const int h = static_cast<int>(std::ceil(height));
        // The size is fixed by the first call that gets here; later calls with another height keep
        // it. A first height of 40.2 gives h 41 and a box of 656 by 41.
        photoThumbnails_->setSettings({QSize(16 * h, h), BrowserThumbnail::kWholePicture, false, nullptr});
    }
    return photoThumbnails_->thumbnail(path);
}

bool TLTimeLineView::readingPhotoThumbnails() const
{
    return photoThumbnails_ && photoThumbnails_->reading();
}

// ---- building -----------------------------------------------------------------------------------

void TLTimeLineView::loadView()
{
    MV_CHECK(delegate_ && datasource_);
    // A second call does nothing, so lanes are not built twice and the scroll bars are not
    // connected twice.
    if (enabled_)
        return;
    enabled_ = true;

    ruler_.setFrame(QRectF());
    videoTrackView_ = laneFactory_(TLLaneKind::Video);
    videoTrackView_->setTimelineView(this);
    delegate_->timelineVideoTrackViewDidCreated(videoTrackView_.get());

    // A data source that gives no count gets one lane of the kind, while a count of 0 gives none.
    const int64_t sounds = datasource_->timelineCountOfAudioTrack().value_or(1);
    for (int64_t i = 0; i < sounds; ++i)
        addLane(TLLaneKind::Audio);
    const int64_t titles = datasource_->timelineCountOfTitleTrack().value_or(1);
    for (int64_t i = 0; i < titles; ++i)
        addLane(TLLaneKind::Title);

    slider_.setFrame(TLSliderView::initialFrame(datasource_->timelineImageForSliderLine(), height()));
    slider_.hideSlider();
    standardPixelPerSecond();

    // Lanes, ruler and play-head follow every scroll.
    if (QScrollArea* area = scrollArea()) {
        scrollConnection_ = connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                                    [this] { followScrolling(); });
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followScrolling(); });
        area->viewport()->installEventFilter(this);
    }
    update();
}

// Makes a lane, links it to this view, appends it to its group and then tells the delegate. Used
// by loadView for the first lanes and by observeValue for lanes added later. The delegate is
// called without a null test, so it must be set.
void TLTimeLineView::addLane(TLLaneKind kind)
{
    std::unique_ptr<TLTrackView> made = laneFactory_(kind);
    TLTrackView* lane = made.get();
    lane->setTimelineView(this);
    int64_t index = 0;
    // The lane joins the view on the main thread, where it is painted and clicked.
    mv::runOnMainThread(
        [&] {
            std::lock_guard lock(lanesMutex_);
            auto& group = kind == TLLaneKind::Audio ? audioTrackGroup_ : titleTrackGroup_;
            // The size before the push is the new lane's index: the first lane gets 0, the next 1.
            // Reading it under the same lock as the push keeps two additions from taking the same
            // number.
            index = static_cast<int64_t>(group.size());
            lane->setTrackIndex(index);
            group.push_back(std::move(made));
        },
        true);
    // The delegate hears of the lane after the lock is released, so it can ask for the lane groups
    // from its callback. The index was filled in by the block above, which captures locals by
    // reference and must therefore have finished by now.
    if (kind == TLLaneKind::Audio)
        delegate_->timelineAudioTrackViewDidCreated(lane, index);
    else
        delegate_->timelineTitleTrackViewDidCreated(lane, index);
    repaintSoon();
}

void TLTimeLineView::observeValue(const QString& key, mv::Observable& object, const mv::Change& change)
{
    (void)object;
    // Insertions before loadView are left out because loadView counts the tracks itself; adding
    // them here too would double the lanes. One insertion notice adds one lane.
    if (change.kind != mv::ChangeKind::Insertion || !enabled_)
        return;
    if (key == QLatin1String("audioTracks"))
        addLane(TLLaneKind::Audio);
    else if (key == QLatin1String("titleTracks"))
        addLane(TLLaneKind::Title);
}

std::vector<TLTrackView*> TLTimeLineView::audioTrackGroup() const
{
    // The lock covers the copying of the pointers only. Callers walk their own list, so a lane
    // added meanwhile does not disturb the loop.
    std::lock_guard lock(lanesMutex_);
    return rawLanes(audioTrackGroup_);
}

std::vector<TLTrackView*> TLTimeLineView::titleTrackGroup() const
{
    std::lock_guard lock(lanesMutex_);
    return rawLanes(titleTrackGroup_);
}

// The order is video, sounds, titles. paintEvent draws in this order and laneAtPoint searches it
// backwards, so the lane drawn on top is also the one that is clicked.
std::vector<TLTrackView*> TLTimeLineView::allLanes() const
{
    std::vector<TLTrackView*> lanes;
    if (videoTrackView_)
        lanes.push_back(videoTrackView_.get());
    for (TLTrackView* lane : audioTrackGroup())
        lanes.push_back(lane);
    for (TLTrackView* lane : titleTrackGroup())
        lanes.push_back(lane);
    return lanes;
}

void TLTimeLineView::repaintSoon()
{
    // Queued on the view itself: dropped when the view goes first.
    QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

// ---- zoom and time ------------------------------------------------------------------------------

void TLTimeLineView::standardPixelPerSecond()
{
    const double base = TLConfig::pixelsPerSecond();
    minPixelsPerSecond_ = TLTimelineGeometry::minPixelsPerSecond(base);
    pixelsPerSecond_ = TLTimelineGeometry::pixelsPerSecond(base, storedZoomRatio());
    ruler_.setPixelsPerSecond(pixelsPerSecond_);
}

// Changes the scale while the play-head keeps its time.
void TLTimeLineView::zoomBySliderProgress(double progress)
{
    // Has to be read before the scale changes: afterwards the same x would stand for another time.
    const double time = pixel2Time(slider_.centreX());
    const double ratio = TLTimelineGeometry::zoomRadioByPercent(progress);
    pixelsPerSecond_ = minPixelsPerSecond_ * ratio;
    ruler_.setPixelsPerSecond(pixelsPerSecond_);
    // The lanes are laid out at the new scale first, because moveSliderToTime limits the play-head
    // to the last video clip's right edge and scrolls within the new width.
    updateTimelineView();
    mv::UserDefaults::standard().setDouble(kZoomRatioKey, ratio);
    moveSliderToTime(time);
}

double TLTimeLineView::zoomSlideProgress() const
{
    // Read from the stored ratio and not from pixelsPerSecond_, so it follows what
    // zoomBySliderProgress saved last.
    return TLTimelineGeometry::zoomSlideProgress(storedZoomRatio());
}

double TLTimeLineView::pixel2Time(float x) const
{
    return TLTimelineGeometry::pixel2Time(x, pixelsPerSecond_);
}

float TLTimeLineView::time2Pixel(double time) const
{
    return TLTimelineGeometry::time2Pixel(time, pixelsPerSecond_);
}

// ---- play-head and seeking -----------------------------------------------------------------------

void TLTimeLineView::updateTimelineSliderPosition(float x)
{
    const float lastRight = videoTrackView_ ? videoTrackView_->lastClipRight() : 0.0f;
    x = TLTimelineGeometry::clampSliderX(x, 0.0f, lastRight);
    if (datasource_ && datasource_->timelineIsRunning()) {
        // While the preview plays the selection follows the play-head.
        if (TLTrackView* lane = selectedTrackView()) {
            const QRectF f = lane->frame();
            // The lane's middle height is used so that the point falls within that lane's row,
            // whatever the height of the play-head.
            lane->selectSubviewAtPoint(QPointF(x, f.y() + f.height() / 2.0));
        }
    }
    slider_.moveToAxisX(x);
    currentTime_ = pixel2Time(x);
    update();
}

// Brings the play-head back when the video clips now end before it. With the play-head at 500 and
// the last clip ending at 320, it moves to 320 and a seek to that time is requested; at 320 or
// less nothing happens.
void TLTimeLineView::keepSliderOnContent()
{
    const float lastRight = videoTrackView_ ? videoTrackView_->lastClipRight() : 0.0f;
    if (slider_.centreX() <= lastRight)
        return;
    updateTimelineSliderPosition(lastRight);
    if (enabled_)
        seekWorker_->request(currentTime_);
}

void TLTimeLineView::keepSliderOnContentSoon()
{
    // Queued on the view itself: dropped when the view goes first.
    QMetaObject::invokeMethod(this, [this] { keepSliderOnContent(); }, Qt::QueuedConnection);
}

// Moves the play-head and the view but requests no seek, so the preview stays where it is unless
// the caller seeks as well.
void TLTimeLineView::moveSliderToTime(double time)
{
    const float x = time2Pixel(time);
    updateTimelineSliderPosition(x);
    scrollToMiddle(x);
}

void TLTimeLineView::sliderDidMoveToPosition(QPointF point)
{
    updateTimelineSliderPosition(static_cast<float>(point.x()));
    // The seek goes to where the play-head stopped, not to where the pointer went.
    seekWorker_->request(currentTime_);
    slider_.hightlightSlider();
}

void TLTimeLineView::subViewDidClick(TLTrackView* lane, int64_t index, int64_t offset, QPointF point)
{
    // During playback a click goes to the time under the pointer. When stopped, it goes to the
    // start of the clip, or for video to the picture slot that was clicked.
    if (datasource_ && datasource_->timelineIsRunning()) {
        if (enabled_)
            delegate_->timelineGotoTime(pixel2Time(static_cast<float>(point.x())));
    } else {
        subViewGotoIndex(lane, index, offset);
    }
    update();
}

void TLTimeLineView::subViewGotoIndex(TLTrackView* lane, int64_t index, int64_t offset)
{
    double time = 0.0;
    if (lane && datasource_) {
        switch (lane->kind()) {
        case TLLaneKind::Video: {
            const TLTimeRange range = datasource_->timelineQuartzObjectTrackStart(index);
            // A click that hit no picture slot passes 0 for the slot count, which spares asking
            // the data source for it.
            const int64_t needed = offset == mv::kNotFound ? 0 : datasource_->timelineNeedImageCountOfQuartzAtIndex(index);
            time = TLTimelineGeometry::slotSeekTime(range.start, range.duration, offset, needed);
            break;
        }
        case TLLaneKind::Audio:
            time = datasource_->timelineAudioTrackStart(index, lane->trackIndex()).start;
            break;
        case TLLaneKind::Title:
            time = datasource_->timelineTitleTrackStart(index, lane->trackIndex()).value_or(TLTimeRange {}).start;
            break;
        }
    }
    // The play-head is placed without the limit of updateTimelineSliderPosition, and currentTime_
    // takes the exact time and not one converted back from a float pixel. A null lane leads to
    // time 0.
    slider_.moveToAxisX(time2Pixel(time));
    currentTime_ = time;
    if (enabled_)
        seekWorker_->request(time);
    update();
}

void TLTimeLineView::titleViewDidDoubleClick(int64_t index, int64_t trackIndex)
{
    const TLTimeRange range = datasource_->timelineTitleTrackStart(index, trackIndex).value_or(TLTimeRange {});
    // The middle of the title: a start of 4 and a duration of 6 give 7. The delegate goes there
    // before it is asked to open the title for editing.
    currentTime_ = range.start + range.duration / 2.0;
    slider_.moveToAxisX(time2Pixel(currentTime_));
    if (enabled_)
        delegate_->timelineGotoTime(currentTime_);
    delegate_->timelineEditSubtitleAtIndex(index, trackIndex);
    update();
}

void TLTimeLineView::showSlider()
{
    // Moved to the main thread because Qt widgets may be touched only there.
    mv::runOnMainThread(
        [this] {
            if (datasource_)
                slider_.showSlider(*datasource_, height());
            update();
        },
        true);
}

void TLTimeLineView::hideSlider()
{
    slider_.hideSlider();
    update();
}

// ---- scrolling ----------------------------------------------------------------------------------

QScrollArea* TLTimeLineView::scrollArea() const
{
    // A QScrollArea puts its widget inside a viewport, so the area is two parents up. Null when
    // the view stands in no scroll area, which callers have to allow for.
    QWidget* viewport = parentWidget();
    return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}

QRectF TLTimeLineView::visibleRect() const
{
    const QScrollArea* area = scrollArea();
    if (!area)
        return QRectF(0, 0, width(), height());
    const QWidget* viewport = area->viewport();
    const double x = area->horizontalScrollBar()->value();
    const double yDown = area->verticalScrollBar()->value();
    const double w = std::min(viewport->width(), width());
    const double h = std::min(viewport->height(), height());
    // The scroll bar counts from the top, the result from the bottom. With a height of 600, a
    // scroll value of 100 and 200 visible, y is 300.
    return QRectF(x, height() - yDown - h, w, h);
}

void TLTimeLineView::scrollToVisibleX(double x)
{
    // The scroll bar holds the value to its own range, so the view may stop short of x.
    // timerToScroll reads the position back for this reason.
    if (QScrollArea* area = scrollArea())
        area->horizontalScrollBar()->setValue(static_cast<int>(std::lround(x)));
}

void TLTimeLineView::scrollVisibleYTo(double y)
{
    QScrollArea* area = scrollArea();
    if (!area)
        return;
    const double h = visibleRect().height();
    // The reverse of visibleRect: height 600, y 300 and 200 visible give a scroll value of 100.
    area->verticalScrollBar()->setValue(static_cast<int>(std::lround(height() - y - h)));
}

void TLTimeLineView::followScrolling()
{
    if (!enabled_)
        return;
    resizeSubviews();
    update();
}

void TLTimeLineView::scrollToMiddle(float x)
{
    const QRectF visible = visibleRect();
    const std::optional<double> to = TLTimelineGeometry::scrollToMiddleX(x, visible.x(), visible.width());
    if (!to)
        return;
    scrollToVisibleX(*to);
    updateTimelineData();
}

// Tells the delegate which video clips are in view, from the clips found at the left and right
// visible edges. Called after scrolling and after a mouse press.
void TLTimeLineView::updateTimelineData()
{
    if (!videoTrackView_ || !delegate_)
        return;
    const QRectF visible = visibleRect();
    const int64_t begin = videoTrackView_->indexForXPoint(static_cast<float>(visible.left()));
    const int64_t end = videoTrackView_->indexForXPoint(static_cast<float>(visible.right()));
    const TLTimelineGeometry::IndexRange range
        = TLTimelineGeometry::visibleObjectRange(begin, end, videoTrackView_->clipCount());
    delegate_->timelineScrollToBeginIndex(range.begin, range.end);
}

void TLTimeLineView::scrollToX(float x)
{
    const QRectF visible = visibleRect();
    const std::optional<TLTimelineGeometry::AutoScroll> plan
        = TLTimelineGeometry::autoScrollTowards(x, visible.x(), visible.width());
    if (!plan)
        return;
    // While the timer runs, a new plan replaces the step but not the interval, so repeated calls
    // during a drag do not restart the timer and hold back its next tick.
    scroll_ = *plan;
    if (!scrollTimer_.isActive()) {
        // The inner maximum prevents a division by zero. The division is whole: 60 ticks a second
        // give 16 ms.
        scrollTimer_.setInterval(1000 / std::max(1, plan->ticksPerSecond));
        scrollTimer_.start();
    }
}

void TLTimeLineView::timerToScroll()
{
    const QRectF visible = visibleRect();
    if (!TLTimelineGeometry::autoScrollContinues(scroll_, visible.x(), visible.width(), width())) {
        stopScroller();
        return;
    }
    const double next = TLTimelineGeometry::autoScrollStep(scroll_, visible.x());
    scrollToVisibleX(next);
    const double reached = visibleRect().x();
    MV_LOG_DEBUG("Timeline scroll point({:f},{:f})", next, reached);
    // Falling short of the requested place means the scroll bar is at its right end: a request for
    // 1010 with a maximum of 1000 reaches 1000 and stops. A leftward scroll held at 0 does not
    // meet this test and is left to autoScrollContinues.
    if (reached < next)
        stopScroller();
    updateTimelineData();
}

void TLTimeLineView::stopScroller()
{
    scroll_.deltaX = 0.0f;
    scrollTimer_.stop();
}

// ---- layout -------------------------------------------------------------------------------------

void TLTimeLineView::updateTimelineView()
{
    // The view's width comes first, then the lanes, then the clips inside them. The explicit
    // resizeSubviews is needed because no resize event arrives when the width stays the same.
    updateTimelineViewFrame();
    resizeSubviews();
    for (TLTrackView* lane : allLanes())
        lane->resizeAllSubViews();
    update();
}

void TLTimeLineView::updateTimelineViewFrame()
{
    if (!datasource_)
        return;
    const double content = time2Pixel(datasource_->timelineDuration());
    // The width comes in whole visible widths of the scroll area's viewport; the visible part
    // of the view itself would keep a view narrower than the viewport that narrow.
    const QScrollArea* area = scrollArea();
    const double visibleWidth = area ? area->viewport()->width() : visibleRect().width();
    const std::optional<double> w = TLTimelineGeometry::timelineWidth(content, visibleWidth);
    if (!w)
        return;
    const int newWidth = static_cast<int>(std::lround(*w));
    // A real change calls resizeEvent, which lays out the lanes again; an equal width is skipped
    // to spare that work.
    if (newWidth != width())
        resize(newWidth, height());
}

void TLTimeLineView::resizeSubviews()
{
    if (!datasource_)
        return;
    ruler_.resizeView(*datasource_);
    for (TLTrackView* lane : allLanes())
        lane->resizeTrackView();
    slider_.resize(visibleRect());
}

void TLTimeLineView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (enabled_)
        resizeSubviews();
}

// Watches the scroll area's viewport, since a change of its size does not by itself resize this
// view. The event is passed on, so the viewport still handles it.
bool TLTimeLineView::eventFilter(QObject* watched, QEvent* event)
{
    if (enabled_ && event->type() == QEvent::Resize && scrollArea() && watched == scrollArea()->viewport()) {
        resizeSubviews();
        updateTimelineViewFrame();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- selection and keys ---------------------------------------------------------------------------

TLTrackView* TLTimeLineView::selectedTrackView() const
{
    if (videoTrackView_ && videoTrackView_->selectedCount() != 0)
        return videoTrackView_.get();
    for (TLTrackView* lane : audioTrackGroup()) {
        if (lane->selectedCount() != 0)
            return lane;
    }
    for (TLTrackView* lane : titleTrackGroup()) {
        if (lane->selectedCount() != 0)
            return lane;
    }
    return nullptr;
}

// Keeps the selection within one lane. A null lane matches none of them, so it clears all.
void TLTimeLineView::trackViewDidSelected(TLTrackView* lane)
{
    for (TLTrackView* other : allLanes()) {
        if (other != lane)
            other->unHightlightAll();
    }
    repaintSoon();
}

void TLTimeLineView::deleteSelected()
{
    if (!deleteAble_ || !existSelected() || datasource_->timelineIsRunning())
        return;
    selectedTrackView()->deleteSelectedViews();
    // Runs after the deletion, since removing the last clips can leave the play-head beyond the
    // end of the video. The player is updated only when the play-head has been put right.
    keepSliderOnContent();
    delegate_->timelineUpdatePlayerView();
    update();
}

void TLTimeLineView::selectAll()
{
    if (datasource_->timelineIsRunning())
        return;
    // Works within the lane that already has a selection; with nothing selected there is no lane
    // to choose and the call has no effect.
    if (TLTrackView* lane = selectedTrackView())
        lane->selectAllSubViews();
    update();
}

void TLTimeLineView::cancelVideoTrackSelected()
{
    if (videoTrackView_)
        videoTrackView_->unHightlightAll();
    update();
}

// Reduces a selection of two or more clips to the one under the play-head, so that
// updateTimelineSliderPosition can carry it along during playback. If no clip of the lane lies
// there, the selection ends up empty.
void TLTimeLineView::beginRun()
{
    TLTrackView* lane = selectedTrackView();
    if (!lane || lane->selectedCount() < 2)
        return;
    const QRectF f = lane->frame();
    const QPointF at(slider_.frame().x(), f.y() + f.height() / 2.0);
    // The index is looked up before the selection is cleared and used after it.
    const int64_t index = lane->indexOfSubviewAtPoint(at);
    lane->unHightlightAll();
    if (index != mv::kNotFound)
        lane->selectIndex(index, lane->offsetOfViewAtIndex(index, at));
    update();
}

void TLTimeLineView::keyPressEvent(QKeyEvent* event)
{
    if (!enabled_)
        return;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        deleteSelected();
    else if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier))
        selectAll();
    // The base class ignores the key, so the parent widgets get it too, even after a deletion or
    // select all.
    QWidget::keyPressEvent(event);
}

// ---- mouse --------------------------------------------------------------------------------------

QPointF TLTimeLineView::yUp(QPointF widgetPoint) const
{
    // In a view 300 high, a pointer at y 20 from the top becomes 280.
    return QPointF(widgetPoint.x(), height() - widgetPoint.y());
}

TLTrackView* TLTimeLineView::laneAtPoint(QPointF point) const
{
    const std::vector<TLTrackView*> lanes = allLanes();
    // The lane added last lies on top.
    for (auto it = lanes.rbegin(); it != lanes.rend(); ++it) {
        if ((*it)->frame().contains(point))
            return *it;
    }
    return nullptr;
}

bool TLTimeLineView::sliderHolds(QPointF point) const
{
    if (slider_.isHidden())
        return false;
    // Only the sides are widened: a play-head from 100 to 102 can be taken from 97 to 105.
    return slider_.frame().adjusted(-kSliderGrip, 0, kSliderGrip, 0).contains(point);
}

void TLTimeLineView::rulerMouseDown(QPointF point)
{
    stopScroller();
    updateTimelineSliderPosition(static_cast<float>(point.x()));
    // The delegate is called directly, without the seek worker, and with the limited time: a press
    // beyond the last clip goes to that clip's end.
    delegate_->timelineGotoTime(currentTime_);
}

void TLTimeLineView::rulerMouseDragged(QPointF point)
{
    if (!seekAble_) {
        updateTimelineSliderPosition(static_cast<float>(point.x()));
        delegate_->timelineGotoTime(currentTime_);
    }
}

// Follows the pointer by moving the play-head and requesting a seek through the worker. Unlike
// updateTimelineSliderPosition, it leaves currentTime_ and the selection alone.
void TLTimeLineView::sliderMouseDragged(QPointF point)
{
    const float lastRight = videoTrackView_ ? videoTrackView_->lastClipRight() : 0.0f;
    const float x = TLTimelineGeometry::clampSliderX(static_cast<float>(point.x()), 0.0f, lastRight);
    slider_.moveToAxisX(x);
    seekWorker_->request(pixel2Time(x));
    update();
}

void TLTimeLineView::mousePressEvent(QMouseEvent* event)
{
    if (!enabled_)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPointF point = yUp(event->position());
    pressTarget_ = Target::None;
    // Kept in Qt's own coordinates, because mouseMoveEvent compares it with an event position to
    // measure the distance.
    pressPosition_ = event->position();
    TLTrackView* lane = laneAtPoint(point);
    // The ruler, a lane and the play-head can lie under the same point. All the facts are gathered
    // first and pressTarget settles which one gets the press; pressTarget_ then holds that choice
    // until the release.
    TLTimelineGeometry::PressPlace place;
    place.inRuler = ruler_.frame().contains(point);
    place.inLane = lane != nullptr;
    place.onClip = lane && lane->indexOfSubviewAtPoint(point) != mv::kNotFound;
    place.onSlider = sliderHolds(point);
    place.sliderDrags = !seekAble_;
    switch (TLTimelineGeometry::pressTarget(place)) {
    case TLTimelineGeometry::PressTarget::Ruler:
        pressTarget_ = Target::Ruler;
        rulerMouseDown(point);
        break;
    case TLTimelineGeometry::PressTarget::Slider:
        pressTarget_ = Target::Slider;
        stopScroller();
        break;
    case TLTimelineGeometry::PressTarget::Lane: {
        pressTarget_ = Target::Lane;
        stopScroller();
        const Qt::KeyboardModifiers mods = event->modifiers();
        // mouseDoubleClickEvent passes its event on to this method with the type unchanged, so the
        // lane can still tell a double click.
        const int clickCount = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
        lane->mouseDown(point, mods & Qt::ControlModifier, mods & Qt::ShiftModifier, clickCount);
        break;
    }
    case TLTimelineGeometry::PressTarget::None:
        break;
    }
    updateTimelineData();
    update();
}

void TLTimeLineView::mouseMoveEvent(QMouseEvent* event)
{
    if (!enabled_)
        return;
    const QPointF point = yUp(event->position());
    if (event->buttons() == Qt::NoButton) {
        // Over a lane the lane hears the pointer (its hover moves the play-head there); the
        // play-head follows the pointer by itself only outside the lanes.
        if (TLTrackView* lane = laneAtPoint(point))
            lane->mouseMoved(point);
        else if (sliderHolds(point) && seekAble_)
            sliderMouseDragged(point);
        return;
    }
    switch (pressTarget_) {
    case Target::Ruler:
        rulerMouseDragged(point);
        break;
    case Target::Slider:
        if (!seekAble_)
            sliderMouseDragged(point);
        break;
    case Target::Lane:
    case Target::None:
        break;
    }
    if (TLTrackView* lane = selectedTrackView()) {
        const bool farEnough
            = (event->position() - pressPosition_).manhattanLength() >= QApplication::startDragDistance();
        // The move starts only from a press on a lane, with the lane ready, no move under way and
        // enough distance. The distance adds both directions: with a limit of 10, 6 across and 5
        // down make 11 and start it.
        if (pressTarget_ == Target::Lane && lane->readyToDrag() && !moveSourceLane_ && farEnough) {
            activeDragged(lane);
            // activeDragged returns only when the drag is over, so this pointer position is out of
            // date and is not handed to the lane.
            return;
        }
        lane->draggedMouse(point);
    }
}

void TLTimeLineView::mouseReleaseEvent(QMouseEvent* event)
{
    (void)event;
    if (!enabled_)
        return;
    if (TLTrackView* lane = selectedTrackView())
        lane->updateForMouseDragged();
    slider_.unHightlightSlider();
    stopScroller();
    pressTarget_ = Target::None;
    update();
}

void TLTimeLineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!enabled_)
        return;
    const QPointF point = yUp(event->position());
    TLTrackView* lane = laneAtPoint(point);
    // The ruler can cover a lane, so a point inside it skips both lane cases. A lane that handles
    // the double click ends it here; otherwise a title clip opens for editing, and anything else
    // counts as a press.
    if (lane && !ruler_.frame().contains(point) && lane->mouseDoubleClicked(point))
        return;
    if (lane && lane->kind() == TLLaneKind::Title && !ruler_.frame().contains(point)) {
        const int64_t index = lane->indexOfSubviewAtPoint(point);
        if (index != mv::kNotFound) {
            titleViewDidDoubleClick(index, lane->trackIndex());
            return;
        }
    }
    mousePressEvent(event);
}

void TLTimeLineView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!enabled_)
        return;
    TLTrackView* lane = laneAtPoint(yUp(QPointF(event->pos())));
    // The pointer owns the menu until exec returns, after which it is deleted. Without a lane or a
    // menu the event is ignored and goes to the parent.
    const std::unique_ptr<QMenu> menu = lane ? lane->menuForPoint(yUp(QPointF(event->pos()))) : nullptr;
    if (!menu) {
        event->ignore();
        return;
    }
    menu->exec(event->globalPos());
}

void TLTimeLineView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    QScrollArea* area = scrollArea();
    // Only a purely vertical turn is used for sideways scrolling. The rest is ignored and so
    // reaches the scroll area, which handles it in the usual way.
    if (showVerticalScroller_ || delta.y() == 0 || delta.x() != 0 || !area) {
        event->ignore();
        return;
    }
    QScrollBar* bar = area->horizontalScrollBar();
    const double lines = delta.y() / 120.0;
    // One wheel notch is 120: at value 200 with a single step of 20, turning up by a notch gives
    // 180, which moves the view left.
    bar->setValue(static_cast<int>(std::lround(bar->value() - bar->singleStep() * lines)));
    if (datasource_)
        ruler_.resizeView(*datasource_);
    event->accept();
}

// ---- painting -----------------------------------------------------------------------------------

void TLTimeLineView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0x22, 0x23, 0x27));
    if (!enabled_ || !datasource_)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    YUpPainter yUpPainter(painter, height());
    // Lane frames have y pointing up, so the dirty area must be flipped before it is compared with
    // them; otherwise the wrong lanes would be skipped.
    const QRectF dirty = YUpPainter::flipped(QRectF(event->rect()), height());
    for (TLTrackView* lane : allLanes()) {
        if (!lane->frame().intersects(dirty))
            continue;
        lane->paint(yUpPainter, dirty);
        lane->insertView().paint(yUpPainter);
    }
    // Painted after the lanes so that the play-head lies over the clips, with the ruler above
    // both.
    slider_.paint(yUpPainter, *datasource_);
    ruler_.paint(yUpPainter, *datasource_);
}

// ---- moving a lane's selection and drops ------------------------------------------------------

void TLTimeLineView::activeDragged(TLTrackView* lane)
{
    if (!lane || lane->selectedIndexSet().empty() || moveSourceLane_)
        return;
    auto* drag = new QDrag(this); // Qt deletes it when the drag is over
    // The drag takes ownership of the data, hence the release. Deleting it here as well would free
    // it twice.
    drag->setMimeData(lane->movePasteboard().release());
    const QImage picture = lane->dragImage();
    drag->setPixmap(QPixmap::fromImage(picture));
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    // Must be set before exec, which runs its own event loop: the drag events come back to this
    // view meanwhile, and laneDrag compares the lane with this one. It also stops a second move
    // from starting.
    moveSourceLane_ = lane;
    drag->exec(Qt::MoveAction);
    moveSourceLane_ = nullptr;
    lane->draggedImageEnded();
    // The drag takes over the mouse, so the usual release may not reach mouseReleaseEvent, and the
    // press is ended here.
    pressTarget_ = Target::None;
    update();
}

TLLaneDrag TLTimeLineView::laneDrag(const QDropEvent& event, const TLTrackView* lane) const
{
    TLLaneDrag drag;
    drag.pasteboard = event.mimeData();
    drag.point = yUp(event.position());
    // True only for a move that stays in the lane it came from. A drag from this view to another
    // of its lanes counts as foreign, and dropEvent then reports a copy.
    drag.fromThisLane = event.source() == this && lane && lane == moveSourceLane_;
    return drag;
}

void TLTimeLineView::leaveDragLane()
{
    if (dragLane_)
        dragLane_->draggingExited();
    dragLane_ = nullptr;
}

void TLTimeLineView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!enabled_ || !carriesLaneTypes(event->mimeData())) {
        event->ignore();
        return;
    }
    // Moves started in this view leave externalDragType_ as it is; only drags from elsewhere are
    // classified.
    if (event->source() != this && datasource_)
        externalDragType_ = timelineDraggingType(*datasource_, event->mimeData());
    // Qt sends move and drop events only after the enter was accepted. Whether a given lane takes
    // the data is decided later, in dragMoveEvent.
    event->acceptProposedAction();
    update();
}

void TLTimeLineView::dragMoveEvent(QDragMoveEvent* event)
{
    TLTrackView* lane = enabled_ ? laneAtPoint(yUp(event->position())) : nullptr;
    // The lane that was left hears of it before the next one gets its first update, so two lanes
    // do not act as the target at once. Leaving for a place without a lane works the same way.
    if (lane != dragLane_)
        leaveDragLane();
    dragLane_ = lane;
    if (!lane) {
        event->ignore();
        return;
    }
    const Qt::DropAction action = lane->draggingUpdated(laneDrag(*event, lane));
    if (action == Qt::IgnoreAction) {
        event->ignore();
    } else {
        event->setDropAction(action);
        event->accept();
    }
    update();
}

void TLTimeLineView::dragLeaveEvent(QDragLeaveEvent* event)
{
    (void)event;
    leaveDragLane();
    externalDragType_ = 0;
    update();
}

void TLTimeLineView::dropEvent(QDropEvent* event)
{
    TLTrackView* lane = enabled_ ? laneAtPoint(yUp(event->position())) : nullptr;
    // Cleared without draggingExited, since the drop ends through concludeDragOperation.
    dragLane_ = nullptr;
    externalDragType_ = 0;
    if (!lane) {
        event->ignore();
        return;
    }
    const TLLaneDrag drag = laneDrag(*event, lane);
    // The lane performs the drop only if its preparation succeeded, but it is told of the end in
    // both cases so that it can tidy up.
    const bool done = lane->prepareForDragOperation(drag) && lane->performDragOperation(drag);
    lane->concludeDragOperation();
    if (done) {
        event->setDropAction(drag.fromThisLane ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    update();
}
