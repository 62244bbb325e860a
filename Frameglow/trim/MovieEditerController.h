#pragma once
// The movie trim editor: a modal window that trims one movie clip of the video track (its start
// and stop marks in the file) and chooses its sound stream, subtitles, volume and rotation while
// a player plays the clip. It writes the clip itself, under one step of the document's undo
// manager, when the user confirms: with the window's Trim button, or when asked while closing
// with changes (the Cancel button leaves the clip as it was). The handles' moves have an undo of
// their own in the window, one step deep.
//
// The music trim editor is a kind of it. HBMovieEditerController is the program's edition, with
// its own layout and colours. Main thread only.

#include "EditorPorts.h"
#include "MediaInfoProbe.h"

#include <KDTrimView.h>
#include <QMPlayer.h>
#include <UndoManager.h>
#include <VRConverWinView.h>

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>

class KDTimeView;
class KDVolumeSlider;
class KDVolumeWindow;
class MEPopUpButton;
class QLabel;
class QMMediaInfoManager;
class QPushButton;
class QToolButton;

class MovieEditerController : public QDialog,
                              public MovieTrimEditorPort,
                              public KDTrimViewDelegate,
                              public QMPlayerDelegate,
                              public VRConvertWinViewDataSource,
                              public VRConvertWinViewDelegate {
    Q_OBJECT
public:
    // The document's undo manager, asked for at each commit (none: the commit is not undoable).
    using UndoSource = std::function<mv::UndoManager*()>;

    explicit MovieEditerController(UndoSource documentUndo, QWidget* parent = nullptr);
    ~MovieEditerController() override;

    // MovieTrimEditorPort: loads the clip and runs the window application-modal until it closes.
    void editMovie(const KDVideoTrackPtr& videoTrack, int64_t index, const KDQuartzMoviePtr& movie,
                   double connectedDuration) override;

    // ---- opening, in this order ----
    void setIndex(int64_t index) { index_ = index; }
    int64_t index() const { return index_; }
    void setVideoTrack(const KDVideoTrackPtr& track) { videoTrack_ = track; }
    void setConnectedDuration(double seconds) { connectedDuration_ = seconds; }
    double connectedDuration() const { return connectedDuration_; }
    // Loads the clip into the window. The file is read on a thread; the window shows the clip
    // (and `isLoaded` answers YES) once its length and streams are known.
    void setQuartzMovie(const KDQuartzMoviePtr& movie);
    bool isLoaded() const { return loaded_; }
    KDQuartzMoviePtr quartzMovie() const { return quartzMovie_; }
    void runModal();

    // ---- state ----
    bool isEditting() const { return isEditting_; }
    bool needSave() const { return needSave_; }
    double volume() const { return volume_; }
    virtual void setVolume(double volume);
    int rotation() const { return rotation_; }
    int64_t startframeTime() const { return startframeTime_; }
    int64_t stopframeTime() const { return stopframeTime_; }
    bool finetuningAble() const { return finetuningAble_; }
    int timeCount() const { return look_.timeCount; }
    QString srtSubtitleFile() const { return srtSubtitleFile_; }
    double actualDuration() const { return actualDuration_; }

    // ---- parts, for the program's tests and gallery ----
    QMPlayer* player() const { return player_; }
    KDTrimView* trimView() const { return trimView_; }
    KDTimeView* timeView() const { return timeView_; }
    MEPopUpButton* soundButton() const { return btnSound_; }
    MEPopUpButton* subtitleButton() const { return btnSubtitles_; }
    KDVolumeWindow* soundControlView() const { return soundControlView_; }
    QLabel* beginTime() const { return beginTime_; }
    QLabel* endTime() const { return endTime_; }
    QLabel* currentTime() const { return currentTime_; }
    QToolButton* playButton() const { return playButton_; }
    QToolButton* muteButton() const { return muteButton_; }
    QToolButton* loopButton() const { return loopBtn_; }
    QToolButton* rotateButton() const { return btnRotate_; }
    QToolButton* sessionButton() const { return sessionButton_; }
    QToolButton* cuttingButton() const { return cuttingBtn_; }
    // The window's own confirmation: Trim writes the changes and closes, Cancel closes.
    QPushButton* doneButton() const { return doneButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    mv::UndoManager& windowUndoManager() { return windowUndo_; }

    // ---- actions of the controls ----
    void playNPaused();
    void gotoPreviousSecond();
    void gotoNextFrame();
    void leftMost();
    void rightMost();
    void useCurrentPositionAsMediaStart();
    void useCurrentPositionAsMediaStop();
    void setSectionPlay();
    void loop();
    virtual void mute();
    // The rotation step.
    void fullscreen();
    void changeSubtitle();
    void changeSound();
    // Writes the marks and choices into the clip.
    virtual void cutMovie();
    // The close button: closes, or asks first when there are changes.
    void windowClose();
    // The Trim button: writes the changes into the clip, if any, and closes.
    void doneClick();
    // The Cancel button: closes and leaves the clip as it was.
    void cancelClick();
    // Ends the editing of this clip and the modal run.
    void closeEditor();
    void removeSoundController();

    // ---- KDTrimViewDelegate ----
    void trimViewmouseDown() override;
    void beginDragged() override;
    void mediaStartChanging(float leftPosition) override;
    void mediaStopChanging(float rightPosition) override;
    void currentPositionChanging(float currentPosition) override;
    void mediaStartChanged(float leftPosition) override;
    void mediaStopChanged(float rightPosition) override;
    void currentPositionChanged(float currentPosition) override;
    void endDragged() override;

    // ---- QMPlayerDelegate ----
    void playerInProgress(QMPlayer* player, double progress) override;
    void playerDidFinished(QMPlayer* player) override;
    void playerDidRunedBeyondStopTime(QMPlayer* player) override;
    void playerBlankSpaceKeyDown(QMPlayer* player) override;
    // A click on the player shows or takes away the floating overlay (with no controls of the
    // editor's own).
    void playerMouseDown(QMPlayer* player) override;
    void playerEnterFullMode();
    void playerExitFullMode();

    // The commit's undo: gives item `index` of `track` the trims, duration and volume of `saved`,
    // registering the reverse first.
    static void restoreMovie(mv::UndoManager* undo, const KDQuartzMovie& saved, const KDVideoTrackPtr& track,
                             int64_t index);

signals:
    // The clip's file has been read and the window shows the clip.
    void clipLoaded();
    // The closing prompt is up (tests answer it).
    void closePromptShown(QWidget* prompt);

protected:
    // The edition's label and pop-up colours.
    static constexpr QColor kEditionBackground {50, 49, 49};
    static constexpr QColor kEditionText {190, 194, 197};

    // The editions' and the music editor's constructor.
    struct Look {
        int timeCount = 1;
        bool edition = false;
        bool music = false;
    };
    MovieEditerController(UndoSource documentUndo, Look look, QWidget* parent);

    // The part of the window the editor's controls lie in: all of it but the row of the Trim
    // and Cancel buttons at the bottom.
    QSize contentSize() const;
    virtual QRectF playerFrame() const;
    virtual QRectF trimViewFrame() const;
    virtual QColor popupButtonTitleColor() const;
    // The clip's own volume, that a chosen volume is compared with.
    virtual double clipVolume() const;
    // Places the controls in the content of the window's size.
    virtual void layoutControls();
    // The content above the row of the Trim and Cancel buttons, the row, then the controls.
    void layoutWindow();

    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    // Shared by both editors' loads: the window's title and state, then the file is read and
    // `finish` runs with what it holds.
    void beginLoad(const QString& path, std::function<void()> finish);
    void finishMovieLoad();
    void loadHandlesAndMarks(double startSeconds, double stopSeconds, double lengthSeconds);
    void registerTrimUndo();
    // Whether the player's full-screen overlay is this editor's.
    bool ownsConvertWin() const;
    // A mark at the play-head begins: one undo step, the player paused. The play-head's position.
    float beginMarkAtPlayHead();
    void restorePositions(float left, float right, float current, int64_t startUs, int64_t stopUs);
    void handMarksToPlayer(bool stopMoved);
    // The handle the frame and second steps move: the start (true) or the stop one; none while
    // playing or without a chosen handle.
    std::optional<bool> steppedHandle() const;
    // The moved handle takes the player's position, and its mark, the texts and the player follow.
    void handleFollowsPlayer(bool start);

    double lengthSeconds() const { return actualDuration_ / 1'000'000.0; }
    int64_t hundredthsOf(float fraction) const;
    QString timeText(int64_t hundredths) const;
    int64_t markFromHandle(float handle) const;
    void setButtonTitles(MEPopUpButton* button);
    void refreshPlayButton();
    // The edition's colours and layout, shared by the movie and music editions.
    void colourEdition();
    void layoutEdition();

    UndoSource documentUndo_;
    Look look_;
    mv::UndoManager windowUndo_;

    QWidget* content_;
    QMPlayer* player_;
    KDTrimView* trimView_;
    KDTimeView* timeView_;
    QLabel* beginTime_;
    QLabel* endTime_;
    QLabel* currentTime_;
    QWidget* controlBox_;
    QWidget* cuttingBox_;
    QToolButton* playButton_;
    QToolButton* trimStartBtn_;
    QToolButton* trimStopBtn_;
    QToolButton* currentStartBtn_;
    QToolButton* currentStopBtn_;
    QToolButton* cuttingBtn_;
    QToolButton* previousBtn_;
    QToolButton* nextBtn_;
    QToolButton* slowBtn_;
    QToolButton* fastBtn_;
    QToolButton* muteButton_;
    QToolButton* loopBtn_;
    QToolButton* btnRotate_;
    QToolButton* sessionButton_;
    MEPopUpButton* btnSound_;
    MEPopUpButton* btnSubtitles_;
    KDVolumeSlider* volumeSlider_;
    KDVolumeWindow* soundControlView_;
    KDVolumeSlider* popUpSlider_;
    QPushButton* cancelButton_;
    QPushButton* doneButton_;

    int64_t index_ = 0;
    KDVideoTrackPtr videoTrack_;
    KDQuartzMoviePtr quartzMovie_;
    std::shared_ptr<const QMMediaInfoManager> movieInfo_;
    double actualDuration_ = 0;
    double connectedDuration_ = 0;
    double volume_ = 256.0;
    bool needSave_ = false;
    bool isEditting_ = false;
    QString srtSubtitleFile_;
    bool finetuningAble_ = false;
    int rotation_ = 0;
    int64_t startframeTime_ = 0;
    int64_t stopframeTime_ = 0;
    bool closing_ = false;
    bool loaded_ = false;
    MediaInfoProbe probe_;
    // The subtitle item chosen last, that a cancelled file panel goes back to.
    int subtitleItemShown_ = 0;
};
