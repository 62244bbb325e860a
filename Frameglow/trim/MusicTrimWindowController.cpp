/*
 * Loads one sound clip into the trim window inherited from the movie editor and writes the chosen
 * marks and volume back into it. editMusic hands over clip, index and track, then stays in
 * runModal; finishMusicLoad fills the handles, labels and volume from the clip. cutMovie commits
 * through setters on the same clip object and registers restoreAudio as the undo step.
 * restoreAudio registers its own reverse, so undo and redo alternate through that one function.
 * The edition subclass changes only the look, the mute button and the layout.
 */
#include "MusicTrimWindowController.h"

#include "KDTimeView.h"
#include "TrimRules.h"

#include <KDEditScope.h>

#include <QLabel>
#include <QToolButton>

MusicTrimWindowController::MusicTrimWindowController(UndoSource documentUndo, QWidget* parent)
    : MusicTrimWindowController(std::move(documentUndo), Look {1, false, true}, parent)
{
}

MusicTrimWindowController::MusicTrimWindowController(UndoSource documentUndo, Look look, QWidget* parent)
    : MovieEditerController(std::move(documentUndo), look, parent)
{
    btnRotate_->hide();
}

void MusicTrimWindowController::editMusic(const KDTrackPtr& audioTrack, int64_t index, const KDAudioPtr& clip)
{
    if (!clip)
        return;
    setPlayObject(clip);
    // finishMusicLoad reads neither the index nor the track, so both may be set after the load has
    // begun; cutMovie needs them for its undo step.
    setIndex(index);
    setAudioTrack(audioTrack);
    runModal();
}

double MusicTrimWindowController::clipVolume() const
{
    return playObject_ ? playObject_->volume() : trim::kUnchangedVolume;
}

void MusicTrimWindowController::setPlayObject(const KDAudioPtr& clip)
{
    playObject_ = clip;
    if (!clip)
        return;
    beginLoad(clip->file(), [this] { finishMusicLoad(); });
}

void MusicTrimWindowController::finishMusicLoad()
{
    // Taken from the member and not captured when the load began, so the window is filled from the
    // clip set last.
    const KDAudioPtr clip = playObject_;
    if (!clip)
        return;
    actualDuration_ = clip->actualDuration() * 1'000'000.0;
    player_->setPlayFile(clip->file(), movieInfo_);
    // The labels show this clip from the start, not the texts of the one before.
    loadHandlesAndMarks(clip->soundStart(), clip->soundStop(), clip->actualDuration());
    const KDTrimModel& model = trimView_->model();
    beginTime_->setText(timeText(hundredthsOf(model.leftPosition())));
    // The second label shows the length of the chosen part, not the place of the right handle:
    // positions 2 and 5 give 3.
    endTime_->setText(timeText(hundredthsOf(model.rightPosition() - model.leftPosition())));
    currentTime_->setText(timeText(hundredthsOf(model.currentPosition())));
    setVolume(clip->volume());
    muteButton_->setChecked(false);
}

void MusicTrimWindowController::cutMovie()
{
    if (!playObject_)
        return;
    mv::UndoManager* undo = documentUndo_ ? documentUndo_() : nullptr;
    // Locals, so that the undo closure captures the values of this commit and not the window,
    // which may hold another clip or be gone by then.
    const KDTrackPtr track = audioTrack_;
    const int64_t index = index_;
    if (undo) {
        // The copy must be made before the setters below run, or the old values would be lost.
        auto saved = std::static_pointer_cast<KDAudio>(playObject_->copy());
        undo->registerUndo(track.get(), [undo, saved, track, index] { restoreAudio(undo, *saved, track, index); });
    }
    {
        KDEditScope edit;
        playObject_->setVolume(static_cast<double>(player_->volume()));
        // Marks are microseconds and the clip wants seconds: 1,500,000 becomes 1.5.
        playObject_->setSoundStart(trim::secondsFromMark(startframeTime_));
        playObject_->setSoundStop(trim::secondsFromMark(stopframeTime_));
    }
    needSave_ = false;
}

void MusicTrimWindowController::restoreAudio(mv::UndoManager* undo, const KDAudio& saved, const KDTrackPtr& track,
                                             int64_t index)
{
    if (!track)
        return;
    // The item is looked up by index when the undo runs; if that place holds no audio item,
    // nothing is changed or registered.
    const auto item = std::dynamic_pointer_cast<KDAudio>(track->mediaAtIndex(index));
    if (!item)
        return;
    if (undo) {
        // Copied before the overwrite below, so that running the new step brings the present
        // values back.
        auto present = std::static_pointer_cast<KDAudio>(item->copy());
        undo->registerUndo(track.get(), [undo, present, track, index] { restoreAudio(undo, *present, track, index); });
    }
    KDEditScope edit;
    item->setVolume(saved.volume());
    item->setSoundStart(saved.soundStart());
    item->setSoundStop(saved.soundStop());
}

HBMusicTrimWindowController::HBMusicTrimWindowController(UndoSource documentUndo, QWidget* parent)
    : MusicTrimWindowController(std::move(documentUndo), Look {2, true, true}, parent)
{
    colourEdition();
    // Virtual calls made in a base constructor would not reach this class, so the layout runs
    // here, where its own frames apply.
    layoutControls();
}

void HBMusicTrimWindowController::mute()
{
    // The earlier volume is not remembered: 100 goes to 0, and the next press gives 256.
    setVolume(trim::toggledMuteVolume(volume_));
}

QRectF HBMusicTrimWindowController::playerFrame() const
{
    return trim::editionPlayerFrame(QSizeF(contentSize()));
}

QRectF HBMusicTrimWindowController::trimViewFrame() const
{
    return trim::editionTrimViewFrame(QSizeF(contentSize()));
}

void HBMusicTrimWindowController::layoutControls()
{
    // The movie edition's layout, told by the look that this is the music editor.
    layoutEdition();
}

std::unique_ptr<MusicTrimEditorPort> makeMusicTrimEditor(MovieEditerController::UndoSource documentUndo,
                                                         QWidget* parent)
{
    return std::make_unique<HBMusicTrimWindowController>(std::move(documentUndo), parent);
}
