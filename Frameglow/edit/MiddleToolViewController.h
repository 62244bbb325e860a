#pragma once
// The edit tool bar between the preview and the timeline, and the mediator of the main window:
// timeline seeks become preview seeks while allowed, the timeline's visible range becomes the
// preview's preload range, the preview's progress moves the play-head (on the main thread,
// without waiting), and the end of play ends the run. It drives play, pause, stop and full
// screen, disables what must not be used while the preview plays, keeps the timeline's selection
// and what it allows, selects the media browser's media type ("currentMediaTypeTag") and icon
// size, zooms the timeline and fits the pictures to the music. Its settings, trim and record
// buttons are shown only while the program has an editor or window for them to open.
//
// It opens the editors: the movie and music trim editors, the title editor over the preview
// (under one document undo step that gives the whole title back), and the Ken Burns, crop and
// fit editor, which takes the preview's place in the player box while play, seeking, deletion,
// settings and trimming are off. Each editor is made through its maker on first use and kept; a
// title editor is made anew for each title. An editor without a maker opens nothing.
//
// The preview's reports (playerViewController*) may come from any thread until the preview stops
// reporting, which it does before the tool bar goes away.

#include "EditBarButton.h"
#include "EditToolBarPorts.h"
#include "EditToolBarRules.h"
#include "EditorOpening.h"
#include "EditorPorts.h"

#include <KDSlideshow.h>
#include <KDSliderProgressView.h>

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>

class MiddleToolViewController : public QWidget,
                                 public KDSliderProgressViewDelegate,
                                 public KDKenBurnsViewControllerDelegate {
    Q_OBJECT
public:
    struct Ports {
        EditPreviewPort* preview = nullptr;
        EditTimelinePort* timeline = nullptr;
        EditMediaBrowserPort* mediaBrowser = nullptr;
        // The video track's effect objects, for the selection rules and the choice of editor.
        const EditorFacts* videoFacts = nullptr;
        EditProjectPort project;
        // The slideshow whose clips, titles and effect objects the editors edit.
        KDSlideshowPtr slideshow;
        EditorMakers editors;
    };

    explicit MiddleToolViewController(Ports ports, QWidget* parent = nullptr);
    ~MiddleToolViewController() override;

    virtual bool isTopToolView() const { return false; }

    // ---- actions of the buttons (and the keyboard) -------------------------------------------
    void playNpause();
    void stop();
    void gotoStart();
    void gotoEnd();
    void fullscreen();
    void deleteSelected();
    // Every clip of the lane that holds the selection.
    void selectAll();
    void syncAudioDuration();
    void addBlankFrame();
    void changeMediaType(int tag);
    void timelineZoomIn();
    void timelineZoomOut();
    // The zoom slider stands where the timeline's zoom is (the timeline may come after the bar).
    void updateTimelineZoomSlider();
    void resourceZoomIn();
    void resourceZoomOut();
    void soundRecord();
    // The selected clip's trim editor, or crop or fit of the selected photo.
    void doTrim();
    // The selected motion's Ken Burns (or crop or fit) editor, or the selected title's editor.
    void doSetting();

    // ---- the timeline controller's editing requests -----------------------------------------
    void timelinePopupMenuClickAtImageIndex(int64_t index, int64_t offset);
    void timelinePopupMenuClickAtQuartzIndex(int64_t index);
    void timelineEditMovieAtIndex(int64_t index);
    void timelineEditMusicAtIndex(int64_t index, int64_t trackIndex);
    void timelineEditSubtitleAtIndex(int64_t index, int64_t trackIndex);
    // Opens the editor a request names; nothing for none, or for an editor without a maker.
    void openEditor(const EditorRequest& request);

    // ---- the Ken Burns editor's reports, and the window's ------------------------------------
    void kenBurnsViewWillClose() override;
    void kenBurnsViewDidClosed() override;
    void kenBurnsBeginPreview() override;
    void kenBurnsEndPreview() override;
    // The window was minimised: the Ken Burns editor's preview stops.
    void stopKenburnsPreview();
    void closeSubtitleEditor();

    // ---- the timeline controller's reports ---------------------------------------------------
    bool timelineIsRunning() const;
    // From the timeline's seek thread: reaches the preview while seeking is allowed.
    void timelineSliderMovetoTime(double seconds);
    void timelineScrollToBeginIndex(int64_t beginIndex, int64_t endIndex);
    // `index` mv::kNotFound clears the selection.
    void timelineMouseDownAtTrack(SelectionTrack track, int64_t trackIndex, int64_t index, int64_t offset);
    void timelineVideoTrackDidCleared();

    // ---- the preview's reports (any thread) --------------------------------------------------
    // The played fraction 0..1.
    void playerViewControllerProgress(double fraction);
    void playerViewControllerDidCompleted();
    void playerViewControllerFullScreenDidPlayed();
    void playerViewControllerFullScreenDidPaused();

    // ---- the recording window's finished file (main thread) -----------------------------------
    // Placed on the second sound track at the play-head, or at 0 in an empty project.
    void recordWindowControllerCaptureSucceed(const QString& path);

    // ---- state --------------------------------------------------------------------------------
    int currentMediaTypeTag() const { return currentMediaTypeTag_; }
    const EditSelection& selection() const { return selection_; }
    EditAbilities abilities() const { return abilities_; }
    bool syncAble() const { return syncAble_; }
    void setSyncAble(bool on);
    bool canSeek() const { return canSeek_.load(); }
    void setCanSeek(bool on) { canSeek_.store(on); }
    bool canPlay() const { return canPlay_; }
    void setCanPlay(bool on) { canPlay_ = on; }

    // The main window's player box and the media browser's x, in the bar's coordinates; then
    // the layout follows (also at every resize of the window).
    void setPlayerContainerFrame(const QRectF& frame) { playerFrame_ = frame; }
    void setMediaBrowserX(double x) { mediaBrowserX_ = x; }
    virtual void updateMediaTypeContanerPosition();
    // The main window's player box, where the preview and the Ken Burns editor take turns.
    void setPlayerContainer(QWidget* box);
    QWidget* playerContainer() const { return playerContainer_; }

    // The controls, for the window and the tests.
    EditBarButton* playButton() const { return playButton_; }
    EditBarButton* stopButton() const { return stopButton_; }
    EditBarButton* fullButton() const { return fullButton_; }
    EditBarButton* deleteButton() const { return deleteButton_; }
    EditBarButton* settingButton() const { return settingButton_; }
    EditBarButton* trimButton() const { return trimButton_; }
    EditBarButton* soundRecordButton() const { return soundRecordButton_; }
    EditBarButton* syncDurationButton() const { return syncDurationButton_; }
    EditBarButton* addBlankButton() const { return addBlankButton_; }
    EditBarButton* zoomInTimelineButton() const { return zoomInTimelineButton_; }
    EditBarButton* zoomOutTimelineButton() const { return zoomOutTimelineButton_; }
    EditBarButton* tab(int tag) const;
    QWidget* mediaTypeContainer() const { return mediaTypeContainer_; }
    KDSliderProgressView* timelineZoomSlider() const { return timelineZoomSlider_; }
    KDSliderProgressView* resourceSlider() const { return resourceSlider_; }
    // The buttons that follow play (enabled when idle): add blank, build, switch, go to start and
    // end, slider control, record.
    QList<QWidget*> playDependentControls() const;

    void sliderProgressView(KDSliderProgressView* view, double percent) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The player box's resizing: what shows in the preview's place follows the preview's frame.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    const Ports& ports() const { return ports_; }
    // Which rules the trim and settings commands and the photo pop-up menu follow.
    virtual ToolBarForm editorForm() const { return ToolBarForm::Base; }
    QWidget* zoomInMedia() const { return zoomInMedia_; }
    QWidget* zoomOutMedia() const { return zoomOutMedia_; }
    EditBarLayout editButtonsLayout() const;
    EditBarButton* makeButton(const char* image, const char* alternate, const char* toolTip);
    void updateButtonStateByTag(int tag);

private:
    void initControls();
    void updatePlayerEnableStatus(bool enabled);
    void selectMediaType();
    void updateMediaSelectedButtonState();
    void showAbilities();
    void endOfPlay();

    const EditorFacts& videoFacts() const;

    // ---- the editors' openers ----
    void trimMovie(int64_t index);
    void trimAudio(int64_t index, int64_t trackIndex);
    void editSubtitle(int64_t index, int64_t trackIndex);
    // The title's undo (and redo) step: registers its own reverse, then title `index` of title
    // track `trackIndex`, as the track holds it now, takes every value of the backup.
    void restoreTitle(int64_t trackIndex, int64_t index, const KDTitlePtr& backup);
    void doKenburns(int64_t index, int64_t offset);
    void cropImage(int64_t index, int64_t offset, bool kenBurnsOffered);
    void fixImage(int64_t index, int64_t offset, bool kenBurnsOffered);
    // The Ken Burns editor for photo `offset` of effect object `index`, in the preview's place;
    // none (and nothing changed) without the editor or the object.
    KenBurnsEditorPort* prepareKenburns(int64_t index, int64_t offset);
    mv::UndoManager* undoManager() const;
    // The Ken Burns editor's view or player takes the place of what the player box shows.
    void showInPlayerBox(QWidget* view);
    void releaseFromPlayerBox();

    Ports ports_;
    std::atomic<bool> canSeek_ {true};
    bool canPlay_ = true;
    bool syncAble_ = false;
    int currentMediaTypeTag_ = 0;
    EditSelection selection_;
    EditAbilities abilities_;
    EditAbilities abilitiesBackup_;
    QRectF playerFrame_;
    double mediaBrowserX_ = 0.0;
    QPointer<QWidget> playerContainer_;
    // What the player box shows in the preview's place (none: the preview).
    QPointer<QWidget> shownInBox_;
    bool kenBurnsOpen_ = false;

    std::unique_ptr<MovieTrimEditorPort> movieEditer_;
    std::unique_ptr<MusicTrimEditorPort> musicEditer_;
    std::unique_ptr<KenBurnsEditorPort> kenburnsViewController_;
    std::unique_ptr<TitleEditorPort> subtitleController_;

    QWidget* mediaTypeContainer_ = nullptr;
    EditBarButton* tabs_[kMediaTypeCount] {};
    EditBarButton* playButton_ = nullptr;
    EditBarButton* stopButton_ = nullptr;
    EditBarButton* fullButton_ = nullptr;
    EditBarButton* toMiniWinButton_ = nullptr;
    EditBarButton* zoomOutTimelineButton_ = nullptr;
    EditBarButton* zoomInTimelineButton_ = nullptr;
    EditBarButton* zoomOutMedia_ = nullptr;
    EditBarButton* zoomInMedia_ = nullptr;
    EditBarButton* deleteButton_ = nullptr;
    EditBarButton* settingButton_ = nullptr;
    EditBarButton* trimButton_ = nullptr;
    EditBarButton* soundRecordButton_ = nullptr;
    EditBarButton* syncDurationButton_ = nullptr;
    EditBarButton* switchButton_ = nullptr;
    EditBarButton* sliderControlButton_ = nullptr;
    EditBarButton* gotoStartButton_ = nullptr;
    EditBarButton* gotoEndButton_ = nullptr;
    EditBarButton* buildMovieButton_ = nullptr;
    EditBarButton* addBlankButton_ = nullptr;
    KDSliderProgressView* timelineZoomSlider_ = nullptr;
    KDSliderProgressView* resourceSlider_ = nullptr;
};

// The edition's tool bar, the one the main window uses: no media-type tabs or icon slider (the
// top bar has them), no fit-to-music button, its own layout around the player's centre line,
// and the record button opening the recording window.
class HBMiddleToolViewController final : public MiddleToolViewController {
    Q_OBJECT
public:
    explicit HBMiddleToolViewController(Ports ports, QWidget* parent = nullptr);
    ~HBMiddleToolViewController() override;
    void updateMediaTypeContanerPosition() override;

protected:
    ToolBarForm editorForm() const override { return ToolBarForm::Edition; }
};
