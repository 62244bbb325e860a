/*
 * Stands between the timeline view and the slideshow. As the view's data source it works out lane
 * rectangles and reads clips, titles and effect objects from the slideshow's tracks; as its
 * delegate it hands edits to edits_ and passes seeks, selections and editor requests on to
 * delegate_. awakeFromNib() builds the widgets, and until it has run timelineView_ is null, which
 * the other methods allow for, as they do for a missing delegate_. Questions about music clips can
 * also start waveform requests, and waveforms_ gets musicViewShown() to check that a view still
 * shows the file.
 */
#include "TimelineViewController.h"

#include "KDProgressWinController.h"
#include "TimelineConfigure.h"
#include "TimelineMediaTyping.h"

#include <KDConstHeightView.h>
#include <KDSkin.h>
#include <Log.h>
#include <QEvent>
#include <QFileInfo>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QuartzManager.h>
#include <TLAudioTrackView.h>
#include <TLConfig.h>
#include <TLImageView.h>
#include <TLMusicView.h>
#include <TLQuartzView.h>
#include <TLTimeLineView.h>
#include <TLTitleTrackView.h>
#include <TLTitleView.h>
#include <TLVideoTrackView.h>
#include <VRCustomScroller.h>

namespace {

// The shared progress sheet.
class SharedProgress final : public TimelineProgress {
public:
    void start(const QString& message, const QString& title, bool indeterminate) override
    {
        sheet().startUpProgressWin(message, title, indeterminate);
    }
    void setValue(double percent) override { sheet().updateProgressWinValue(percent); }
    void setText(const QString& text) override { sheet().updateProgressWinMessage(text); }
    void setNeedCancel(bool show) override { sheet().updateProgressWinNeedCancel(show); }
    void end() override { sheet().closeProgressWin(); }
    bool canceled() const override { return sheet().bCanceled(); }

private:
    static KDProgressWinController& sheet() { return KDProgressWinController::shareProgressController(); }
};

// One object without state of its own serves all controllers; progress() falls back on it when the
// parts bring no progress.
SharedProgress& sharedProgress()
{
    static SharedProgress progress;
    return progress;
}

// Keeps a child over the whole of its parent, behind its siblings.
class FillParent final : public QObject {
public:
    // The child must already have a parent widget, which is used at once. The filter is a QObject
    // child of the widget it moves, so it is deleted with that widget and the caller need not keep
    // it.
    explicit FillParent(QWidget* child)
        : QObject(child)
        , child_(child)
    {
        child_->parentWidget()->installEventFilter(this);
        // The filter acts only on later resizes, so the present size has to be taken over here.
        child_->setGeometry(child_->parentWidget()->rect());
        // Siblings created later are stacked on top by Qt, so lowering the child once is enough to
        // keep it behind them.
        child_->lower();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // By the time Qt delivers a resize event the parent already has its new geometry, so
        // rect() can be read directly.
        if (watched == child_->parentWidget() && event->type() == QEvent::Resize)
            child_->setGeometry(child_->parentWidget()->rect());
        // The base class returns false, which lets the parent go on to handle its own event.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* child_;
};

// May be null, so callers test it. They keep the shared pointer in a local, which holds the
// catalogue alive for the length of their question.
std::shared_ptr<const QuartzManager> effectCatalogue()
{
    return QuartzManager::effectQuartzResourceManager();
}

} // namespace

// The arguments are moved into slideshow_ and parts_, so edits_ and waveforms_ read the members,
// not the parameters. This holds only while those two members are declared ahead of the ones built
// from them.
TimelineViewController::TimelineViewController(KDSlideshowPtr slideshow, Parts parts)
    : slideshow_(std::move(slideshow))
    , parts_(std::move(parts))
    , heights_(TimelineConfigure::loadTimelinePropertyList())
    , edits_(slideshow_, parts_.document)
    , waveforms_(
          [this](const TLMusicView* view, const QString& path) { return musicViewShown(view, path); }, parts_.sampler)
{
}

TimelineViewController::~TimelineViewController()
{
    MV_LOG_INFO("Destroy TimelineViewController...");
    // The view calls this controller through both roles. They are taken away before the widgets
    // go, so that nothing done during their destruction can call into a controller that is half
    // gone.
    if (timelineView_) {
        timelineView_->setDelegate(nullptr);
        timelineView_->setDatasource(nullptr);
    }
    // These point into the widget tree that view_ owns. Clearing them first means that a method
    // reached during reset() finds no view instead of one being deleted.
    timelineView_ = nullptr;
    timelineContainer_ = nullptr;
    view_.reset();
}

void TimelineViewController::awakeFromNib()
{
    // Building happens once; a further call keeps the existing widgets and the pointers into them.
    if (view_)
        return;
    view_ = std::make_unique<QWidget>();
    view_->setObjectName(QStringLiteral("TimelineViewController"));
    backgroundView_ = new KDConstHeightView(view_.get());
    backgroundView_->setImage(KDSkin::imageNamed(QStringLiteral("TL_Timeline_Background.png")));
    // Not a leak: the filter makes itself a child of backgroundView_.
    new FillParent(backgroundView_);
    auto* layout = new QVBoxLayout(view_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    timelineContainer_ = new QScrollArea(view_.get());
    timelineContainer_->setFrameShape(QFrame::NoFrame);
    timelineContainer_->viewport()->setAutoFillBackground(false);
    timelineContainer_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The timeline view keeps the size given to it by resize() below; with resizing on, the scroll
    // area would fit it to the viewport and there would be little to scroll.
    timelineContainer_->setWidgetResizable(false);
    layout->addWidget(timelineContainer_);
    // Made without a parent because the scroll area takes ownership when the bars are set.
    horzScroller_ = new VRCustomScroller;
    vertScroller_ = new VRCustomScroller;
    horzScroller_->setOrientation(Qt::Horizontal);
    vertScroller_->setOrientation(Qt::Vertical);
    timelineContainer_->setHorizontalScrollBar(horzScroller_);
    timelineContainer_->setVerticalScrollBar(vertScroller_);
    dressScrollers();

    timelineView_ = new TLTimeLineView;
    // The factory picks the view class for a lane. It has to be in place before loadView(), as do
    // the data source and the delegate set after it.
    timelineView_->setLaneFactory([](TLLaneKind kind) -> std::unique_ptr<TLTrackView> {
        switch (kind) {
        case TLLaneKind::Video:
            return std::make_unique<TLVideoTrackView>();
        case TLLaneKind::Audio:
            return std::make_unique<TLAudioTrackView>();
        case TLLaneKind::Title:
            return std::make_unique<TLTitleTrackView>();
        }
        // Reached only by a kind outside the cases above; a plain lane is made so that the view
        // still gets an object.
        return std::make_unique<TLTrackView>(kind);
    });
    timelineView_->setDatasource(this);
    timelineView_->setDelegate(this);
    timelineContainer_->setWidget(timelineView_);
    // The viewport may have no usable width before the first layout pass, hence the minimum of 1.
    // The height depends on track counts and lane heights, not on the visible rectangle, so it can
    // be asked for already; its fraction is cut off, 180.5 giving 180.
    timelineView_->resize(
        std::max(1, timelineContainer_->viewport()->width()), std::max(1, static_cast<int>(timelineFrameHeight())));
    // Comes last, when the view has its factory, its data source, its delegate and a size.
    timelineView_->loadView();
}

TimelineScrollerDressing TimelineScrollerDressing::from(
    QSize horizontalSlot, QSize horizontalKnob, QSize verticalSlot, QSize verticalKnob)
{
    TimelineScrollerDressing dressing;
    // The horizontal knob alone decides this for both scrollers: a height of 9 is still small, 10
    // is not. A null picture has height 0 and so counts as small.
    dressing.small = horizontalKnob.height() <= 9;
    // Centres the knob across its slot. A slot 16 high with a knob 11 high gives 2.5; dividing by
    // 2.0 keeps the half that integer division would drop.
    dressing.yDetal = (horizontalSlot.height() - horizontalKnob.height()) / 2.0;
    dressing.xDetal = (verticalSlot.width() - verticalKnob.width()) / 2.0;
    return dressing;
}

void TimelineViewController::dressScrollers()
{
    const QImage horizontalSlot = KDSkin::imageNamed(QStringLiteral("TL_Scroller_Background.png"));
    const QImage horizontalKnob = KDSkin::imageNamed(QStringLiteral("TL_Scroller_Foreground.png"));
    const QImage verticalSlot = KDSkin::imageNamed(QStringLiteral("TL_Scroller_Background2.png"));
    const QImage verticalKnob = KDSkin::imageNamed(QStringLiteral("TL_Scroller_Foreground2.png"));
    horzScroller_->setBgHorKnobImage(horizontalSlot);
    horzScroller_->setFgHorKnobImage(horizontalKnob);
    vertScroller_->setBgVerKnobImage(verticalSlot);
    vertScroller_->setFgVerKnobImage(verticalKnob);
    const auto dressing = TimelineScrollerDressing::from(
        horizontalSlot.size(), horizontalKnob.size(), verticalSlot.size(), verticalKnob.size());
    // Each scroller takes the offset across its own direction of travel: the horizontal one
    // vertically, the vertical one sideways. Both get the same thickness.
    horzScroller_->setYDetal(dressing.yDetal);
    vertScroller_->setXDetal(dressing.xDetal);
    horzScroller_->setFixedHeight(dressing.thickness());
    vertScroller_->setFixedWidth(dressing.thickness());
}

// ---- layout ------------------------------------------------------------------------------------

TimelineLaneLayout TimelineViewController::layout()
{
    // Put together anew for each question, so a track added or a scroll made since the last one is
    // taken into account without any notice.
    TimelineLaneLayout layout;
    layout.heights = heights_;
    layout.titleTrackCount = slideshow_->countOfSubtitleTrack();
    // One sound track holds the movies' own sound and has no lane here: 3 sound tracks make 2
    // lanes.
    layout.soundLaneCount = slideshow_->countOfSoundTrack() - 1;
    // Before the view exists the rectangle is empty. Lanes then have no width, but their y
    // positions and the total height are already right.
    layout.visible = timelineView_ ? timelineView_->visibleRect() : QRectF();
    return layout;
}

float TimelineViewController::timelineFrameHeight()
{
    return layout().totalHeight();
}

std::optional<int64_t> TimelineViewController::timelineCountOfAudioTrack()
{
    // Has to agree with soundLaneCount in layout(); a different count here would make the view ask
    // for lanes that have no place in the stack.
    return slideshow_->countOfSoundTrack() - 1;
}

std::optional<int64_t> TimelineViewController::timelineCountOfTitleTrack()
{
    return slideshow_->countOfSubtitleTrack();
}

std::optional<QRectF> TimelineViewController::timelineFrameForRulerView()
{
    // The ruler's y follows the visible rectangle, so this answer changes as the timeline scrolls
    // vertically and must not be kept by the caller.
    return layout().ruler();
}

std::optional<QRectF> TimelineViewController::timelineFrameForAudioTrackViewAtIndex(int64_t trackIndex)
{
    return layout().soundLane(trackIndex);
}

QRectF TimelineViewController::timelineFrameForVideoTrackView()
{
    return layout().videoLane();
}

QRectF TimelineViewController::timelineFrameForTitleTrackViewAtIndex(int64_t trackIndex)
{
    return layout().titleLane(trackIndex);
}

QRectF TimelineViewController::timelineFrameForEffectTrackView()
{
    return layout().effectLane();
}

double TimelineViewController::timelineDuration()
{
    return slideshow_->duration();
}

int64_t TimelineViewController::timelineImageCount()
{
    return slideshow_->videoTrack()->imageCellCount();
}

// ---- skin pictures -----------------------------------------------------------------------------

QImage TimelineViewController::timelineNormalMediaBackground()
{
    return KDSkin::imageNamed(QStringLiteral("TL_Media_Background_Normal.png"));
}

QImage TimelineViewController::timelineSelectedMediaBackground()
{
    return KDSkin::imageNamed(QStringLiteral("TL_Media_Background_Selected.png"));
}

QImage TimelineViewController::timelineNormalImageBackground()
{
    return KDSkin::imageNamed(QStringLiteral("TL_Image_Background.png"));
}

QImage TimelineViewController::timelineSelectedImageBackground()
{
    return KDSkin::imageNamed(QStringLiteral("TL_Image_Background_Selected.png"));
}

// ---- effect objects ----------------------------------------------------------------------------

TLTimeRange TimelineViewController::timelineQuartzObjectTrackStart(int64_t atIndex)
{
    // An index without an object is answered with a default range. The questions below do likewise
    // with an empty name, an empty list or a count of 0, so the view may ask without checking the
    // index first.
    const KDQuartzObjectPtr object = slideshow_->videoTrack()->quartzObjectAtIndex(atIndex);
    return object ? TLTimeRange { object->trackStart(), object->duration() } : TLTimeRange {};
}

QString TimelineViewController::timelineQuartzNameAtVideoTrackIndex(int64_t index)
{
    const KDQuartzObjectPtr object = slideshow_->videoTrack()->quartzObjectAtIndex(index);
    return object ? object->quartzName() : QString();
}

int64_t TimelineViewController::timelineNeedImageCountForQuartz(const QString& quartzName)
{
    // Looks the count up by effect name in the catalogue and needs no object on the track;
    // timelineNeedImageCountOfQuartzAtIndex() asks a placed object instead.
    const auto catalogue = effectCatalogue();
    return catalogue ? catalogue->imageCountByName(quartzName) : 0;
}

QString TimelineViewController::timelineImagePathFromQuartzName(const QString& quartzName)
{
    const auto catalogue = effectCatalogue();
    return catalogue ? catalogue->quartzThumbnailPathByName(quartzName) : QString();
}

QStringList TimelineViewController::timelineImagesOfQuartzAtIndex(int64_t atIndex)
{
    const KDQuartzObjectPtr object = slideshow_->videoTrack()->quartzObjectAtIndex(atIndex);
    return object ? object->imagePaths() : QStringList();
}

int64_t TimelineViewController::timelineNeedImageCountOfQuartzAtIndex(int64_t atIndex)
{
    const KDQuartzObjectPtr object = slideshow_->videoTrack()->quartzObjectAtIndex(atIndex);
    return object ? object->needImageCount() : 0;
}

int64_t TimelineViewController::timelineActualImageCountOfQuartzAtIndex(int64_t atIndex)
{
    const KDQuartzObjectPtr object = slideshow_->videoTrack()->quartzObjectAtIndex(atIndex);
    return object ? object->imageCount() : 0;
}

bool TimelineViewController::timelineHasSameImageWithPrevQuartzObjectAtIndex(int64_t atIndex)
{
    return slideshow_->videoTrack()->hasSameImageWithPrevQuartzObjectAtIndex(atIndex);
}

bool TimelineViewController::timelineHasSameImageWithNextQuartzObjectAtIndex(int64_t atIndex)
{
    return slideshow_->videoTrack()->hasSameImageWithNextQuartzObjectAtIndex(atIndex);
}

bool TimelineViewController::timelineHasSameImageWithPrevTwoQuartzObjectAtIndex(int64_t atIndex)
{
    return slideshow_->videoTrack()->hasSameImageWithPrevTwoQuartzObjectAtIndex(atIndex);
}

bool TimelineViewController::timelineHasSameImageWithNextTwoQuartzObjectAtIndex(int64_t atIndex)
{
    return slideshow_->videoTrack()->hasSameImageWithNextTwoQuartzObjectAtIndex(atIndex);
}

bool TimelineViewController::timelineIsVideoAtIndex(int64_t atIndex)
{
    const KDQuartzObjectPtr object = slideshow_->videoTrack()->quartzObjectAtIndex(atIndex);
    return object && object->isVideo();
}

// A movie clip shares its thumbnail cell with the transition beside it: a cell of another object
// stands for the movie when the neighbour on that side really is a movie clip showing that very
// cell (its name alone proves nothing).
bool TimelineViewController::timelineIsVideoAtIndex(int64_t index, int64_t offset, int64_t* actualIndex)
{
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    const KDQuartzObjectPtr object = video->quartzObjectAtIndex(index);
    if (!object)
        return false;
    // When the object is itself a movie clip the offset plays no part, so any value, mv::kNotFound
    // included, gives true.
    if (object->isVideo()) {
        // Written only together with a true answer, here and at the end; after false the caller's
        // variable still holds what it held before.
        if (actualIndex)
            *actualIndex = index;
        return true;
    }
    // No cell is named, so there is nothing a neighbour could share.
    if (offset == mv::kNotFound)
        return false;
    // The name test is a quick way out for ordinary pictures; only marked cells go on to the
    // neighbour check.
    const KDImagePtr cell = object->imageAtIndex(offset);
    if (!cell || !QFileInfo(cell->path()).completeBaseName().endsWith(QStringLiteral("_movie_flag_")))
        return false;
    // The first cell belongs with the object before, any other cell with the object after. For a
    // transition at index 4, offset 0 looks at index 3 and offset 1 at index 5.
    const int64_t neighbour = offset != 0 ? index + 1 : index - 1;
    const KDQuartzObjectPtr movie = video->quartzObjectAtIndex(neighbour);
    // Compares the pointers, not the paths: both objects must hold the same picture object. Two
    // separate cells made from one file do not match.
    if (!movie || !movie->isVideo() || movie->firstImage() != cell)
        return false;
    if (actualIndex)
        *actualIndex = neighbour;
    return true;
}

bool TimelineViewController::timelineIsImageFile(const QString& path)
{
    return TimelineMediaTyping::isImageFile(path);
}

bool TimelineViewController::timelineIsVideoFile(const QString& path)
{
    return TimelineMediaTyping::isVideoFile(path);
}

bool TimelineViewController::timelineSupportFile(const QString& path)
{
    return TimelineMediaTyping::supportFile(path);
}

// The storyboard grid's own questions: this controller shows the lanes, not the grid.
bool TimelineViewController::timelineHasTransitionAtImageIndex(int64_t imageIndex)
{
    (void)imageIndex;
    return false;
}

bool TimelineViewController::timelineHasMotionAtQuartzIndex(int64_t quartzIndex)
{
    (void)quartzIndex;
    return false;
}

int64_t TimelineViewController::timelineVideoTrackHitTestAtTime(double time)
{
    (void)time;
    return mv::kNotFound;
}

// ---- sound clips and titles --------------------------------------------------------------------

TLTimeRange TimelineViewController::timelineAudioTrackStart(int64_t atIndex, int64_t trackIndex)
{
    // The track is checked before the clip, since either index may point at nothing; the sound and
    // title questions below follow the same pattern.
    const auto track = slideshow_->audioTrackAtIndex(trackIndex);
    const KDAudioPtr clip = track ? track->audioAtIndex(atIndex) : nullptr;
    return clip ? TLTimeRange { clip->trackStart(), clip->duration() } : TLTimeRange {};
}

std::optional<TLMusicInfo> TimelineViewController::timelineGetMusicInfoFromIndex(
    int64_t index, int64_t trackIndex, TLMediaView* forView)
{
    const auto track = slideshow_->audioTrackAtIndex(trackIndex);
    const KDAudioPtr clip = track ? track->audioAtIndex(index) : nullptr;
    if (!clip)
        return std::nullopt;
    TLMusicInfo info { clip->trackStart(), clip->soundStart(), clip->soundStop(), clip->duration(), clip->file() };
    // Asking for a clip's data is also what requests its waveform, but only when waveforms are
    // drawn in the foreground and the asking view is a music view. The cast gives null for a null
    // or different view, and the data is then returned without a request.
    if (TLConfig::showAudioWaveasForground())
        if (auto* musicView = dynamic_cast<TLMusicView*>(forView))
            waveforms_.request(musicView, info.filePath);
    return info;
}

TLZone TimelineViewController::timelineAudioScaleLeftZone(int64_t index, int64_t trackIndex)
{
    const auto track = slideshow_->audioTrackAtIndex(trackIndex);
    const KDAudioPtr clip = track ? track->audioAtIndex(index) : nullptr;
    if (!clip)
        return {};
    const double start = clip->trackStart();
    // How far the clip's left edge may be dragged: back to where the sound's own beginning would
    // lie, and forward to 1 second before the clip's end. A clip at 10 that starts 4 seconds into
    // its sound and lasts 20 gives 6 to 29.
    return { start - clip->soundStart(), start + clip->duration() - 1.0 };
}

TLZone TimelineViewController::timelineAudioScaleRightZone(int64_t index, int64_t trackIndex)
{
    const auto track = slideshow_->audioTrackAtIndex(trackIndex);
    const KDAudioPtr clip = track ? track->audioAtIndex(index) : nullptr;
    if (!clip)
        return {};
    const double start = clip->trackStart();
    // How far the right edge may be dragged: at least 1 second after the start, at most to the end
    // of the sound. A clip at 10, starting 4 seconds into a sound of 60, gives 11 to 66. The
    // present duration does not matter, so a trimmed clip can be drawn out again.
    return { start + 1.0, start + clip->actualDuration() - clip->soundStart() };
}

std::optional<TLTimeRange> TimelineViewController::timelineTitleTrackStart(int64_t atIndex, int64_t trackIndex)
{
    const auto track = slideshow_->titleTrackAtIndex(trackIndex);
    const KDTitlePtr title = track ? track->titleAtIndex(atIndex) : nullptr;
    // Unlike the sound question above, a missing title gives no value at all rather than a default
    // range, so the caller can tell the two apart.
    if (!title)
        return std::nullopt;
    return TLTimeRange { title->trackStart(), title->duration() };
}

std::optional<TLTitleInfo> TimelineViewController::timelineGetTitleInfoFromIndex(int64_t index, int64_t trackIndex)
{
    const auto track = slideshow_->titleTrackAtIndex(trackIndex);
    const KDTitlePtr title = track ? track->titleAtIndex(index) : nullptr;
    if (!title)
        return std::nullopt;
    return TLTitleInfo { title->trackStart(), title->duration(), title->quartzName() };
}

QStringList TimelineViewController::timelineGetTitleArrayAtTrackIndex(int64_t index, int64_t trackIndex)
{
    const auto track = slideshow_->titleTrackAtIndex(trackIndex);
    const KDTitlePtr title = track ? track->titleAtIndex(index) : nullptr;
    return title ? title->textArray() : QStringList();
}

TLZone TimelineViewController::timelineTitleTrackStartMin(int64_t atIndex, int64_t trackIndex)
{
    // A negative index is a valid question, standing for the place before the first title, and
    // gets the first second of the track.
    if (atIndex < 0)
        return { 0.0, 1.0 };
    const auto track = slideshow_->titleTrackAtIndex(trackIndex);
    const KDTitlePtr title = track ? track->titleAtIndex(atIndex) : nullptr;
    if (!title)
        return {};
    const double start = title->trackStart();
    // Keeps 1 second clear at both ends of the title: one at 5 that lasts 8 gives 6 to 12.
    return { start + 1.0, start + title->duration() - 1.0 };
}

double TimelineViewController::timelinePreTitleTrackStartMin(int64_t atIndex, int64_t trackIndex)
{
    // With no title before, the earliest start is the beginning of the track.
    if (atIndex < 0)
        return 0.0;
    const auto track = slideshow_->titleTrackAtIndex(trackIndex);
    const KDTitlePtr title = track ? track->titleAtIndex(atIndex) : nullptr;
    // The end of the title at this index, which is where the next may begin: a title at 5 that
    // lasts 8 gives 13.
    return title ? title->trackStart() + title->duration() : 0.0;
}

// ---- state and drags ---------------------------------------------------------------------------

bool TimelineViewController::timelineIsRunning()
{
    return delegate_ && delegate_->timelineIsRunning();
}

bool TimelineViewController::timelineProgressCanceled()
{
    return progress().canceled();
}

TLDragDescription TimelineViewController::timelineDraggingMediaFilesInPasteboard(const QMimeData* pasteboard)
{
    return TLDescribePasteboard(pasteboard, &TimelineMediaTyping::checkMediaFileTypeByPath);
}

// ---- views made --------------------------------------------------------------------------------

void TimelineViewController::timelineVideoTrackViewDidCreated(TLTrackView* lane)
{
    // The lane receives a bare pointer and no share in the track's ownership, which stays with the
    // slideshow. The same goes for the lanes and clip views below.
    if (lane)
        lane->setObservered(slideshow_->videoTrack().get());
}

void TimelineViewController::timelineAudioTrackViewDidCreated(TLTrackView* lane, int64_t atIndex)
{
    // The condition after the semicolon tests both: the lane may be null, and the index may have
    // no track. In either case nothing is observed.
    if (const auto track = slideshow_->audioTrackAtIndex(atIndex); lane && track)
        lane->setObservered(track.get());
}

void TimelineViewController::timelineTitleTrackViewDidCreated(TLTrackView* lane, int64_t atIndex)
{
    if (const auto track = slideshow_->titleTrackAtIndex(atIndex); lane && track)
        lane->setObservered(track.get());
}

void TimelineViewController::timelineQuartzViewDidCreated(TLMediaView* view, int64_t atIndex)
{
    if (const auto object = slideshow_->videoTrack()->quartzObjectAtIndex(atIndex); view && object)
        view->setObservedObj(object.get());
}

void TimelineViewController::timelineImageViewDidCreated(TLMediaView* view, int64_t atIndex, int64_t offset)
{
    const auto object = slideshow_->videoTrack()->quartzObjectAtIndex(atIndex);
    // Two steps, since a cell has no index of its own on the track: atIndex finds the effect
    // object and offset the cell inside it.
    if (const auto cell = object ? object->imageAtIndex(offset) : nullptr; view && cell)
        view->setObservedObj(cell.get());
}

// The track index comes first here and in the title version, while the data questions take the
// clip index first. Both are int64_t, so the compiler does not notice if they are swapped.
void TimelineViewController::timelineAudioViewDidCreated(TLMediaView* view, int64_t atTrackIndex, int64_t mediaIndex)
{
    const auto track = slideshow_->audioTrackAtIndex(atTrackIndex);
    if (const auto clip = track ? track->audioAtIndex(mediaIndex) : nullptr; view && clip)
        view->setObservedObj(clip.get());
}

void TimelineViewController::timelineTitleViewDidCreated(TLMediaView* view, int64_t atTrackIndex, int64_t mediaIndex)
{
    const auto track = slideshow_->titleTrackAtIndex(atTrackIndex);
    if (const auto title = track ? track->titleAtIndex(mediaIndex) : nullptr; view && title)
        view->setObservedObj(title.get());
}

void TimelineViewController::timelineViewDidChanged()
{
    if (delegate_)
        delegate_->timelineViewDidChanged();
}

// ---- seeks, selection, range and editors -------------------------------------------------------

void TimelineViewController::timelineGotoTime(double time)
{
    if (delegate_)
        delegate_->timelineSliderMovetoTime(time);
}

void TimelineViewController::timelineScrollToBeginIndex(int64_t beginIndex, int64_t endIndex)
{
    if (delegate_)
        delegate_->timelineScrollToBeginIndex(beginIndex, endIndex);
}

void TimelineViewController::_clearPreloadData()
{
    // The pair of mv::kNotFound stands for no range at all. It travels the same way as a real
    // scroll range, so the delegate must accept both.
    timelineScrollToBeginIndex(mv::kNotFound, mv::kNotFound);
}

void TimelineViewController::timelineUpdatePlayerView()
{
    // With no objects there is no moment to show, so the delegate is told that the track is empty
    // instead of being sent a seek.
    if (slideshow_->videoTrack()->trackIsEmpty()) {
        if (delegate_)
            delegate_->timelineVideoTrackDidCleared();
        return;
    }
    // Seeks to the time the timeline already shows, which makes the player draw that moment from
    // the changed slideshow; without a view it is the start.
    timelineGotoTime(timelineView_ ? timelineView_->currentTime() : 0.0);
}

void TimelineViewController::timelineMediaViewSelected(
    TLMediaView* view, int64_t atTrackIndex, int64_t index, int64_t offset)
{
    // The track is found from the class of the view. Pictures and effect objects share the one
    // video track, so atTrackIndex counts only for sounds and titles. It stays null for a null
    // view or another class, and the delegate is called all the same.
    KDTrack* track = nullptr;
    if (dynamic_cast<TLImageView*>(view) || dynamic_cast<TLQuartzView*>(view))
        track = slideshow_->videoTrack().get();
    else if (dynamic_cast<TLMusicView*>(view))
        track = slideshow_->audioTrackAtIndex(atTrackIndex).get();
    else if (dynamic_cast<TLTitleView*>(view))
        track = slideshow_->titleTrackAtIndex(atTrackIndex).get();
    if (delegate_)
        delegate_->timelineMouseDownAtTrack(track, index, offset);
}

void TimelineViewController::timelineEditMovieAtIndex(int64_t index)
{
    if (delegate_)
        delegate_->timelineEditMovieAtIndex(index);
}

void TimelineViewController::timelineEditImageAtIndex(int64_t index, int64_t offset)
{
    if (delegate_)
        delegate_->timelinePopupMenuClickAtImageIndex(index, offset);
}

void TimelineViewController::timelineKenBurnsSettingAtIndex(int64_t index)
{
    if (delegate_)
        delegate_->timelinePopupMenuClickAtQuartzIndex(index);
}

void TimelineViewController::timelineEditMusicAtIndex(int64_t index, int64_t trackIndex)
{
    if (delegate_)
        delegate_->timelineEditMusicAtIndex(index, trackIndex);
}

void TimelineViewController::timelineEditSubtitleAtIndex(int64_t index, int64_t trackIndex)
{
    if (delegate_)
        delegate_->timelineEditSubtitleAtIndex(index, trackIndex);
}

QString TimelineViewController::durationText(double seconds)
{
    // Up to 15 significant digits without trailing zeros: 2.5 gives "2.5" and 3.0 gives "3".
    return QString::number(seconds, 'g', 15);
}

// Callers pass exactly one of `video` and `title` and leave the other null; `index` counts within
// the one that is passed.
void TimelineViewController::openDurationPanel(
    const KDVideoTrackPtr& video, const std::shared_ptr<KDTitleTrack>& title, int64_t index, double duration)
{
    // The panel is made at its first use and then kept for later ones.
    if (!settingController_ && parts_.makeDurationPanel)
        settingController_ = parts_.makeDurationPanel();
    // Leaves before the undo steps are touched: if no panel opens, no duration can change and the
    // steps still hold.
    if (!settingController_)
        return;
    // The panel writes durations without a step of its own: steps naming effect objects by index
    // would no longer hold.
    if (video)
        edits_.videoTrackChangedWithoutUndo();
    settingController_->showDuration(video, title, index, durationText(duration), duration);
}

void TimelineViewController::timelineSettingDurationForQuartzViewAtIndex(int64_t index)
{
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    // The present duration is read from the object, so an index without one opens no panel.
    if (const auto object = video->quartzObjectAtIndex(index))
        openDurationPanel(video, nullptr, index, object->duration());
}

void TimelineViewController::timelineSettingDurationForTitleViewAtIndex(int64_t index, int64_t trackIndex)
{
    const auto track = slideshow_->titleTrackAtIndex(trackIndex);
    if (const auto title = track ? track->titleAtIndex(index) : nullptr)
        openDurationPanel(nullptr, track, index, title->duration());
}

void TimelineViewController::timelineGotoImageAtIndex(int64_t imageIndex)
{
    (void)imageIndex;
}

void TimelineViewController::timelineAsyncGotoTime(double time)
{
    (void)time;
}

// ---- edits -------------------------------------------------------------------------------------

void TimelineViewController::timelineDeleteSelectedMediasAtTrackView(TLTrackView* lane)
{
    if (!lane)
        return;
    // Whatever is neither a video nor a sound lane is handled as a title lane, so a new lane kind
    // would need its own branch here.
    const auto kind = lane->kind() == TLLaneKind::Video ? TimelineEdits::Lane::Video
        : lane->kind() == TLLaneKind::Audio             ? TimelineEdits::Lane::Audio
                                                        : TimelineEdits::Lane::Title;
    edits_.deleteSelectedMedias(kind, lane->trackIndex());
    // Reports an empty selection through the call used for real ones, because the delegate may
    // still hold a position whose clip has just been deleted.
    if (delegate_)
        delegate_->timelineMouseDownAtTrack(nullptr, mv::kNotFound, mv::kNotFound);
}

void TimelineViewController::timelineRemoveImageAtIndex(int64_t index, int64_t offset)
{
    edits_.removeImage(index, offset);
}

void TimelineViewController::timelineSpinOffQuartzObjectAtIndex(int64_t index)
{
    edits_.spinOffQuartzObject(index);
    // The time does not change, but the object under it may have; seeking there again has the
    // player show the new state.
    timelineGotoTime(timelineView_ ? timelineView_->currentTime() : 0.0);
}

void TimelineViewController::timelineMoveImages(const KDMoveSelection& selection, int64_t& toIndex, int64_t& toOffset)
{
    // The range held by the delegate is given in indexes, and the move shifts those. It is dropped
    // first, while the old order still stands.
    _clearPreloadData();
    // The target goes by reference through to the edit, so any correction made to it there reaches
    // the caller.
    edits_.moveImages(selection, toIndex, toOffset);
    // Comes after the edit, so the view reads the new order.
    if (timelineView_)
        timelineView_->updateTimelineData();
}

void TimelineViewController::timelineWillModifyQuartzViewFrameAtIndex(int64_t index)
{
    edits_.willModifyQuartzFrames(index);
}

void TimelineViewController::timelineSetQuartzObject(int64_t index, double duration)
{
    edits_.setQuartzDuration(index, duration);
}

void TimelineViewController::timelineInsertMotion(
    const QString& quartzName, int64_t betweenIndex, int64_t offset, int64_t andIndex, int64_t andOffset)
{
    edits_.insertMotion(quartzName, betweenIndex, offset, andIndex, andOffset);
}

void TimelineViewController::timelineInsertTransition(
    const QString& quartzName, int64_t betweenIndex, int64_t offset, int64_t andIndex, int64_t andOffset)
{
    edits_.insertTransition(quartzName, betweenIndex, offset, andIndex, andOffset);
}

void TimelineViewController::timelineReplaceQuartzAtIndex(int64_t index, const QString& withQuartz)
{
    edits_.replaceQuartz(index, withQuartz);
}

void TimelineViewController::timelineMergeQuartzFromIndex(
    int64_t index, int64_t offset, int64_t toIndex, int64_t toOffset, const QString& withThemes)
{
    edits_.mergeQuartz(index, offset, toIndex, toOffset, withThemes);
    // Merging can change how many objects the track has, so the view has to read its data again
    // once the edit is done.
    if (timelineView_)
        timelineView_->updateTimelineData();
}

void TimelineViewController::timelineApplyAllQuartzWithTransition(const QString& quartzName)
{
    edits_.applyAllQuartzWithTransition(quartzName);
}

void TimelineViewController::timelineDragQuarztObject(int64_t fromIndex, int64_t toIndex)
{
    edits_.dragQuartzObject(fromIndex, toIndex);
}

void TimelineViewController::timelineApplyKenburns(const QString& quartzName, int64_t atIndex)
{
    edits_.applyKenburns(quartzName, atIndex);
}

void TimelineViewController::timelineApplyDurationToAllTransition(double seconds)
{
    edits_.applyDurationToAllTransition(seconds);
}

void TimelineViewController::timelineApplyDurationToAllMotion(double seconds)
{
    edits_.applyDurationToAllMotion(seconds);
}

void TimelineViewController::timelineRemoveAudioAtIndex(int64_t index, int64_t trackIndex)
{
    edits_.removeAudio(index, trackIndex);
    // The track is looked up after the removal, so the delegate is handed its present state, and
    // nothing is reported for an index without a track.
    if (delegate_)
        if (const auto track = slideshow_->audioTrackAtIndex(trackIndex))
            delegate_->timelineMusicTrackDidChanged(track.get());
}

void TimelineViewController::timelineWillModifyAudios(const mv::IndexSet& indexes, int64_t atTrackIndex)
{
    (void)indexes; // the whole track is kept: a trim may push the clips after these
    edits_.willModifyAudios(atTrackIndex);
}

void TimelineViewController::timelineMoveAudios(const mv::IndexSet& indexes, double toTrackStart, int64_t trackIndex)
{
    edits_.moveAudios(indexes, toTrackStart, trackIndex);
}

// Only passes the new start on; the undo state for a drag is the business of
// timelineWillModifyAudios(), which takes the track as a whole.
void TimelineViewController::timelineUpdateAudioTrackStart(int64_t index, int64_t trackIndex, double trackStart)
{
    edits_.updateAudioTrackStart(index, trackIndex, trackStart);
}

void TimelineViewController::timelineUpdateAudioMediaStart(int64_t index, int64_t trackIndex, double mediaStart)
{
    edits_.updateAudioMediaStart(index, trackIndex, mediaStart);
}

void TimelineViewController::timelineUpdateAudioMediaStop(int64_t index, int64_t trackIndex, double mediaStop)
{
    edits_.updateAudioMediaStop(index, trackIndex, mediaStop);
}

void TimelineViewController::timelineRemoveTitleAtIndex(int64_t index, int64_t trackIndex)
{
    edits_.removeTitle(index, trackIndex);
}

void TimelineViewController::timelineWillModifySubtitles(const mv::IndexSet& indexes, int64_t atTrackIndex)
{
    (void)indexes; // the whole track is kept: a trim may push the titles after these
    edits_.willModifySubtitles(atTrackIndex);
}

void TimelineViewController::timelineMoveTitles(const mv::IndexSet& indexes, double toTrackStart, int64_t trackIndex)
{
    edits_.moveTitles(indexes, toTrackStart, trackIndex);
}

// The new value stands before the track index, the reverse of the sound versions above. Since
// int64_t and double convert into each other silently, a swapped call still compiles.
void TimelineViewController::timelineUpdateSubTitleTrackStart(int64_t index, double trackStart, int64_t trackIndex)
{
    edits_.updateSubTitleTrackStart(index, trackStart, trackIndex);
}

void TimelineViewController::timelineUpdateSubTitleDuration(int64_t index, double duration, int64_t trackIndex)
{
    edits_.updateSubTitleDuration(index, duration, trackIndex);
}

void TimelineViewController::timelineUpdateSubTitleTrackStartDuration(
    int64_t index, double trackStart, double duration, int64_t trackIndex)
{
    // Start and duration go over in a single edit, so the title is not seen with the new start and
    // the old length in between.
    edits_.updateSubTitle(index, trackStart, duration, trackIndex);
}

// ---- progress of a drop ------------------------------------------------------------------------

TimelineProgress& TimelineViewController::progress()
{
    // A progress supplied with the parts goes before the shared sheet. Start, updates, the cancel
    // question and the end all come through here, so one drop reports to one place throughout.
    return parts_.progress ? *parts_.progress : static_cast<TimelineProgress&>(sharedProgress());
}

void TimelineViewController::timelineStartProgress(const QString& message, const QString& winTitle, bool indeterminate)
{
    progress().start(message, winTitle, indeterminate);
}

void TimelineViewController::timelineSetProgressValue(double percent)
{
    progress().setValue(percent);
}

void TimelineViewController::timelineSetProgressText(const QString& text)
{
    progress().setText(text);
}

void TimelineViewController::timelineNeedCancel(bool show)
{
    progress().setNeedCancel(show);
}

void TimelineViewController::timelineEndProgress()
{
    progress().end();
}

// ---- waveforms ---------------------------------------------------------------------------------

bool TimelineViewController::musicViewShown(const TLMusicView* view, const QString& path) const
{
    // Before awakeFromNib() and during destruction there are no clip views, so no waveform has a
    // place to go.
    if (!timelineView_)
        return false;
    // The pointer is only compared until a lane is found to hold it, and is followed after that. A
    // view deleted since its request is thus never read. The path is compared as well, because a
    // living view may meanwhile show another file, whose picture must not be replaced by the old
    // waveform.
    for (TLTrackView* lane : timelineView_->audioTrackGroup())
        for (int64_t i = 0; i < lane->clipCount(); ++i)
            if (lane->clipViewAtIndex(i) == view)
                return view->musicPath() == path;
    // No sound lane holds the view any longer, so the caller must not use the pointer.
    return false;
}
