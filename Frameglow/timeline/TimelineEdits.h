#pragma once
// The timeline's edits of the project, each with its undo step. Every edit runs as one model edit
// (observers hear of it once), registers its step on the current document's undo manager only
// when the model reports it done, and marks the document edited. A step keeps a copy of what the
// edit is about to change; restoring it registers the reverse with a fresh copy, so redo uses the
// same steps.
//
// Steps that name effect objects by their index (the durations from an index on) are kept apart: an edit of the video
// track that has no step of its own (the duration panel, fitting the picture to the music) drops them, since their
// indexes may no longer hold. Trims and moves of sound clips and titles give the whole track back, neighbours they
// pushed included.

#include "TimelineActionNames.h"

#include <Document.h>
#include <KDSlideshow.h>
#include <MyDocumentController.h>
#include <QString>
#include <UndoManager.h>
#include <functional>
#include <optional>

class TimelineEdits {
public:
    struct Link {
        // The current document's undo manager; nothing: edits go without steps.
        std::function<mv::UndoManager*()> undoManager;
        // Marks the current document edited (done, undone or redone).
        std::function<void(Document::Change)> changed;
    };
    // The link to whichever document the controller holds at the moment of each edit.
    static Link documentLink(MyDocumentController& documents);

    TimelineEdits(KDSlideshowPtr slideshow, Link link);
    // The current manager forgets this object's steps.
    ~TimelineEdits();
    TimelineEdits(const TimelineEdits&) = delete;
    TimelineEdits& operator=(const TimelineEdits&) = delete;

    const KDSlideshowPtr& slideshow() const { return slideshow_; }

    // ---- deleting: the lane's whole track is kept, registered by the first removal that follows ----
    enum class Lane { Video, Audio, Title };
    void deleteSelectedMedias(Lane lane, int64_t trackIndex);
    void removeImage(int64_t index, int64_t offset);
    void removeAudio(int64_t index, int64_t trackIndex);
    void removeTitle(int64_t index, int64_t trackIndex);

    // ---- the video track ----
    void spinOffQuartzObject(int64_t index);
    KDEditResult moveImages(const KDMoveSelection& selection, int64_t& toIndex, int64_t& toOffset);
    // Before a scale gesture changes the durations from `index` on; the step is registered by
    // the first duration the model takes.
    void willModifyQuartzFrames(int64_t index);
    KDEditResult setQuartzDuration(int64_t index, double duration);
    KDEditResult insertMotion(const QString& name, int64_t index, int64_t offset, int64_t andIndex, int64_t andOffset);
    KDEditResult insertTransition(
        const QString& name, int64_t index, int64_t offset, int64_t andIndex, int64_t andOffset);
    void replaceQuartz(int64_t index, const QString& name);
    // Only "Ken Burns" is applied; any other name changes nothing.
    void applyKenburns(const QString& name, int64_t index);
    KDEditResult mergeQuartz(int64_t index, int64_t offset, int64_t toIndex, int64_t toOffset, const QString& theme);
    void applyAllQuartzWithTransition(const QString& name);
    KDEditResult dragQuartzObject(int64_t fromIndex, int64_t toIndex);
    void applyDurationToAllTransition(double seconds);
    void applyDurationToAllMotion(double seconds);
    // The video track was changed elsewhere without a step: the steps that name objects by
    // index are dropped.
    void videoTrackChangedWithoutUndo();

    // ---- sound tracks (the step of a trim or move waits for the first change the model takes) ----
    void willModifyAudios(int64_t trackIndex);
    KDEditResult moveAudios(const mv::IndexSet& indexes, double toTrackStart, int64_t trackIndex);
    KDEditResult updateAudioTrackStart(int64_t index, int64_t trackIndex, double trackStart);
    KDEditResult updateAudioMediaStart(int64_t index, int64_t trackIndex, double mediaStart);
    KDEditResult updateAudioMediaStop(int64_t index, int64_t trackIndex, double mediaStop);

    // ---- title tracks ----
    void willModifySubtitles(int64_t trackIndex);
    KDEditResult moveTitles(const mv::IndexSet& indexes, double toTrackStart, int64_t trackIndex);
    KDEditResult updateSubTitle(int64_t index, double trackStart, double duration, int64_t trackIndex);
    KDEditResult updateSubTitleDuration(int64_t index, double duration, int64_t trackIndex);
    KDEditResult updateSubTitleTrackStart(int64_t index, double trackStart, int64_t trackIndex);

private:
    using Registrar = std::function<void(mv::UndoManager&)>;

    mv::UndoManager* undoManager() const;
    void edited();
    void stepRegistered(const mv::UndoManager& manager);
    void restored();
    // The steps a user's edit registers carry its name for the Edit menu.
    void registerTrack(const KDTrack& live, int64_t trackIndex, TimelineAction action);
    void registerSavedTrack(KDTrackPtr saved, int64_t trackIndex, std::optional<TimelineAction> action);
    // A sound or title track: its copy waits for the edit that follows; its clips moved with
    // one whole-track step.
    void holdTrackBeforeModifying(const KDTrackPtr& track, int64_t trackIndex);
    KDEditResult moveInTrack(const KDTrackPtr& track, const mv::IndexSet& indexes, double toTrackStart,
                             int64_t trackIndex, const QString& missing);
    // One edit of a whole track: the copy taken before it becomes the undo step when it is done.
    KDEditResult editWholeTrack(const KDTrackPtr& track, int64_t trackIndex, TimelineAction action,
                                const std::function<KDEditResult()>& change);
    // Keeps a step for the edit that follows; `commit` registers it once.
    void holdPending(Registrar registrar);
    void commitPending();
    KDEditResult finish(KDEditResult result);

    // Index-named steps of the video track.
    void registerTimes(const KDTrackPtr& saved, int64_t fromIndex, std::optional<TimelineAction> action);
    void restoreTimes(const KDTrackPtr& saved, int64_t fromIndex);

    KDSlideshowPtr slideshow_;
    Link link_;
    Registrar pending_;
    // The target of the steps that name objects by index; the whole-track steps use `this`.
    const char indexedSteps_ = 0;
};
