#pragma once
// What the timeline tells the application: the views it made (to be bound to the model items
// they show), seeks, selection and the visible range, requests to open editors, every edit of
// the tracks, and progress while dropped files are added. The timeline never changes the model
// itself; the application edits it (with an undo step where one is due) and the views follow by
// observation. Reports the application may ignore have empty defaults; the others are pure.
//
// A few questions are put to the delegate rather than the data source: whether the preview
// runs, and the custom pop-up controls of the clip views. An object serving both roles answers
// `timelineIsRunning` once for both.
//
// Reports arrive on the main thread, except: background seeks (`timelineGotoTime` from the
// lanes' hover, trim and move drags, each from a short-lived thread), the progress reports and
// `timelineVideoTrackAddMedias` of a drop (on the drop's worker thread), and the reports made
// while following the model (`timelineViewDidChanged`, the creation of sound and title clip
// views and of lanes for tracks added later), on the thread that changed the model.

#include <IndexSet.h>

#include <QString>
#include <QStringList>

#include <cstdint>

class QWidget;
class TLMediaView;
class TLTrackView;
struct KDMoveSelection;

// The optional reports and questions whose mere presence changes what the timeline does.
enum class TLDelegateRequest {
    VideoTrackAddMedias,    // without it a drop of files shows no progress and adds nothing
    EffectPopupMenuButton,  // with one of these the clip view places the delegate's control
    ImagePopupMenuButton,   //   and lays out around it instead of building its own pop-up
    MusicPopupMenuButton,
};

class TimelineDelegate {
public:
    virtual ~TimelineDelegate() = default;

    // Whether this delegate answers `request`; an implementation that answers one of them
    // overrides this too.
    virtual bool timelineRespondsTo(TLDelegateRequest request) const
    {
        (void)request;
        return false;
    }

    // ---- questions put to the delegate --------------------------------------------------------
    virtual bool timelineIsRunning() = 0;
    // Custom setting controls, asked once per clip view; the view takes ownership. `imageCount`
    // is 0 for a movie clip, else the object's photo count; `kind` is 1 for a movie's thumbnail,
    // 2 for a blank cell, 0 for a photo.
    virtual QWidget* timelineEffectPopupMenuButton(int64_t imageCount)
    {
        (void)imageCount;
        return nullptr;
    }
    virtual QWidget* timelineImagePopupMenuButton(int64_t kind)
    {
        (void)kind;
        return nullptr;
    }
    virtual QWidget* timelineMusicPopupMenuButton() { return nullptr; }

    // ---- views made (the application binds each to its model item) ----------------------------
    virtual void timelineVideoTrackViewDidCreated(TLTrackView* lane) = 0;
    virtual void timelineAudioTrackViewDidCreated(TLTrackView* lane, int64_t atIndex) = 0;
    virtual void timelineTitleTrackViewDidCreated(TLTrackView* lane, int64_t atIndex) = 0;
    virtual void timelineQuartzViewDidCreated(TLMediaView* view, int64_t atIndex) = 0;
    virtual void timelineImageViewDidCreated(TLMediaView* view, int64_t atIndex, int64_t offset)
    {
        (void)view;
        (void)atIndex;
        (void)offset;
    }
    virtual void timelineAudioViewDidCreated(TLMediaView* view, int64_t atTrackIndex, int64_t mediaIndex) = 0;
    virtual void timelineTitleViewDidCreated(TLMediaView* view, int64_t atTrackIndex, int64_t mediaIndex) = 0;
    // A view is about to follow a change of its model item.
    virtual void timelineViewDidChanged() { }

    // ---- seeking, selection, visible range and editors ----------------------------------------
    virtual void timelineGotoTime(double time) = 0;
    // The visible range of effect objects, widened by one on each side.
    virtual void timelineScrollToBeginIndex(int64_t beginIndex, int64_t endIndex) = 0;
    virtual void timelineUpdatePlayerView() { }
    // A mouse-down on a lane: the clip view under the pointer (null for none), the lane's track
    // index, the index and offset under the pointer.
    virtual void timelineMediaViewSelected(TLMediaView* view, int64_t atTrackIndex, int64_t index, int64_t offset)
    {
        (void)view;
        (void)atTrackIndex;
        (void)index;
        (void)offset;
    }
    virtual void timelineEditMovieAtIndex(int64_t index) { (void)index; }
    virtual void timelineEditImageAtIndex(int64_t index, int64_t offset)
    {
        (void)index;
        (void)offset;
    }
    virtual void timelineImageClickAtQuartzIndex(int64_t index, int64_t offset)
    {
        (void)index;
        (void)offset;
    }
    virtual void timelineKenBurnsSettingAtIndex(int64_t index) { (void)index; }
    virtual void timelineEditMusicAtIndex(int64_t index, int64_t trackIndex)
    {
        (void)index;
        (void)trackIndex;
    }
    virtual void timelineEditSubtitleAtIndex(int64_t index, int64_t trackIndex) = 0;
    virtual void timelineSettingDurationForQuartzViewAtIndex(int64_t index) { (void)index; }
    virtual void timelineSettingDurationForTitleViewAtIndex(int64_t index, int64_t trackIndex)
    {
        (void)index;
        (void)trackIndex;
    }
    // The storyboard grid's selection and dragging.
    virtual void timelineGotoImageAtIndex(int64_t imageIndex) = 0;
    virtual void timelineAsyncGotoTime(double time) = 0;

    // ---- video track edits ------------------------------------------------------------------
    // Dropped files go to slot `offset` of object `atIndex` ((object count, 0) appends); sent
    // on the drop's worker thread between the progress's start and end.
    virtual void timelineVideoTrackAddMedias(const QStringList& paths, int64_t atIndex, int64_t offset)
    {
        (void)paths;
        (void)atIndex;
        (void)offset;
    }
    // A lane is about to delete its selected clips.
    virtual void timelineDeleteSelectedMediasAtTrackView(TLTrackView* lane) { (void)lane; }
    virtual void timelineRemoveImageAtIndex(int64_t index, int64_t offset) = 0;
    // Deletes the effect object as a whole; its photos stay.
    virtual void timelineSpinOffQuartzObjectAtIndex(int64_t index) = 0;
    // Moves the selected photo cells to (toIndex, toOffset); the delegate may change the
    // destination, and the lane selects where it says.
    virtual void timelineMoveImages(const KDMoveSelection& selection, int64_t& toIndex, int64_t& toOffset) = 0;
    // Before scaling changes the durations from object `index` on.
    virtual void timelineWillModifyQuartzViewFrameAtIndex(int64_t index) { (void)index; }
    virtual void timelineSetQuartzObject(int64_t index, double duration) = 0;
    virtual void timelineInsertMotion(const QString& quartzName, int64_t betweenIndex, int64_t offset,
                                      int64_t andIndex, int64_t andOffset)
        = 0;
    virtual void timelineInsertTransition(const QString& quartzName, int64_t betweenIndex, int64_t offset,
                                          int64_t andIndex, int64_t andOffset)
        = 0;
    virtual void timelineReplaceQuartzAtIndex(int64_t index, const QString& withQuartz) = 0;
    virtual void timelineMergeQuartzFromIndex(int64_t index, int64_t offset, int64_t toIndex, int64_t toOffset,
                                              const QString& withThemes)
        = 0;
    virtual void timelineApplyAllQuartzWithTransition(const QString& quartzName) = 0;
    // Moves an effect object to another place (no undo step).
    virtual void timelineDragQuarztObject(int64_t fromIndex, int64_t toIndex) = 0;
    virtual void timelineApplyKenburns(const QString& quartzName, int64_t atIndex)
    {
        (void)quartzName;
        (void)atIndex;
    }

    // ---- sound and title edits (indexes of items in track `trackIndex`) ----------------------
    virtual void timelineAddMusics(const QStringList& paths, double atTrackTime, int64_t trackIndex)
    {
        (void)paths;
        (void)atTrackTime;
        (void)trackIndex;
    }
    virtual void timelineRemoveAudioAtIndex(int64_t index, int64_t trackIndex) = 0;
    // Before a move or trim changes these items.
    virtual void timelineWillModifyAudios(const mv::IndexSet& indexes, int64_t atTrackIndex)
    {
        (void)indexes;
        (void)atTrackIndex;
    }
    // Moves the items so that the first starts at `toTrackStart`.
    virtual void timelineMoveAudios(const mv::IndexSet& indexes, double toTrackStart, int64_t trackIndex) = 0;
    // After trimming: the new start on the timeline, and the used part of the file.
    virtual void timelineUpdateAudioTrackStart(int64_t index, int64_t trackIndex, double trackStart) = 0;
    virtual void timelineUpdateAudioMediaStart(int64_t index, int64_t trackIndex, double mediaStart) = 0;
    virtual void timelineUpdateAudioMediaStop(int64_t index, int64_t trackIndex, double mediaStop) = 0;
    // Title templates dropped (their names), at a time.
    virtual void timelineAddSubTitles(const QStringList& quartzNames, double atTrackTime, int64_t trackIndex)
    {
        (void)quartzNames;
        (void)atTrackTime;
        (void)trackIndex;
    }
    virtual void timelineRemoveTitleAtIndex(int64_t index, int64_t trackIndex) = 0;
    virtual void timelineWillModifySubtitles(const mv::IndexSet& indexes, int64_t atTrackIndex)
    {
        (void)indexes;
        (void)atTrackIndex;
    }
    virtual void timelineMoveTitles(const mv::IndexSet& indexes, double toTrackStart, int64_t trackIndex) = 0;
    virtual void timelineUpdateSubTitleTrackStart(int64_t index, double trackStart, int64_t trackIndex) = 0;
    virtual void timelineUpdateSubTitleDuration(int64_t index, double duration, int64_t trackIndex) = 0;
    virtual void timelineUpdateSubTitleTrackStartDuration(int64_t index, double trackStart, double duration,
                                                          int64_t trackIndex)
        = 0;

    // ---- progress while dropped files are added -----------------------------------------------
    virtual void timelineStartProgress(const QString& message, const QString& winTitle, bool indeterminate)
    {
        (void)message;
        (void)winTitle;
        (void)indeterminate;
    }
    // Percent, 0..100.
    virtual void timelineSetProgressValue(double percent) { (void)percent; }
    virtual void timelineSetProgressText(const QString& text) { (void)text; }
    virtual void timelineNeedCancel(bool show) { (void)show; }
    virtual void timelineEndProgress() { }
};
