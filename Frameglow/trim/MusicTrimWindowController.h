#pragma once
// The music trim editor: the movie trim editor's window, player, handles and rules for one sound
// clip of a sound track. It chooses the part of the file that plays and the volume, and writes
// them into the clip under one step of the document's undo manager. The handles may meet (no
// connected duration), and there is no rotation and no stream choice.

#include "MovieEditerController.h"

class MusicTrimWindowController : public MovieEditerController, public MusicTrimEditorPort {
    Q_OBJECT
public:
    explicit MusicTrimWindowController(UndoSource documentUndo, QWidget* parent = nullptr);

    // MusicTrimEditorPort: loads the clip and runs the window application-modal until it closes.
    void editMusic(const KDTrackPtr& audioTrack, int64_t index, const KDAudioPtr& clip) override;

    // Loads the clip into the window.
    void setPlayObject(const KDAudioPtr& clip);
    KDAudioPtr playObject() const { return playObject_; }
    KDTrackPtr audioTrack() const { return audioTrack_; }
    void setAudioTrack(const KDTrackPtr& track) { audioTrack_ = track; }

    void cutMovie() override;

    // The commit's undo: gives item `index` of `track` the volume and used part of `saved`,
    // registering the reverse first.
    static void restoreAudio(mv::UndoManager* undo, const KDAudio& saved, const KDTrackPtr& track, int64_t index);

protected:
    MusicTrimWindowController(UndoSource documentUndo, Look look, QWidget* parent);
    double clipVolume() const override;

private:
    void finishMusicLoad();

    KDAudioPtr playObject_;
    KDTrackPtr audioTrack_;
};

// The program's edition of the music trim editor.
class HBMusicTrimWindowController : public MusicTrimWindowController {
    Q_OBJECT
public:
    explicit HBMusicTrimWindowController(UndoSource documentUndo, QWidget* parent = nullptr);

    void mute() override;

protected:
    QRectF playerFrame() const override;
    QRectF trimViewFrame() const override;
    void layoutControls() override;
};

// The music trim editor the edit tool bar opens, asking `documentUndo` for the current
// document's undo manager at each commit; its windows are children of `parent`.
std::unique_ptr<MusicTrimEditorPort> makeMusicTrimEditor(MovieEditerController::UndoSource documentUndo,
                                                         QWidget* parent = nullptr);
