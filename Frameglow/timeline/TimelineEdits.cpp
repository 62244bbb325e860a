/*
 * Applies timeline edits to the slideshow's tracks and pairs them with undo steps built from a
 * track copy taken before the change. One-shot edits mostly run through editWholeTrack, which
 * copies, changes and then registers the copy if the model accepted. Gestures and multiple
 * removals first park a registrar in pending_, and the first accepted change that reaches finish
 * registers it. Whole-track steps use this object as their undo target and index-named steps use
 * the address of indexedSteps_, so one kind can be dropped without the other. Document changes are
 * counted per registered step, or per finished edit when there is no undo manager.
 */
#include "TimelineEdits.h"

#include "TrackUndoStep.h"

#include <KDEditScope.h>
#include <QuartzManager.h>

TimelineEdits::Link TimelineEdits::documentLink(MyDocumentController& documents)
{
    // Both functions keep a reference to the controller, so it must outlive the link. They ask for
    // the current document at each call, so a switch of documents needs no new link.
    return {
        [&documents] { return documents.currentUndoManager(); },
        [&documents](Document::Change change) {
            if (Document* document = documents.currentDocument())
                document->updateChangeCount(change);
        },
    };
}

TimelineEdits::TimelineEdits(KDSlideshowPtr slideshow, Link link)
    : slideshow_(std::move(slideshow))
    , link_(std::move(link))
{
}

TimelineEdits::~TimelineEdits()
{
    // Registered steps call back into this object, so they must leave the manager before it goes.
    // The two targets are separate keys, and each needs its own removal.
    if (mv::UndoManager* manager = undoManager()) {
        manager->removeAllActionsWithTarget(this);
        manager->removeAllActionsWithTarget(&indexedSteps_);
    }
}

mv::UndoManager* TimelineEdits::undoManager() const
{
    // An unset function and one that answers null mean the same to the callers: edit without
    // steps.
    return link_.undoManager ? link_.undoManager() : nullptr;
}

void TimelineEdits::edited()
{
    if (link_.changed)
        link_.changed(Document::Change::Done);
}

void TimelineEdits::restored()
{
    mv::UndoManager* manager = undoManager();
    // The manager tells which way the restore runs; without one there is no direction to report.
    if (!link_.changed || !manager)
        return;
    // A restore run by undo or redo is reported as such, so that the document can move its change
    // count in the matching direction.
    if (manager->isUndoing())
        link_.changed(Document::Change::Undone);
    else if (manager->isRedoing())
        link_.changed(Document::Change::Redone);
    else
        link_.changed(Document::Change::Done);
}

void TimelineEdits::registerTrack(const KDTrack& live, int64_t trackIndex, TimelineAction action)
{
    // The copy is made here, so this must be called before the live track is changed; afterwards
    // it would save the new state as the old one.
    registerSavedTrack(live.copy(), trackIndex, action);
}

void TimelineEdits::registerSavedTrack(KDTrackPtr saved, int64_t trackIndex, std::optional<TimelineAction> action)
{
    mv::UndoManager* manager = undoManager();
    if (!manager)
        return;
    // The step gets the slideshow, the track index and the saved copy, along with restored() as
    // its callback to the document.
    TrackUndoStep::registerSaved({ manager, this, slideshow_, [this] { restored(); } }, std::move(saved), trackIndex);
    if (action)
        nameTimelineStep(*manager, *action);
    stepRegistered(*manager);
}

// The document counts one change per step, as undo and redo count theirs.
void TimelineEdits::stepRegistered(const mv::UndoManager& manager)
{
    // A step registered during undo or redo is the reverse of the one being run, and restored()
    // reports that change. Counting it here too would count it twice: undoing a duration change
    // registers its reverse silently, then reports one Undone.
    if (!manager.isUndoing() && !manager.isRedoing())
        edited();
}

void TimelineEdits::holdPending(Registrar registrar)
{
    // A registrar still waiting from a gesture that changed nothing is replaced here and never
    // registers.
    pending_ = std::move(registrar);
}

void TimelineEdits::commitPending()
{
    // The slot is emptied before the registrar runs, so it registers at most once. If a drag
    // delivers 30 accepted changes, the first registers the step and the other 29 find nothing
    // waiting, which makes the whole drag one undo.
    Registrar registrar = std::exchange(pending_, {});
    if (!registrar)
        return;
    if (mv::UndoManager* manager = undoManager())
        registrar(*manager);
}

KDEditResult TimelineEdits::finish(KDEditResult result)
{
    // A refused change leaves the registrar waiting, so a later accepted change of the same
    // gesture can still register the original state.
    if (!result)
        return result;
    // With a manager the document is marked through stepRegistered(), so later changes of a
    // gesture add no count of their own.
    if (undoManager())
        commitPending();
    else
        edited(); // without undo, every change counts
    return result;
}

// ---- deleting ----------------------------------------------------------------------------------

void TimelineEdits::deleteSelectedMedias(Lane lane, int64_t trackIndex)
{
    KDTrackPtr track;
    switch (lane) {
    case Lane::Video:
        track = slideshow_->videoTrack();
        break;
    case Lane::Audio:
        track = slideshow_->audioTrackAtIndex(trackIndex);
        break;
    case Lane::Title:
        track = slideshow_->titleTrackAtIndex(trackIndex);
        break;
    }
    // An older registrar must not survive here, or the next accepted edit would register a copy
    // that has nothing to do with it.
    if (!track) {
        pending_ = {};
        return;
    }
    // The removals that follow register the copy with the first one that takes something away.
    KDTrackPtr saved = track->copy();
    // The lambda holds the copy by value, which keeps it alive until a removal registers it or
    // another edit clears the slot.
    holdPending([this, saved, trackIndex](mv::UndoManager&) {
        registerSavedTrack(saved, trackIndex, TimelineAction::Delete);
    });
}

void TimelineEdits::removeImage(int64_t index, int64_t offset)
{
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    if (!video->quartzObjectAtIndex(index))
        return;
    // No result is read from the deletion, so the counts before and after decide. A difference in
    // either one counts as a removal; if both stay equal, the held step goes on waiting.
    const int64_t cellsBefore = video->imageCellCount();
    const int64_t objectsBefore = video->quartzObjectCount();
    {
        // The inner block closes the model edit before finish() registers the step.
        KDEditScope edit;
        video->deleteImageAtIndex(index, offset);
    }
    if (video->imageCellCount() != cellsBefore || video->quartzObjectCount() != objectsBefore)
        finish(KDEditResult::doneAt(index));
}

void TimelineEdits::removeAudio(int64_t index, int64_t trackIndex)
{
    const auto track = slideshow_->audioTrackAtIndex(trackIndex);
    // With three clips the indexes 0 to 2 pass; anything else returns before an edit opens and
    // leaves the held step untouched.
    if (!track || index < 0 || index >= track->countOfMedias())
        return;
    {
        KDEditScope edit;
        track->removeMediaAtIndex(index);
    }
    finish(KDEditResult::doneAt(index));
}

void TimelineEdits::removeTitle(int64_t index, int64_t trackIndex)
{
    const auto track = slideshow_->titleTrackAtIndex(trackIndex);
    if (!track || index < 0 || index >= track->countOfMedias())
        return;
    {
        KDEditScope edit;
        track->removeMediaAtIndex(index);
    }
    finish(KDEditResult::doneAt(index));
}

// ---- the video track ---------------------------------------------------------------------------

void TimelineEdits::spinOffQuartzObject(int64_t index)
{
    // This edit brings its own step, so one held for an earlier gesture is dropped.
    pending_ = {};
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    if (!video->quartzObjectAtIndex(index))
        return;
    // The copy is taken ahead of the change but registered after it, and the step is named as a
    // deletion.
    const KDTrackPtr saved = video->copy();
    {
        KDEditScope edit;
        video->spinOffQuartzObjectAtIndex(index);
    }
    registerSavedTrack(saved, 0, TimelineAction::Delete);
}

KDEditResult TimelineEdits::moveImages(const KDMoveSelection& selection, int64_t& toIndex, int64_t& toOffset)
{
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    // The target index and offset are passed on by reference, so values the model writes to them
    // reach the caller. The movie positions are adjusted inside the same edit, and only after an
    // accepted move, so one undo step covers both.
    return editWholeTrack(video, 0, TimelineAction::Move, [&] {
        const KDEditResult result = video->moveImages(selection, toIndex, toOffset);
        if (result)
            video->modifyMoviePositionAfterMoving();
        return result;
    });
}

void TimelineEdits::willModifyQuartzFrames(int64_t index)
{
    // The copy is taken now, before the gesture changes a duration, and waits for
    // setQuartzDuration() to have a change accepted. It becomes an index-named step, which
    // restores times rather than the whole track.
    const KDTrackPtr saved = slideshow_->videoTrack()->copy();
    holdPending([this, saved, index](mv::UndoManager&) { registerTimes(saved, index, TimelineAction::Duration); });
}

KDEditResult TimelineEdits::setQuartzDuration(int64_t index, double duration)
{
    KDEditResult result;
    {
        KDEditScope edit;
        result = slideshow_->videoTrack()->updateQuartzObjectAtIndex(index, duration);
    }
    // The first accepted duration registers the copy held by willModifyQuartzFrames(); the
    // following ones only change the model.
    return finish(result);
}

KDEditResult TimelineEdits::insertMotion(
    const QString& name, int64_t index, int64_t offset, int64_t andIndex, int64_t andOffset)
{
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    return editWholeTrack(video, 0, TimelineAction::Effect, [&] { return video->insertMotion(name, index, offset, andIndex, andOffset); });
}

KDEditResult TimelineEdits::insertTransition(
    const QString& name, int64_t index, int64_t offset, int64_t andIndex, int64_t andOffset)
{
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    return editWholeTrack(video, 0, TimelineAction::Effect, [&] { return video->insertTransition(name, index, offset, andIndex, andOffset); });
}

// The whole track is kept: Ken Burns also sets the photo's own rectangles.
void TimelineEdits::replaceQuartz(int64_t index, const QString& name)
{
    pending_ = {};
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    if (!video->quartzObjectAtIndex(index))
        return;
    // Registration comes first because registerTrack() copies the live track. The index check
    // above keeps a missing object from leaving a step behind.
    registerTrack(*video, 0, TimelineAction::Effect);
    {
        KDEditScope edit;
        video->replaceQuartzAtIndex(index, name);
    }
}

void TimelineEdits::applyKenburns(const QString& name, int64_t index)
{
    if (name == QuartzManager::kenburnsName())
        replaceQuartz(index, name);
}

KDEditResult TimelineEdits::mergeQuartz(
    int64_t index, int64_t offset, int64_t toIndex, int64_t toOffset, const QString& theme)
{
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    return editWholeTrack(video, 0, TimelineAction::Effect, [&] { return video->applyStyle(theme, index, offset, toIndex, toOffset); });
}

void TimelineEdits::applyAllQuartzWithTransition(const QString& name)
{
    pending_ = {};
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    // An empty track returns before registerTrack(), so no step appears in the undo history for
    // it.
    if (video->trackIsEmpty())
        return;
    registerTrack(*video, 0, TimelineAction::Effect);
    {
        KDEditScope edit;
        video->applyAllEffectsWithQuartzName(name);
    }
}

KDEditResult TimelineEdits::dragQuartzObject(int64_t fromIndex, int64_t toIndex)
{
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    // As in moveImages(), the movie positions are adjusted within the edit so that the saved track
    // undoes both changes together.
    return editWholeTrack(video, 0, TimelineAction::Move, [&] {
        const KDEditResult result = video->dragQuarztObject(fromIndex, toIndex);
        if (result)
            video->modifyMoviePositionAfterMoving();
        return result;
    });
}

void TimelineEdits::applyDurationToAllTransition(double seconds)
{
    pending_ = {};
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    // The track is copied while it still has its old durations, and the step is registered before
    // the edit opens.
    registerTrack(*video, 0, TimelineAction::Duration);
    {
        KDEditScope edit;
        video->applyDurationToAllTransition(seconds);
    }
}

void TimelineEdits::applyDurationToAllMotion(double seconds)
{
    pending_ = {};
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    registerTrack(*video, 0, TimelineAction::Duration);
    {
        KDEditScope edit;
        video->applyDurationToAllMotion(seconds);
    }
}

void TimelineEdits::videoTrackChangedWithoutUndo()
{
    // The held copy predates the outside change, so it is dropped along with the index-named
    // steps. Whole-track steps have another target and stay.
    pending_ = {};
    if (mv::UndoManager* manager = undoManager())
        manager->removeAllActionsWithTarget(&indexedSteps_);
}

// ---- index-named steps of the video track ----------------------------------------------------

void TimelineEdits::registerTimes(const KDTrackPtr& saved, int64_t fromIndex, std::optional<TimelineAction> action)
{
    mv::UndoManager* manager = undoManager();
    if (!manager)
        return;
    // The separate target is what lets videoTrackChangedWithoutUndo() remove these steps alone.
    manager->registerUndo(&indexedSteps_, [this, saved, fromIndex] { restoreTimes(saved, fromIndex); });
    if (action)
        nameTimelineStep(*manager, *action);
    stepRegistered(*manager);
}

// The objects take their saved starts and durations back, and movie clips the start of their
// picture. A scale from `fromIndex` on also shortens the movie clip before a scaled transition,
// so the walk starts at the first object.
void TimelineEdits::restoreTimes(const KDTrackPtr& saved, int64_t fromIndex)
{
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    // The reverse step has to copy the present times before the loop overwrites them. It passes no
    // action, so the naming is skipped while a restore runs.
    registerTimes(video->copy(), fromIndex, std::nullopt);
    // The cast holds because both callers of registerTimes() save a copy of the video track; a
    // copy of another kind of track must not be passed in.
    const auto& copy = static_cast<const KDVideoTrack&>(*saved);
    {
        KDEditScope edit;
        // Objects are paired by position, and fromIndex is only handed on to the reverse step; it
        // does not limit this loop.
        for (int64_t k = 0; k < video->quartzObjectCount(); ++k) {
            const KDQuartzObjectPtr from = copy.quartzObjectAtIndex(k);
            const KDQuartzObjectPtr to = video->quartzObjectAtIndex(k);
            // A missing object on either side ends the walk, and objects already handled keep
            // their restored times.
            if (!from || !to)
                break;
            to->setTrackStart(from->trackStart());
            to->setDuration(from->duration());
            // The picture's start is a separate value that only movies carry, so it is copied when
            // both sides are movies.
            const auto fromMovie = std::dynamic_pointer_cast<KDQuartzMovie>(from);
            const auto toMovie = std::dynamic_pointer_cast<KDQuartzMovie>(to);
            if (fromMovie && toMovie)
                toMovie->setRealTrackStart(fromMovie->realTrackStart());
        }
    }
    // The document is told after the scope has closed, once per restore however many objects were
    // changed.
    restored();
}

// ---- sound tracks ------------------------------------------------------------------------------

void TimelineEdits::willModifyAudios(int64_t trackIndex)
{
    holdTrackBeforeModifying(slideshow_->audioTrackAtIndex(trackIndex), trackIndex);
}

KDEditResult TimelineEdits::moveAudios(const mv::IndexSet& indexes, double toTrackStart, int64_t trackIndex)
{
    return moveInTrack(slideshow_->audioTrackAtIndex(trackIndex), indexes, toTrackStart, trackIndex,
                       QStringLiteral("no such sound track"));
}

KDEditResult TimelineEdits::updateAudioTrackStart(int64_t index, int64_t trackIndex, double trackStart)
{
    const auto track = slideshow_->audioTrackAtIndex(trackIndex);
    if (!track)
        return KDEditResult::refused(QStringLiteral("no such sound track"));
    // Here the scope lasts until the return, so finish() registers the held copy while the model
    // edit is still open.
    KDEditScope edit;
    return finish(track->updateAudioTrackStart(index, trackStart));
}

KDEditResult TimelineEdits::updateAudioMediaStart(int64_t index, int64_t trackIndex, double mediaStart)
{
    const auto track = slideshow_->audioTrackAtIndex(trackIndex);
    if (!track)
        return KDEditResult::refused(QStringLiteral("no such sound track"));
    KDEditScope edit;
    return finish(track->updateAudioMediaStart(index, mediaStart));
}

KDEditResult TimelineEdits::updateAudioMediaStop(int64_t index, int64_t trackIndex, double mediaStop)
{
    const auto track = slideshow_->audioTrackAtIndex(trackIndex);
    if (!track)
        return KDEditResult::refused(QStringLiteral("no such sound track"));
    KDEditScope edit;
    return finish(track->updateAudioMediaStop(index, mediaStop));
}

// ---- title tracks ------------------------------------------------------------------------------

void TimelineEdits::willModifySubtitles(int64_t trackIndex)
{
    holdTrackBeforeModifying(slideshow_->titleTrackAtIndex(trackIndex), trackIndex);
}

KDEditResult TimelineEdits::moveTitles(const mv::IndexSet& indexes, double toTrackStart, int64_t trackIndex)
{
    return moveInTrack(slideshow_->titleTrackAtIndex(trackIndex), indexes, toTrackStart, trackIndex,
                       QStringLiteral("no such title track"));
}

void TimelineEdits::holdTrackBeforeModifying(const KDTrackPtr& track, int64_t trackIndex)
{
    // With no track there is nothing to copy, and a registrar left from another track must not be
    // picked up by the next edit.
    if (!track) {
        pending_ = {};
        return;
    }
    KDTrackPtr saved = track->copy();
    holdPending([this, saved, trackIndex](mv::UndoManager&) {
        registerSavedTrack(saved, trackIndex, TimelineAction::Trim);
    });
}

KDEditResult TimelineEdits::moveInTrack(const KDTrackPtr& track, const mv::IndexSet& indexes, double toTrackStart,
                                        int64_t trackIndex, const QString& missing)
{
    if (!track) {
        pending_ = {};
        return KDEditResult::refused(missing);
    }
    return editWholeTrack(track, trackIndex, TimelineAction::Move,
                          [&] { return track->moveMultipleObjects(indexes, toTrackStart); });
}

// The track must not be null; moveInTrack() checks that for sound and title tracks. The change
// runs inside the edit scope opened here, so callers open none of their own.
KDEditResult TimelineEdits::editWholeTrack(const KDTrackPtr& track, int64_t trackIndex, TimelineAction action,
                                           const std::function<KDEditResult()>& change)
{
    pending_ = {};
    const KDTrackPtr saved = track->copy();
    KDEditResult result;
    {
        KDEditScope edit;
        result = change();
    }
    // A refused change drops the copy and leaves no step. After a registration finish() finds
    // nothing pending, so the edit is not counted twice; without a manager the registration does
    // nothing and finish() counts the edit instead.
    if (result)
        registerSavedTrack(saved, trackIndex, action);
    return finish(result);
}

KDEditResult TimelineEdits::updateSubTitle(int64_t index, double trackStart, double duration, int64_t trackIndex)
{
    const auto track = slideshow_->titleTrackAtIndex(trackIndex);
    if (!track)
        return KDEditResult::refused(QStringLiteral("no such title track"));
    KDEditScope edit;
    return finish(track->updateObjectAtIndex(index, trackStart, duration));
}

KDEditResult TimelineEdits::updateSubTitleDuration(int64_t index, double duration, int64_t trackIndex)
{
    const auto track = slideshow_->titleTrackAtIndex(trackIndex);
    // A missing track and a missing title end in the same refusal, before an edit is opened.
    const KDTitlePtr title = track ? track->titleAtIndex(index) : nullptr;
    if (!title)
        return KDEditResult::refused(QStringLiteral("no such title"));
    // Only the duration is new. The current start is passed back in, so a title at 4.0 s given 2.5
    // s is updated with the pair 4.0 and 2.5.
    return updateSubTitle(index, title->trackStart(), duration, trackIndex);
}

KDEditResult TimelineEdits::updateSubTitleTrackStart(int64_t index, double trackStart, int64_t trackIndex)
{
    const auto track = slideshow_->titleTrackAtIndex(trackIndex);
    const KDTitlePtr title = track ? track->titleAtIndex(index) : nullptr;
    if (!title)
        return KDEditResult::refused(QStringLiteral("no such title"));
    return updateSubTitle(index, trackStart, title->duration(), trackIndex);
}
