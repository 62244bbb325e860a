#pragma once
// The timeline controller: the data source and delegate of the timeline's root view. It answers
// every question of the timeline from the slideshow (counts, lane frames, times, names, photos,
// waveforms), turns the timeline's edits into model edits with undo steps (TimelineEdits), and
// passes selection, seeks, the visible range and editor requests on to its own delegate, the
// edit tool bar. Its view is the scroll area holding the root view; the lanes it installs are
// the real video, sound and title lanes.
//
// Questions about an object, clip or title that does not exist answer the neutral value. Most
// calls arrive on the main thread; the start-and-duration questions and the change reports may
// come from the thread that changed the model, and are answered there.

#include "TimelineEdits.h"
#include "TimelineLaneLayout.h"
#include "TimelineViewControllerDelegate.h"
#include "TimelineWaveforms.h"

#include <KDSlideshow.h>
#include <QString>
#include <TimelineDataSource.h>
#include <TimelineDelegate.h>
#include <functional>
#include <memory>

class QScrollArea;
class QWidget;
class TLTimeLineView;
class KDConstHeightView;
class VRCustomScroller;

// How the skinned scrollers are dressed from their slot and knob images: the small size when the
// horizontal knob is at most 9 points high, and each knob centred across its slot.
struct TimelineScrollerDressing {
    static constexpr int kSmallThickness = 11;
    static constexpr int kRegularThickness = 15;

    bool small = false;
    double yDetal = 0; // horizontal knob: (slot height - knob height) / 2
    double xDetal = 0; // vertical knob: (slot width - knob width) / 2

    static TimelineScrollerDressing from(
        QSize horizontalSlot, QSize horizontalKnob, QSize verticalSlot, QSize verticalKnob);
    int thickness() const { return small ? kSmallThickness : kRegularThickness; }
};

// The duration panel, as the controller opens it.
class TimelineDurationPanel {
public:
    virtual ~TimelineDurationPanel() = default;
    // For an effect object: `videoTrack` set, `titleTrack` none; for a title the other way round.
    virtual void showDuration(const KDVideoTrackPtr& videoTrack, const std::shared_ptr<KDTitleTrack>& titleTrack,
        int64_t index, const QString& durationText, double duration)
        = 0;
};

// The progress sheet the import reports to.
class TimelineProgress {
public:
    virtual ~TimelineProgress() = default;
    virtual void start(const QString& message, const QString& title, bool indeterminate) = 0;
    virtual void setValue(double percent) = 0;
    virtual void setText(const QString& text) = 0;
    virtual void setNeedCancel(bool show) = 0;
    virtual void end() = 0;
    virtual bool canceled() const = 0;
};

class TimelineViewController : public TimelineDataSource, public TimelineDelegate {
public:
    struct Parts {
        TimelineEdits::Link document;
        // Makes the duration panel on first use; none: the panel is not offered.
        std::function<std::unique_ptr<TimelineDurationPanel>()> makeDurationPanel;
        // None: the shared progress sheet.
        TimelineProgress* progress = nullptr;
        // None: the codec layer samples waveforms.
        TimelineWaveforms::Sampler sampler;
    };

    TimelineViewController(KDSlideshowPtr slideshow, Parts parts);
    ~TimelineViewController() override;
    TimelineViewController(const TimelineViewController&) = delete;
    TimelineViewController& operator=(const TimelineViewController&) = delete;

    // The controller of the class asked for, with its view loaded.
    template <typename Controller = TimelineViewController>
    static std::unique_ptr<Controller> timelineViewController(KDSlideshowPtr slideshow, Parts parts)
    {
        auto controller = std::make_unique<Controller>(std::move(slideshow), std::move(parts));
        controller->awakeFromNib();
        return controller;
    }

    // Builds the view: the scroll area, the root view with the real lanes.
    virtual void awakeFromNib();

    QWidget* view() const { return view_.get(); }
    TLTimeLineView* timelineView() const { return timelineView_; }
    QScrollArea* timelineContainer() const { return timelineContainer_; }
    KDConstHeightView* backgroundView() const { return backgroundView_; }
    VRCustomScroller* horzScroller() const { return horzScroller_; }
    VRCustomScroller* vertScroller() const { return vertScroller_; }
    const KDSlideshowPtr& slideshow() const { return slideshow_; }
    TimelineEdits& edits() { return edits_; }
    const TimelineLaneHeights& laneHeights() const { return heights_; }

    TimelineViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(TimelineViewControllerDelegate* delegate) { delegate_ = delegate; }

    // The total height of the lanes and the ruler.
    float timelineFrameHeight();
    // The duration as the panel shows it: the plain decimal text (4, 2.5).
    static QString durationText(double seconds);
    TimelineWaveforms& waveforms() { return waveforms_; }

    // ---- data source: counts and layout ----
    std::optional<int64_t> timelineCountOfAudioTrack() override;
    std::optional<int64_t> timelineCountOfTitleTrack() override;
    std::optional<QRectF> timelineFrameForRulerView() override;
    std::optional<QRectF> timelineFrameForAudioTrackViewAtIndex(int64_t trackIndex) override;
    QRectF timelineFrameForVideoTrackView() override;
    QRectF timelineFrameForTitleTrackViewAtIndex(int64_t trackIndex) override;
    QRectF timelineFrameForEffectTrackView() override;
    double timelineDuration() override;
    int64_t timelineImageCount() override;

    // ---- data source: skin pictures ----
    QImage timelineNormalMediaBackground() override;
    QImage timelineSelectedMediaBackground() override;
    QImage timelineNormalImageBackground() override;
    QImage timelineSelectedImageBackground() override;

    // ---- data source: effect objects ----
    TLTimeRange timelineQuartzObjectTrackStart(int64_t atIndex) override;
    QString timelineQuartzNameAtVideoTrackIndex(int64_t index) override;
    int64_t timelineNeedImageCountForQuartz(const QString& quartzName) override;
    QString timelineImagePathFromQuartzName(const QString& quartzName) override;
    QStringList timelineImagesOfQuartzAtIndex(int64_t atIndex) override;
    int64_t timelineNeedImageCountOfQuartzAtIndex(int64_t atIndex) override;
    int64_t timelineActualImageCountOfQuartzAtIndex(int64_t atIndex) override;
    bool timelineHasSameImageWithPrevQuartzObjectAtIndex(int64_t atIndex) override;
    bool timelineHasSameImageWithNextQuartzObjectAtIndex(int64_t atIndex) override;
    bool timelineHasSameImageWithPrevTwoQuartzObjectAtIndex(int64_t atIndex) override;
    bool timelineHasSameImageWithNextTwoQuartzObjectAtIndex(int64_t atIndex) override;
    double timelineQuartzViewMinTime() override { return 1.0; }
    bool timelineIsVideoAtIndex(int64_t atIndex) override;
    bool timelineIsVideoAtIndex(int64_t index, int64_t offset, int64_t* actualIndex) override;
    bool timelineEffectRemovedAble() override { return true; }
    bool timelineIsImageFile(const QString& path) override;
    bool timelineIsVideoFile(const QString& path) override;
    bool timelineSupportFile(const QString& path);
    bool timelineHasTransitionAtImageIndex(int64_t imageIndex) override;
    bool timelineHasMotionAtQuartzIndex(int64_t quartzIndex) override;
    int64_t timelineVideoTrackHitTestAtTime(double time) override;

    // ---- data source: sound clips and titles ----
    TLTimeRange timelineAudioTrackStart(int64_t atIndex, int64_t trackIndex) override;
    std::optional<TLMusicInfo> timelineGetMusicInfoFromIndex(
        int64_t index, int64_t trackIndex, TLMediaView* forView) override;
    TLZone timelineAudioScaleLeftZone(int64_t index, int64_t trackIndex) override;
    TLZone timelineAudioScaleRightZone(int64_t index, int64_t trackIndex) override;
    std::optional<TLTimeRange> timelineTitleTrackStart(int64_t atIndex, int64_t trackIndex) override;
    std::optional<TLTitleInfo> timelineGetTitleInfoFromIndex(int64_t index, int64_t trackIndex) override;
    QStringList timelineGetTitleArrayAtTrackIndex(int64_t index, int64_t trackIndex) override;
    TLZone timelineTitleTrackStartMin(int64_t atIndex, int64_t trackIndex) override;
    double timelinePreTitleTrackStartMin(int64_t atIndex, int64_t trackIndex) override;

    // ---- state and drags ----
    bool timelineIsRunning() override;
    bool timelineProgressCanceled();
    TLDragDescription timelineDraggingMediaFilesInPasteboard(const QMimeData* pasteboard) override;

    // ---- delegate: views made ----
    void timelineVideoTrackViewDidCreated(TLTrackView* lane) override;
    void timelineAudioTrackViewDidCreated(TLTrackView* lane, int64_t atIndex) override;
    void timelineTitleTrackViewDidCreated(TLTrackView* lane, int64_t atIndex) override;
    void timelineQuartzViewDidCreated(TLMediaView* view, int64_t atIndex) override;
    void timelineImageViewDidCreated(TLMediaView* view, int64_t atIndex, int64_t offset) override;
    void timelineAudioViewDidCreated(TLMediaView* view, int64_t atTrackIndex, int64_t mediaIndex) override;
    void timelineTitleViewDidCreated(TLMediaView* view, int64_t atTrackIndex, int64_t mediaIndex) override;
    void timelineViewDidChanged() override;

    // ---- delegate: seeks, selection, range and editors ----
    void timelineGotoTime(double time) override;
    void timelineScrollToBeginIndex(int64_t beginIndex, int64_t endIndex) override;
    void timelineUpdatePlayerView() override;
    void timelineMediaViewSelected(TLMediaView* view, int64_t atTrackIndex, int64_t index, int64_t offset) override;
    void timelineEditMovieAtIndex(int64_t index) override;
    void timelineEditImageAtIndex(int64_t index, int64_t offset) override;
    void timelineKenBurnsSettingAtIndex(int64_t index) override;
    void timelineEditMusicAtIndex(int64_t index, int64_t trackIndex) override;
    void timelineEditSubtitleAtIndex(int64_t index, int64_t trackIndex) override;
    void timelineSettingDurationForQuartzViewAtIndex(int64_t index) override;
    void timelineSettingDurationForTitleViewAtIndex(int64_t index, int64_t trackIndex) override;
    void timelineGotoImageAtIndex(int64_t imageIndex) override;
    void timelineAsyncGotoTime(double time) override;

    // ---- delegate: edits ----
    void timelineDeleteSelectedMediasAtTrackView(TLTrackView* lane) override;
    void timelineRemoveImageAtIndex(int64_t index, int64_t offset) override;
    void timelineSpinOffQuartzObjectAtIndex(int64_t index) override;
    void timelineMoveImages(const KDMoveSelection& selection, int64_t& toIndex, int64_t& toOffset) override;
    void timelineWillModifyQuartzViewFrameAtIndex(int64_t index) override;
    void timelineSetQuartzObject(int64_t index, double duration) override;
    void timelineInsertMotion(
        const QString& quartzName, int64_t betweenIndex, int64_t offset, int64_t andIndex, int64_t andOffset) override;
    void timelineInsertTransition(
        const QString& quartzName, int64_t betweenIndex, int64_t offset, int64_t andIndex, int64_t andOffset) override;
    void timelineReplaceQuartzAtIndex(int64_t index, const QString& withQuartz) override;
    void timelineMergeQuartzFromIndex(
        int64_t index, int64_t offset, int64_t toIndex, int64_t toOffset, const QString& withThemes) override;
    void timelineApplyAllQuartzWithTransition(const QString& quartzName) override;
    void timelineDragQuarztObject(int64_t fromIndex, int64_t toIndex) override;
    void timelineApplyKenburns(const QString& quartzName, int64_t atIndex) override;
    void timelineRemoveAudioAtIndex(int64_t index, int64_t trackIndex) override;
    void timelineWillModifyAudios(const mv::IndexSet& indexes, int64_t atTrackIndex) override;
    void timelineMoveAudios(const mv::IndexSet& indexes, double toTrackStart, int64_t trackIndex) override;
    void timelineUpdateAudioTrackStart(int64_t index, int64_t trackIndex, double trackStart) override;
    void timelineUpdateAudioMediaStart(int64_t index, int64_t trackIndex, double mediaStart) override;
    void timelineUpdateAudioMediaStop(int64_t index, int64_t trackIndex, double mediaStop) override;
    void timelineRemoveTitleAtIndex(int64_t index, int64_t trackIndex) override;
    void timelineWillModifySubtitles(const mv::IndexSet& indexes, int64_t atTrackIndex) override;
    void timelineMoveTitles(const mv::IndexSet& indexes, double toTrackStart, int64_t trackIndex) override;
    void timelineUpdateSubTitleTrackStart(int64_t index, double trackStart, int64_t trackIndex) override;
    void timelineUpdateSubTitleDuration(int64_t index, double duration, int64_t trackIndex) override;
    void timelineUpdateSubTitleTrackStartDuration(
        int64_t index, double trackStart, double duration, int64_t trackIndex) override;
    void timelineApplyDurationToAllTransition(double seconds);
    void timelineApplyDurationToAllMotion(double seconds);

    // ---- delegate: progress of a drop ----
    void timelineStartProgress(const QString& message, const QString& winTitle, bool indeterminate) override;
    void timelineSetProgressValue(double percent) override;
    void timelineSetProgressText(const QString& text) override;
    void timelineNeedCancel(bool show) override;
    void timelineEndProgress() override;

protected:
    TimelineLaneLayout layout();
    // Gives the skinned scrollers their images, size and knob offsets.
    void dressScrollers();
    void _clearPreloadData();

private:
    void openDurationPanel(
        const KDVideoTrackPtr& video, const std::shared_ptr<KDTitleTrack>& title, int64_t index, double duration);
    bool musicViewShown(const TLMusicView* view, const QString& path) const;
    TimelineProgress& progress();

    KDSlideshowPtr slideshow_;
    Parts parts_;
    TimelineViewControllerDelegate* delegate_ = nullptr;
    TimelineLaneHeights heights_;
    TimelineEdits edits_;
    std::unique_ptr<QWidget> view_;
    KDConstHeightView* backgroundView_ = nullptr;
    QScrollArea* timelineContainer_ = nullptr;
    VRCustomScroller* horzScroller_ = nullptr;
    VRCustomScroller* vertScroller_ = nullptr;
    TLTimeLineView* timelineView_ = nullptr;
    std::unique_ptr<TimelineDurationPanel> settingController_;
    // Declared last: its workers are joined before anything they reach goes.
    TimelineWaveforms waveforms_;
};
