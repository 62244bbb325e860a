#pragma once
// A stand-in for the application's timeline controller: one object that is both the timeline's
// data source and its delegate, answering from a small storyboard held in plain values and
// recording every call with its arguments and the thread it came on. Timeline tests build views
// over it and read back what the views asked and reported.
//
// Storyboards (photos under /photos, a movie under /movies):
//   T  one transition between two photos: "Dissolve" over a, b;
//   K  a Ken Burns motion on a photo shared with both neighbours: "Dissolve" a-b,
//      "Ken Burns" b, "Dissolve" b-c;
//   M  a movie beside a transition: the movie clip, "Dissolve" from the movie's placeholder
//      photo to d, "Ken Burns" d.

#include <TLDragDescription.h>
#include <TimelineDataSource.h>
#include <TimelineDelegate.h>

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantList>

#include <functional>
#include <mutex>
#include <set>
#include <vector>

struct FakeEffectObject {
    QString quartzName;
    double start = 0.0;
    double duration = 0.0;
    int64_t needImageCount = 0;
    QStringList imagePaths; // the photos the object holds, in slot order
    bool isMovie = false;
};

struct FakeAudioItem {
    double trackStart = 0.0;
    double mediaStart = 0.0;
    double mediaStop = 0.0;
    double fileLength = 0.0;
    QString path;
    double duration() const { return mediaStop - mediaStart; }
};

struct FakeTitleItem {
    double start = 0.0;
    double duration = 0.0;
    QString quartzName;
    QStringList lines;
};

struct FakeStoryboard {
    std::vector<FakeEffectObject> objects;
    std::vector<std::vector<FakeAudioItem>> audioTracks = std::vector<std::vector<FakeAudioItem>>(2);
    std::vector<std::vector<FakeTitleItem>> titleTracks = std::vector<std::vector<FakeTitleItem>>(2);

    double duration() const;

    static FakeStoryboard T();
    static FakeStoryboard K();
    static FakeStoryboard M();
    // `count` photos of 4 s in a row, a transition between each two, with sound and titles
    // along them: a long project for drawing and benchmarks.
    static FakeStoryboard Long(int count);
    // The storyboard grid's shape: `photos` one-photo objects of 3 s ("Ken Burns" over
    // /photos/p<k>.jpg) with a 1 s "Dissolve" between each two, so object i is grid cell i.
    static FakeStoryboard Grid(int photos);

    // The times of the clips on each lane, in order.
    std::vector<TLTimeRange> objectTimes() const;
    std::vector<TLTimeRange> audioTimes(int64_t trackIndex) const;
    std::vector<TLTimeRange> titleTimes(int64_t trackIndex) const;
};

struct FakeCall {
    QString name;
    QVariantList args;
    QThread* thread = nullptr;

    bool onMainThread() const;
};

class FakeTimelineController : public TimelineDataSource, public TimelineDelegate {
public:
    explicit FakeTimelineController(FakeStoryboard storyboard = {});

    // What the fake answers; set by the test before the views ask.
    FakeStoryboard storyboard;
    bool running = false;
    std::set<TLDelegateRequest> answeredRequests;
    // NO: the questions for the number of sound and title tracks go unanswered.
    bool answersTrackCounts = true;
    // The span lanes and the ruler lie across, as the application answers the root view's
    // visible area; unset: 0 to 1000.
    std::function<QRectF()> visibleArea;
    // Runs inside every `timelineGotoTime`, on the thread it came on.
    std::function<void(double time)> onGotoTime;
    // Rewrites the destination of a photo move, as the application may.
    std::function<void(int64_t& toIndex, int64_t& toOffset)> moveDestination;

    // The code of a file by its extension: jpg/png photos, mp3/m4a/wav sound, mov/mp4 movies.
    static int32_t fileTypeOf(const QString& path);

    // ---- the record ---------------------------------------------------------------------------
    std::vector<FakeCall> calls() const;
    std::vector<FakeCall> callsNamed(const QString& name) const;
    int countOf(const QString& name) const;
    void clearCalls();

    // ---- data source --------------------------------------------------------------------------
    std::optional<int64_t> timelineCountOfAudioTrack() override;
    std::optional<int64_t> timelineCountOfTitleTrack() override;
    std::optional<QRectF> timelineFrameForRulerView() override;
    std::optional<QRectF> timelineFrameForAudioTrackViewAtIndex(int64_t trackIndex) override;
    QRectF timelineFrameForVideoTrackView() override;
    QRectF timelineFrameForTitleTrackViewAtIndex(int64_t trackIndex) override;
    QRectF timelineFrameForEffectTrackView() override;
    double timelineDuration() override;
    int64_t timelineImageCount() override;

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
    double timelineQuartzViewMinTime() override;
    bool timelineIsVideoAtIndex(int64_t atIndex) override;
    bool timelineIsVideoAtIndex(int64_t index, int64_t offset, int64_t* actualIndex) override;
    bool timelineEffectRemovedAble() override;
    bool timelineIsImageFile(const QString& path) override;
    bool timelineIsVideoFile(const QString& path) override;
    bool timelineHasTransitionAtImageIndex(int64_t imageIndex) override;
    bool timelineHasMotionAtQuartzIndex(int64_t quartzIndex) override;
    int64_t timelineVideoTrackHitTestAtTime(double time) override;

    TLTimeRange timelineAudioTrackStart(int64_t atIndex, int64_t trackIndex) override;
    std::optional<TLMusicInfo> timelineGetMusicInfoFromIndex(int64_t index, int64_t trackIndex,
                                                             TLMediaView* forView) override;
    TLZone timelineAudioScaleLeftZone(int64_t index, int64_t trackIndex) override;
    TLZone timelineAudioScaleRightZone(int64_t index, int64_t trackIndex) override;
    std::optional<TLTimeRange> timelineTitleTrackStart(int64_t atIndex, int64_t trackIndex) override;
    std::optional<TLTitleInfo> timelineGetTitleInfoFromIndex(int64_t index, int64_t trackIndex) override;
    QStringList timelineGetTitleArrayAtTrackIndex(int64_t index, int64_t trackIndex) override;
    TLZone timelineTitleTrackStartMin(int64_t atIndex, int64_t trackIndex) override;
    double timelinePreTitleTrackStartMin(int64_t atIndex, int64_t trackIndex) override;

    bool timelineIsRunning() override;
    TLDragDescription timelineDraggingMediaFilesInPasteboard(const QMimeData* pasteboard) override;

    // ---- delegate -----------------------------------------------------------------------------
    bool timelineRespondsTo(TLDelegateRequest request) const override;

    void timelineVideoTrackViewDidCreated(TLTrackView* lane) override;
    void timelineAudioTrackViewDidCreated(TLTrackView* lane, int64_t atIndex) override;
    void timelineTitleTrackViewDidCreated(TLTrackView* lane, int64_t atIndex) override;
    void timelineQuartzViewDidCreated(TLMediaView* view, int64_t atIndex) override;
    void timelineImageViewDidCreated(TLMediaView* view, int64_t atIndex, int64_t offset) override;
    void timelineAudioViewDidCreated(TLMediaView* view, int64_t atTrackIndex, int64_t mediaIndex) override;
    void timelineTitleViewDidCreated(TLMediaView* view, int64_t atTrackIndex, int64_t mediaIndex) override;
    void timelineViewDidChanged() override;

    void timelineGotoTime(double time) override;
    void timelineScrollToBeginIndex(int64_t beginIndex, int64_t endIndex) override;
    void timelineUpdatePlayerView() override;
    void timelineMediaViewSelected(TLMediaView* view, int64_t atTrackIndex, int64_t index, int64_t offset) override;
    void timelineEditMovieAtIndex(int64_t index) override;
    void timelineEditImageAtIndex(int64_t index, int64_t offset) override;
    void timelineImageClickAtQuartzIndex(int64_t index, int64_t offset) override;
    void timelineKenBurnsSettingAtIndex(int64_t index) override;
    void timelineEditMusicAtIndex(int64_t index, int64_t trackIndex) override;
    void timelineEditSubtitleAtIndex(int64_t index, int64_t trackIndex) override;
    void timelineSettingDurationForQuartzViewAtIndex(int64_t index) override;
    void timelineSettingDurationForTitleViewAtIndex(int64_t index, int64_t trackIndex) override;
    void timelineGotoImageAtIndex(int64_t imageIndex) override;
    void timelineAsyncGotoTime(double time) override;

    void timelineVideoTrackAddMedias(const QStringList& paths, int64_t atIndex, int64_t offset) override;
    void timelineDeleteSelectedMediasAtTrackView(TLTrackView* lane) override;
    void timelineRemoveImageAtIndex(int64_t index, int64_t offset) override;
    void timelineSpinOffQuartzObjectAtIndex(int64_t index) override;
    void timelineMoveImages(const KDMoveSelection& selection, int64_t& toIndex, int64_t& toOffset) override;
    void timelineWillModifyQuartzViewFrameAtIndex(int64_t index) override;
    void timelineSetQuartzObject(int64_t index, double duration) override;
    void timelineInsertMotion(const QString& quartzName, int64_t betweenIndex, int64_t offset, int64_t andIndex,
                              int64_t andOffset) override;
    void timelineInsertTransition(const QString& quartzName, int64_t betweenIndex, int64_t offset, int64_t andIndex,
                                  int64_t andOffset) override;
    void timelineReplaceQuartzAtIndex(int64_t index, const QString& withQuartz) override;
    void timelineMergeQuartzFromIndex(int64_t index, int64_t offset, int64_t toIndex, int64_t toOffset,
                                      const QString& withThemes) override;
    void timelineApplyAllQuartzWithTransition(const QString& quartzName) override;
    void timelineDragQuarztObject(int64_t fromIndex, int64_t toIndex) override;
    void timelineApplyKenburns(const QString& quartzName, int64_t atIndex) override;

    void timelineAddMusics(const QStringList& paths, double atTrackTime, int64_t trackIndex) override;
    void timelineRemoveAudioAtIndex(int64_t index, int64_t trackIndex) override;
    void timelineWillModifyAudios(const mv::IndexSet& indexes, int64_t atTrackIndex) override;
    void timelineMoveAudios(const mv::IndexSet& indexes, double toTrackStart, int64_t trackIndex) override;
    void timelineUpdateAudioTrackStart(int64_t index, int64_t trackIndex, double trackStart) override;
    void timelineUpdateAudioMediaStart(int64_t index, int64_t trackIndex, double mediaStart) override;
    void timelineUpdateAudioMediaStop(int64_t index, int64_t trackIndex, double mediaStop) override;
    void timelineAddSubTitles(const QStringList& quartzNames, double atTrackTime, int64_t trackIndex) override;
    void timelineRemoveTitleAtIndex(int64_t index, int64_t trackIndex) override;
    void timelineWillModifySubtitles(const mv::IndexSet& indexes, int64_t atTrackIndex) override;
    void timelineMoveTitles(const mv::IndexSet& indexes, double toTrackStart, int64_t trackIndex) override;
    void timelineUpdateSubTitleTrackStart(int64_t index, double trackStart, int64_t trackIndex) override;
    void timelineUpdateSubTitleDuration(int64_t index, double duration, int64_t trackIndex) override;
    void timelineUpdateSubTitleTrackStartDuration(int64_t index, double trackStart, double duration,
                                                  int64_t trackIndex) override;

    void timelineStartProgress(const QString& message, const QString& winTitle, bool indeterminate) override;
    void timelineSetProgressValue(double percent) override;
    void timelineSetProgressText(const QString& text) override;
    void timelineNeedCancel(bool show) override;
    void timelineEndProgress() override;

private:
    void record(const char* name, QVariantList args = {});
    const FakeEffectObject* object(int64_t index) const;
    const FakeAudioItem* audio(int64_t index, int64_t trackIndex) const;
    const FakeTitleItem* title(int64_t index, int64_t trackIndex) const;
    // The x and width lanes take.
    QRectF span() const;

    mutable std::mutex mutex_;
    std::vector<FakeCall> calls_;
};
