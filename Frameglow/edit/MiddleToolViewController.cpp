/*
 * Runs the tool bar that links the timeline, the preview and the media browser: clicks and slider
 * moves go out through the ports, and reports from the timeline and the preview come back as calls
 * that set the buttons. A click in the timeline becomes the kept selection, which decides whether
 * delete, trim and settings are enabled; the last two turn it into a request that openEditor
 * passes to the matching editor. The photo editor takes over the player box, so opening it saves
 * the edit buttons' abilities and locks playing and seeking, and its closing report undoes both.
 * Progress and end-of-play reports are queued to the bar's own thread before they touch a widget.
 * The derived bar at the end hides some controls and orders the edit buttons differently.
 */
#include "MiddleToolViewController.h"

#include "EditorAvailability.h"

#include <KDAudio.h>
#include <KDSkin.h>
#include <KDTitle.h>
#include <Localization.h>
#include <Log.h>
#include <MainThread.h>
#include <UserDefaults.h>

#include <QEvent>
#include <QPainter>

namespace {

// The settings key that remembers the chosen media tab: changeMediaType writes it and initControls
// reads it back.
const QString kCurrentMediaTypeTagKey = QStringLiteral("currentMediaTypeTag");
// The constructor pins the widget to this height, and the layout centres every control on it.
constexpr double kBarHeight = 36.0;

// A null name gives a null image, which lets makeButton build buttons that have no picture.
QImage skin(const char* name)
{
    return name ? KDSkin::imageNamed(QLatin1String(name)) : QImage();
}

// The video track as the rules see it; a bar without one sees an empty track.
class NoObjects final : public EditorFacts {
public:
    // Zero objects, so no index is in range; the other answers are false or 0 whatever index they
    // are given.
    int64_t count() const override { return 0; }
    bool isMovie(int64_t) const override { return false; }
    bool isMotion(int64_t) const override { return false; }
    bool isNoneEffect(int64_t) const override { return false; }
    int64_t needImageCount(int64_t) const override { return 0; }
    bool sharesPrev(int64_t) const override { return false; }
    bool sharesNext(int64_t) const override { return false; }
    bool isKenburns(int64_t) const override { return false; }
    bool isCroped(int64_t, int64_t) const override { return false; }
};

// `replacement` takes `current`'s frame and place in the player box.
void replaceInBox(QWidget* box, QWidget* current, QWidget* replacement)
{
    // Without a box or a replacement the current widget stays as it is. When both are the same
    // widget, going on would hide it and show it again.
    if (!box || !replacement || current == replacement)
        return;
    // The frame is relative to the box, so it fits the replacement once that is a child of the
    // same box.
    if (current)
        replacement->setGeometry(current->geometry());
    // Qt hides a widget when its parent changes, so the show() below is needed even for one that
    // was visible before.
    if (replacement->parentWidget() != box)
        replacement->setParent(box);
    if (current)
        current->hide();
    replacement->show();
    // Puts the widget above the box's other children, which could otherwise cover it.
    replacement->raise();
}

// Places the widget at `x` with equal room above and below. A slider 16 high in the bar of 36 gets
// y = (36 - 16) / 2 = 10; an odd remainder is cut, so a height of 21 gives 7.5 and lands on 7.
void centreVertically(QWidget* widget, double x, double barHeight)
{
    widget->move(static_cast<int>(x), static_cast<int>((barHeight - widget->height()) / 2.0));
}

} // namespace

MiddleToolViewController::MiddleToolViewController(Ports ports, QWidget* parent)
    : QWidget(parent)
    , ports_(std::move(ports))
{
    // The ports are already moved into ports_ here, and initControls relies on that: it asks the
    // timeline for its zoom and tells the media browser which tab is chosen.
    setFixedHeight(static_cast<int>(kBarHeight));
    initControls();
}

MiddleToolViewController::~MiddleToolViewController()
{
    // The title steps call back into this bar; the editors' widgets leave the player box first.
    if (mv::UndoManager* undo = undoManager())
        undo->removeAllActionsWithTarget(this);
    // With an editor still shown in the box this asks the preview for its view, so the preview has
    // to outlive the bar.
    releaseFromPlayerBox();
    // An editor without a delegate can no longer report its closing to a bar that is being
    // destroyed.
    if (kenburnsViewController_)
        kenburnsViewController_->setDelegate(nullptr);
}

// Builds a button as a child of the bar, so Qt deletes it with the bar. Each argument may be null:
// no picture, no pressed picture or no tool tip.
EditBarButton* MiddleToolViewController::makeButton(const char* image, const char* alternate, const char* toolTip)
{
    auto* button = new EditBarButton(this);
    button->setImages(skin(image), skin(alternate));
    if (toolTip)
        button->setToolTip(mv::localizedString(QLatin1String(toolTip)));
    return button;
}

// Builds the controls in dependency order: tabs, buttons and sliders first, then the starting
// states. Restoring the stored tab comes last because it sets both the tabs and the icon size
// slider.
void MiddleToolViewController::initControls()
{
    // The tabs sit in a container of their own, so the layout moves them as one block and the
    // derived bar hides them with one call.
    mediaTypeContainer_ = new QWidget(this);
    const struct {
        MediaTypeTag tag;
        const char* image;
        const char* selected;
        const char* toolTip;
    } tabs[] = {
        {MediaTypeTag::Image, "Media_Image.png", "Media_Image_Selected.png", "Lan_ImageTabItem"},
        {MediaTypeTag::Movie, "Media_Movie.png", "Media_Movie_Selected.png", "Lan_MovieTabItem"},
        {MediaTypeTag::Sound, "Media_Sound.png", "Media_Sound_Selected.png", "Lan_AudioTabItem"},
        {MediaTypeTag::Effect, "Media_Effect.png", "Media_Effect_Selected.png", "Lan_EffectTabItem"},
        {MediaTypeTag::Title, "Media_Subtitle.png", "Media_Subtitle_Selected.png", "Lan_TitleTabItem"},
    };
    int x = 0;
    for (const auto& t : tabs) {
        auto* button = makeButton(t.image, t.selected, t.toolTip);
        button->setParent(mediaTypeContainer_);
        button->setCheckable(true);
        button->setTag(static_cast<int>(t.tag));
        // `x` counts inside the container. With tabs 30 wide they start at 0, 32, 64, 96 and 128.
        button->move(x, 0);
        x += button->width() + 2;
        // Stored by tag, not by the order of the table above, because tab() and
        // updateButtonStateByTag use the tag as the index.
        tabs_[static_cast<int>(t.tag)] = button;
        // A click has already flipped the checkable button, so clicking the chosen tab unchecks
        // it. changeMediaType sets the checks of all tabs anew and thereby restores it.
        connect(button, &QAbstractButton::clicked, this, [this, tag = button->tag()] { changeMediaType(tag); });
    }
    // The width includes the gap after the last tab: five tabs 30 wide give 5 * 32 = 160. The
    // height is taken from the first tab alone.
    mediaTypeContainer_->resize(x, tabs_[0]->height());

    playButton_ = makeButton("Middle_Play.png", "Middle_Pause.png", "Lan_PlayButton");
    // Checked stands for playing. The click toggles the button by itself, so the play methods set
    // the state explicitly rather than trust the toggle.
    playButton_->setCheckable(true);
    stopButton_ = makeButton("Middle_Stop.png", "Middle_Stop_Click.png", "Lan_StopButton");
    fullButton_ = makeButton("Middle_FullScreen.png", nullptr, "Lan_FullScreen");
    toMiniWinButton_ = makeButton("Middle_toMiniNormal.png", "Middle_toMiniPress.png", "Lan_ChangeToMiniWin");
    zoomOutTimelineButton_ = makeButton("TL_ZoomOut.png", nullptr, "Lan_Zoom_Out_Timeline");
    zoomInTimelineButton_ = makeButton("TL_ZoomIn.png", nullptr, "Lan_Zoom_In_Timeline");
    zoomOutMedia_ = makeButton("Folistra_Small.png", nullptr, "Lan_Zoom_Out");
    zoomInMedia_ = makeButton("Folistra_Large.png", nullptr, "Lan_Zoom_In");
    deleteButton_ = makeButton("Middle_Delete.png", "Middle_Delete_Click.png", "Lan_DeleteBtn");
    settingButton_ = makeButton("Middle_Setting.png", "Middle_Setting_Click.png", "Lan_EditImageSubtitle");
    trimButton_ = makeButton("Middle_Trim.png", "Middle_Trim_Click.png", "Lan_VideoAudioTrim");
    soundRecordButton_ = makeButton("Middle_SoundRecord.png", "Middle_SoundRecord_Click.png", "Lan_SoundRecord");
    syncDurationButton_ = makeButton("Middle_Sync.png", "Middle_Sync_Click.png", "Lan_SynchronizeBtn");
    addBlankButton_ = makeButton("Blank.png", nullptr, "Lan_AddBlank");
    switchButton_ = makeButton(nullptr, nullptr, nullptr);
    sliderControlButton_ = makeButton(nullptr, nullptr, nullptr);
    gotoStartButton_ = makeButton(nullptr, nullptr, "Lan_TrimStartBtn");
    gotoEndButton_ = makeButton(nullptr, nullptr, "Lan_TrimStopBtn");
    buildMovieButton_ = makeButton(nullptr, nullptr, nullptr);
    // Set here instead of through makeButton because the translated text is trimmed first.
    buildMovieButton_->setToolTip(mv::localizedString(QStringLiteral("Lan_BuildMovie")).trimmed());
    // Buttons of the window's layout that this bar does not show.
    for (QWidget* hidden : {gotoEndButton_, gotoStartButton_, sliderControlButton_, buildMovieButton_,
                            addBlankButton_, switchButton_, toMiniWinButton_})
        hidden->hide();

    connect(playButton_, &QAbstractButton::clicked, this, &MiddleToolViewController::playNpause);
    connect(stopButton_, &QAbstractButton::clicked, this, &MiddleToolViewController::stop);
    connect(fullButton_, &QAbstractButton::clicked, this, &MiddleToolViewController::fullscreen);
    connect(zoomOutTimelineButton_, &QAbstractButton::clicked, this, &MiddleToolViewController::timelineZoomOut);
    connect(zoomInTimelineButton_, &QAbstractButton::clicked, this, &MiddleToolViewController::timelineZoomIn);
    connect(zoomOutMedia_, &QAbstractButton::clicked, this, &MiddleToolViewController::resourceZoomOut);
    connect(zoomInMedia_, &QAbstractButton::clicked, this, &MiddleToolViewController::resourceZoomIn);
    connect(deleteButton_, &QAbstractButton::clicked, this, &MiddleToolViewController::deleteSelected);
    connect(soundRecordButton_, &QAbstractButton::clicked, this, &MiddleToolViewController::soundRecord);
    connect(trimButton_, &QAbstractButton::clicked, this, &MiddleToolViewController::doTrim);
    connect(settingButton_, &QAbstractButton::clicked, this, &MiddleToolViewController::doSetting);
    connect(syncDurationButton_, &QAbstractButton::clicked, this, &MiddleToolViewController::syncAudioDuration);
    connect(addBlankButton_, &QAbstractButton::clicked, this, &MiddleToolViewController::addBlankFrame);
    connect(gotoStartButton_, &QAbstractButton::clicked, this, &MiddleToolViewController::gotoStart);
    connect(gotoEndButton_, &QAbstractButton::clicked, this, &MiddleToolViewController::gotoEnd);

    // Loops over the addresses of the two members, so one body creates both sliders and stores
    // them. They share the delegate, and sliderProgressView tells them apart by pointer.
    for (KDSliderProgressView** slider : {&timelineZoomSlider_, &resourceSlider_}) {
        *slider = new KDSliderProgressView(this);
        (*slider)->setBackgroundImage(skin("Slider_Background.png"));
        (*slider)->setForegroundImage(skin("Slider_Foreground.png"));
        (*slider)->setSlider(skin("Slider_Normal.png"));
        (*slider)->setHightlightSlider(skin("Slider_Selected.png"));
        (*slider)->resize(90, 16);
        (*slider)->setDelegate(this);
    }
    // Starts the slider at the zoom the timeline already has, so the first zoom step counts from
    // there.
    updateTimelineZoomSlider();

    // Nothing is selected yet: delete, settings, trim and fit to music wait for a selection.
    for (QWidget* off : {static_cast<QWidget*>(deleteButton_), static_cast<QWidget*>(settingButton_),
                         static_cast<QWidget*>(trimButton_), static_cast<QWidget*>(syncDurationButton_)})
        off->setEnabled(false);
    // Recording needs no selection, so this button starts enabled, unlike the four above.
    soundRecordButton_->setEnabled(true);

    // Settings, trim and record open editors and the recording window; each is shown only while
    // something it opens is there.
    const EditorControls offered = editorControls();
    // The buttons are hidden, not disabled: later code keeps switching their enabled state, and a
    // hidden button also gives up its room in the layout.
    for (auto [button, shown] : {std::pair {settingButton_, offered.settingButton},
                                 std::pair {trimButton_, offered.trimButton},
                                 std::pair {soundRecordButton_, offered.recordButton}})
        if (!shown)
            button->hide();

    const qint64 stored = mv::UserDefaults::standard().integerForKey(kCurrentMediaTypeTagKey);
    // A stored number that names no tab (a settings file edited by hand) reads as the photos.
    currentMediaTypeTag_ = isMediaTypeTag(stored) ? static_cast<int>(stored) : 0;
    // Called directly instead of through changeMediaType, so starting up does not write the
    // setting back.
    selectMediaType();
}

EditBarButton* MiddleToolViewController::tab(int tag) const
{
    // The range check guards the array; a number that names no tab gives null.
    return isMediaTypeTag(tag) ? tabs_[tag] : nullptr;
}

// The controls that are off while the preview plays, set together by updatePlayerEnableStatus.
// Play, stop and full screen are left out because they must work during play. initControls hides
// all of these except the record button, yet they are still created, since this list is used
// without null checks.
QList<QWidget*> MiddleToolViewController::playDependentControls() const
{
    return {addBlankButton_,  buildMovieButton_,   switchButton_,     gotoStartButton_,
            gotoEndButton_,   sliderControlButton_, soundRecordButton_};
}

// ---- actions ------------------------------------------------------------------------------------

void MiddleToolViewController::playNpause()
{
    // False while the Ken Burns editor is open. The click has already checked the button, so it is
    // unchecked again before leaving.
    if (!canPlay_) {
        playButton_->setChecked(false);
        return;
    }
    // The preview is asked, not the button, whose checked state the click has just flipped.
    if (ports_.preview->isRunning()) {
        ports_.preview->pause();
        ports_.timeline->endRun();
        playButton_->setChecked(false);
        updatePlayerEnableStatus(true);
    } else {
        ports_.preview->play();
        ports_.timeline->beginRun();
        playButton_->setChecked(true);
        updatePlayerEnableStatus(false);
    }
}

// Stops, returns both the preview and the timeline's slider to 0 and unlocks what playing had
// switched off. It does not ask whether anything was running, so gotoStart can use it simply to
// rewind.
void MiddleToolViewController::stop()
{
    ports_.preview->stop();
    ports_.preview->seekTo(0.0);
    ports_.timeline->moveSliderToTime(0.0);
    ports_.timeline->endRun();
    playButton_->setChecked(false);
    updatePlayerEnableStatus(true);
}

void MiddleToolViewController::gotoStart()
{
    stop();
}

void MiddleToolViewController::gotoEnd()
{
    ports_.preview->stop();
    // Without a duration function the end is taken as 0, the same place as the start.
    const double end = ports_.project.timelineDuration ? ports_.project.timelineDuration() : 0.0;
    ports_.preview->seekTo(end);
    ports_.timeline->moveSliderToTime(end);
    ports_.timeline->endRun();
    playButton_->setChecked(false);
}

void MiddleToolViewController::fullscreen()
{
    ports_.preview->fullScreen();
}

void MiddleToolViewController::deleteSelected()
{
    ports_.timeline->deleteSelected();
}

void MiddleToolViewController::selectAll()
{
    ports_.timeline->selectAll();
}

void MiddleToolViewController::syncAudioDuration()
{
    // The project's functions are optional; where one is not set, its button does nothing.
    if (ports_.project.synchronize)
        ports_.project.synchronize();
}

void MiddleToolViewController::addBlankFrame()
{
    if (ports_.project.addBlankImage)
        ports_.project.addBlankImage();
    gotoEnd();
}

void MiddleToolViewController::changeMediaType(int tag)
{
    // Refused before anything changes, so a number that names no tab is neither shown nor stored.
    if (!isMediaTypeTag(tag))
        return;
    currentMediaTypeTag_ = tag;
    selectMediaType();
    mv::UserDefaults::standard().setInteger(kCurrentMediaTypeTagKey, tag);
}

// Carries the zoom from the timeline to the slider, the opposite way to sliderProgressView. Either
// of them may be absent, and then nothing happens.
void MiddleToolViewController::updateTimelineZoomSlider()
{
    if (ports_.timeline && timelineZoomSlider_)
        timelineZoomSlider_->setProgress(ports_.timeline->zoomSlideProgress());
}

// One step from where the slider stands now. The new value goes to the timeline and is also set on
// the slider, because the next step starts from the slider's position.
void MiddleToolViewController::timelineZoomIn()
{
    const double progress = zoomStepProgress(timelineZoomSlider_->progress(), true);
    ports_.timeline->zoomBySliderProgress(progress);
    timelineZoomSlider_->setProgress(progress);
}

void MiddleToolViewController::timelineZoomOut()
{
    const double progress = zoomStepProgress(timelineZoomSlider_->progress(), false);
    ports_.timeline->zoomBySliderProgress(progress);
    timelineZoomSlider_->setProgress(progress);
}

// Jumps to the largest icons in one click. The browser counts icon size from 0 to 1 and the slider
// from 0 to 100, so 1.0 and 100.0 are the same size.
void MiddleToolViewController::resourceZoomIn()
{
    if (ports_.mediaBrowser)
        ports_.mediaBrowser->updateIconSize(1.0, currentMediaTypeTag_);
    resourceSlider_->setProgress(100.0);
}

void MiddleToolViewController::resourceZoomOut()
{
    if (ports_.mediaBrowser)
        ports_.mediaBrowser->updateIconSize(0.0, currentMediaTypeTag_);
    resourceSlider_->setProgress(0.0);
}

void MiddleToolViewController::soundRecord()
{
    if (ports_.project.openRecordingWindow)
        ports_.project.openRecordingWindow();
}

// Both sliders report percent. The browser wants a fraction, so 40 becomes 0.4, while the timeline
// takes the percent unchanged.
void MiddleToolViewController::sliderProgressView(KDSliderProgressView* view, double percent)
{
    if (view == resourceSlider_ && ports_.mediaBrowser)
        ports_.mediaBrowser->updateIconSize(percent / 100.0, currentMediaTypeTag_);
    else if (view == timelineZoomSlider_)
        ports_.timeline->zoomBySliderProgress(percent);
}

// ---- the timeline's reports -------------------------------------------------------------------

bool MiddleToolViewController::timelineIsRunning() const
{
    return ports_.preview->isRunning();
}

void MiddleToolViewController::timelineSliderMovetoTime(double seconds)
{
    // Off while the Ken Burns editor is open, so moving the timeline's slider then leaves the
    // preview where it is.
    if (canSeek_.load())
        ports_.preview->seekTo(seconds);
}

void MiddleToolViewController::timelineScrollToBeginIndex(int64_t beginIndex, int64_t endIndex)
{
    // Only when both ends are missing is there nothing to show and the preview is emptied;
    // otherwise the range is passed on as it came.
    if (beginIndex == mv::kNotFound && endIndex == mv::kNotFound)
        ports_.preview->clear();
    else
        ports_.preview->loadDataFromQuartzIndex(beginIndex, endIndex);
}

void MiddleToolViewController::timelineMouseDownAtTrack(SelectionTrack track, int64_t trackIndex, int64_t index,
                                                        int64_t offset)
{
    // Kept for doTrim and doSetting, which judge it against the video track's facts again when
    // they are pressed.
    selection_ = selectionAt(track, trackIndex, index, offset, videoFacts());
    updateMediaSelectedButtonState();
}

void MiddleToolViewController::timelineVideoTrackDidCleared()
{
    ports_.preview->blankScreen();
}

// ---- the preview's reports --------------------------------------------------------------------

void MiddleToolViewController::playerViewControllerProgress(double fraction)
{
    // Drops a report that arrives when the preview is no longer running; it would move the slider
    // away from where stop() or gotoEnd() put it.
    if (!ports_.preview->isRunning())
        return;
    // Queued with the bar as context: the call runs on the bar's thread and is discarded if the
    // bar is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, fraction] {
            // Read inside the queued call, so the project is asked on the bar's thread. A fraction
            // of 0.25 of a 40 second video track moves the slider to 10 seconds; without a
            // duration function it goes to 0.
            const double duration = ports_.project.videoTrackDuration ? ports_.project.videoTrackDuration() : 0.0;
            ports_.timeline->moveSliderToTime(duration * fraction);
        },
        Qt::QueuedConnection);
}

void MiddleToolViewController::playerViewControllerDidCompleted()
{
    // Queued, so the preview's own call has returned before the buttons and the timeline change.
    QMetaObject::invokeMethod(this, [this] { endOfPlay(); }, Qt::QueuedConnection);
}

void MiddleToolViewController::playerViewControllerFullScreenDidPlayed()
{
    // Only the play button follows full-screen playing; the timeline's run and the other controls
    // are left as they were.
    QMetaObject::invokeMethod(this, [this] { playButton_->setChecked(true); }, Qt::QueuedConnection);
}

void MiddleToolViewController::playerViewControllerFullScreenDidPaused()
{
    QMetaObject::invokeMethod(this, [this] { playButton_->setChecked(false); }, Qt::QueuedConnection);
}

// What stop() does without stopping or rewinding: the preview has finished by itself, and the
// timeline's slider stays where playing ended.
void MiddleToolViewController::endOfPlay()
{
    playButton_->setChecked(false);
    ports_.timeline->endRun();
    updatePlayerEnableStatus(true);
}

void MiddleToolViewController::recordWindowControllerCaptureSucceed(const QString& path)
{
    // An empty slideshow puts the recording at 0 whatever time the timeline shows. With 20 seconds
    // of show and the slider at 7.5, the recording starts at 7.5.
    const double length = ports_.project.slideshowDuration ? ports_.project.slideshowDuration() : 0.0;
    const double at = length == 0.0 ? 0.0 : ports_.timeline->currentTime();
    if (ports_.project.insertAudio)
        ports_.project.insertAudio(path, at, 1);
}

// ---- the editors ----------------------------------------------------------------------------------

const EditorFacts& MiddleToolViewController::videoFacts() const
{
    static const NoObjects noObjects;
    return ports_.videoFacts ? *ports_.videoFacts : noObjects;
}

// Which editor opens is decided by a rule outside this class. The rule answers with a request, and
// openEditor turns the kind None into no action.
void MiddleToolViewController::doTrim()
{
    openEditor(trimRequest(editorForm(), selection_, videoFacts()));
}

void MiddleToolViewController::doSetting()
{
    openEditor(settingRequest(editorForm(), selection_, videoFacts()));
}

void MiddleToolViewController::timelinePopupMenuClickAtImageIndex(int64_t index, int64_t offset)
{
    openEditor(photoMenuRequest(editorForm(), index, offset, videoFacts()));
}

void MiddleToolViewController::timelinePopupMenuClickAtQuartzIndex(int64_t index)
{
    openEditor(effectMenuRequest(index, videoFacts()));
}

// This report and the two after it name their item themselves, so they skip the request rules. The
// methods they call look the item up and check its type themselves.
void MiddleToolViewController::timelineEditMovieAtIndex(int64_t index)
{
    trimMovie(index);
}

void MiddleToolViewController::timelineEditMusicAtIndex(int64_t index, int64_t trackIndex)
{
    trimAudio(index, trackIndex);
}

void MiddleToolViewController::timelineEditSubtitleAtIndex(int64_t index, int64_t trackIndex)
{
    editSubtitle(index, trackIndex);
}

void MiddleToolViewController::openEditor(const EditorRequest& request)
{
    // Without a default case, a compiler that warns about unhandled enum values points here when a
    // new editor kind is added.
    switch (request.kind) {
    case EditorKind::None: return;
    case EditorKind::MovieTrim: return trimMovie(request.index);
    case EditorKind::MusicTrim: return trimAudio(request.index, request.trackIndex);
    case EditorKind::Title: return editSubtitle(request.index, request.trackIndex);
    case EditorKind::KenBurns: return doKenburns(request.index, request.offset);
    case EditorKind::Crop: return cropImage(request.index, request.offset, request.kenBurnsOffered);
    case EditorKind::Fit: return fixImage(request.index, request.offset, request.kenBurnsOffered);
    }
}

void MiddleToolViewController::trimMovie(int64_t index)
{
    // Needs the slideshow and either an editor from an earlier call or a way to make one.
    if (!ports_.slideshow || (!movieEditer_ && !ports_.editors.movieTrim))
        return;
    const KDVideoTrackPtr video = ports_.slideshow->videoTrack();
    // The cast gives null both for an object that is not a movie and for an index that yielded no
    // object, so one test covers both.
    const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(video->quartzObjectAtIndex(index));
    if (!movie)
        return;
    // Made on first use, after the movie is known to exist, and then kept for later calls. The
    // factory may fail, and then nothing opens.
    if (!movieEditer_ && !(movieEditer_ = ports_.editors.movieTrim()))
        return;
    movieEditer_->editMovie(video, index, movie, video->connectedDurationAtIndex(index));
}

void MiddleToolViewController::trimAudio(int64_t index, int64_t trackIndex)
{
    if (!ports_.slideshow || (!musicEditer_ && !ports_.editors.musicTrim))
        return;
    // The track number comes from outside and is checked before it is used to fetch the track.
    if (trackIndex < 0 || trackIndex >= ports_.slideshow->countOfAudioTracks())
        return;
    const KDTrackPtr track = ports_.slideshow->audioTrackAtIndex(trackIndex);
    const auto clip = std::dynamic_pointer_cast<KDAudio>(track->mediaAtIndex(index));
    if (!clip)
        return;
    // The editor's window runs modally, on the main thread.
    mv::runOnMainThread(
        [this, track, index, clip] {
            // The editor is created inside the call so that its first creation, like its window,
            // happens on the main thread. The captured pointers keep the track and the clip alive
            // until then.
            if (!musicEditer_ && !(musicEditer_ = ports_.editors.musicTrim()))
                return;
            musicEditer_->editMusic(track, index, clip);
        },
        true);
}

void MiddleToolViewController::editSubtitle(int64_t index, int64_t trackIndex)
{
    // Unlike the movie and sound editors, the title editor is asked of its factory on every call,
    // so the factory itself is required here.
    if (!ports_.slideshow || !ports_.editors.title)
        return;
    if (trackIndex < 0 || trackIndex >= ports_.slideshow->countOfTitleTracks())
        return;
    const KDTrackPtr track = ports_.slideshow->titleTrackAtIndex(trackIndex);
    const auto title = std::dynamic_pointer_cast<KDTitle>(track->mediaAtIndex(index));
    if (!title)
        return;
    if (mv::UndoManager* undo = undoManager()) {
        // The copy is taken before the editor opens, so one undo returns the title to its state
        // before the whole editing session. The step keeps the track and the position, not the
        // title object, and restoreTitle looks the title up again.
        const auto backup = std::dynamic_pointer_cast<KDTitle>(title->copy());
        undo->registerUndo(this, [this, trackIndex, index, backup] { restoreTitle(trackIndex, index, backup); });
        if (ports_.project.stepChanged)
            ports_.project.stepChanged(EditProjectPort::StepChange::Done);
    }
    // Shows the middle of the title, so that it is on screen while being edited: a start of 4 and
    // a duration of 6 seek to 7 seconds. Skipped while seeking is locked.
    if (canSeek_.load())
        ports_.preview->seekTo(title->trackStart() + title->duration() * 0.5);
    // Kept so that closeSubtitleEditor can reach the open editor later.
    subtitleController_ = ports_.editors.title();
    if (subtitleController_)
        subtitleController_->editTitle(title, ports_.preview->view());
}

// Puts a saved state back into the title and serves undo and redo alike, because each run
// registers the opposite step. After an edit from A to B, undo saves B and restores A; redo then
// saves A and restores B.
void MiddleToolViewController::restoreTitle(int64_t trackIndex, int64_t index, const KDTitlePtr& backup)
{
    // The title in the track now: undoing and redoing the title's drop puts a copy of it back, so
    // the object edited back then may no longer be the one the track shows.
    if (!ports_.slideshow || trackIndex < 0 || trackIndex >= ports_.slideshow->countOfTitleTracks())
        return;
    const auto title
        = std::dynamic_pointer_cast<KDTitle>(ports_.slideshow->titleTrackAtIndex(trackIndex)->mediaAtIndex(index));
    if (!title)
        return;
    mv::UndoManager* undo = undoManager();
    if (undo) {
        // Copied before copyFromSource overwrites the title, or the opposite step would hold the
        // state being restored.
        const auto reverse = std::dynamic_pointer_cast<KDTitle>(title->copy());
        undo->registerUndo(this, [this, trackIndex, index, reverse] { restoreTitle(trackIndex, index, reverse); });
    }
    // Writes into the title already in the track instead of replacing it, so others holding that
    // object see the restored state.
    title->copyFromSource(*backup);
    // The project is told only while the undo manager is really undoing or redoing, and which of
    // the two it is.
    if (ports_.project.stepChanged && undo && (undo->isUndoing() || undo->isRedoing()))
        ports_.project.stepChanged(undo->isUndoing() ? EditProjectPort::StepChange::Undone
                                                     : EditProjectPort::StepChange::Redone);
}

mv::UndoManager* MiddleToolViewController::undoManager() const
{
    // Null when the project offers no undo; callers test for it and then work without undo steps.
    return ports_.project.undoManager ? ports_.project.undoManager() : nullptr;
}

// This and the two methods below differ only in the mode they start; prepareKenburns does the
// shared setup and answers null when the editor cannot open.
void MiddleToolViewController::doKenburns(int64_t index, int64_t offset)
{
    if (KenBurnsEditorPort* editor = prepareKenburns(index, offset))
        editor->doKenburns();
}

void MiddleToolViewController::cropImage(int64_t index, int64_t offset, bool kenBurnsOffered)
{
    if (KenBurnsEditorPort* editor = prepareKenburns(index, offset))
        editor->doCrop(kenBurnsOffered);
}

void MiddleToolViewController::fixImage(int64_t index, int64_t offset, bool kenBurnsOffered)
{
    if (KenBurnsEditorPort* editor = prepareKenburns(index, offset))
        editor->doFix(kenBurnsOffered);
}

// Gets the photo editor ready for one object and puts it in the player box. Every refusal comes
// before the bar is locked, so a failed call leaves buttons, timeline and preview as they were.
KenBurnsEditorPort* MiddleToolViewController::prepareKenburns(int64_t index, int64_t offset)
{
    if (!ports_.slideshow || (!kenburnsViewController_ && !ports_.editors.kenBurns))
        return nullptr;
    const KDQuartzObjectPtr object = ports_.slideshow->videoTrack()->quartzObjectAtIndex(index);
    if (!object)
        return nullptr;
    if (!kenburnsViewController_ && !(kenburnsViewController_ = ports_.editors.kenBurns()))
        return nullptr;
    KenBurnsEditorPort& editor = *kenburnsViewController_;
    // A second request while the editor is open only changes what it edits: the abilities saved
    // when it opened stay the ones it gives back.
    if (!kenBurnsOpen_) {
        kenBurnsOpen_ = true;
        // Saved before the abilities are cleared below; kenBurnsViewDidClosed gives them back.
        abilitiesBackup_ = abilities_;
        ports_.timeline->setDeleteAble(false);
        ports_.timeline->setSeekAble(false);
        abilities_ = {};
        showAbilities();
        for (QWidget* button : std::initializer_list<QWidget*> {playButton_, stopButton_, fullButton_, soundRecordButton_})
            button->setEnabled(false);
        // Disabling the button stops only clicks on it; this flag also stops playNpause when it is
        // called in another way.
        canPlay_ = false;
        canSeek_.store(false);
        // Lifted in kenBurnsViewWillClose, earlier than the other locks, because the preview
        // returns to the box before the editor reports that it has closed.
        ports_.preview->setCanUpdate(false);
    }
    editor.setDelegate(this);
    editor.setQuartzObj(object, index);
    // A request without a photo number opens the object's first photo.
    editor.setImageIndex(offset == mv::kNotFound ? 0 : offset);
    // Both the editing view and the player take the preview's frame, since either may fill the box
    // while the editor is open.
    if (const QWidget* preview = ports_.preview->view()) {
        editor.view()->setGeometry(preview->geometry());
        editor.player()->setGeometry(preview->geometry());
    }
    mv::runOnMainThread([this, view = editor.view()] { showInPlayerBox(view); }, true);
    return &editor;
}

// Swaps what fills the player box. A null shownInBox_ stands for the preview: opening the editor
// goes from the preview to the editing view, a trial run from that to the player, and closing back
// to the preview and null.
void MiddleToolViewController::showInPlayerBox(QWidget* view)
{
    QWidget* current = shownInBox_ ? shownInBox_.data() : ports_.preview->view();
    replaceInBox(playerContainer_, current, view);
    // Without a box nothing was swapped, so the record of what is shown must not change either.
    if (playerContainer_ && view)
        shownInBox_ = view == ports_.preview->view() ? nullptr : view;
}

// First half of closing: the preview may update again and returns to the box. The buttons stay
// locked until kenBurnsViewDidClosed.
void MiddleToolViewController::kenBurnsViewWillClose()
{
    ports_.preview->setCanUpdate(true);
    if (QWidget* preview = ports_.preview->view())
        showInPlayerBox(preview);
}

void MiddleToolViewController::kenBurnsViewDidClosed()
{
    // A closing report without an open editor is ignored; it would replace the current abilities
    // with an old backup.
    if (!kenBurnsOpen_)
        return;
    kenBurnsOpen_ = false;
    canSeek_.store(true);
    canPlay_ = true;
    // The backup follows clicks made in the timeline while the editor was open, so the buttons fit
    // the present selection, not the one the editor opened with.
    abilities_ = abilitiesBackup_;
    showAbilities();
    for (QWidget* button : std::initializer_list<QWidget*> {playButton_, stopButton_, fullButton_, soundRecordButton_})
        button->setEnabled(true);
    ports_.timeline->setDeleteAble(true);
    ports_.timeline->setSeekAble(true);
}

// The trial run shows the editor's player in place of its editing view; kenBurnsEndPreview swaps
// them back.
void MiddleToolViewController::kenBurnsBeginPreview()
{
    if (kenburnsViewController_)
        showInPlayerBox(kenburnsViewController_->player());
}

void MiddleToolViewController::kenBurnsEndPreview()
{
    if (kenburnsViewController_)
        showInPlayerBox(kenburnsViewController_->view());
}

void MiddleToolViewController::stopKenburnsPreview()
{
    // Does nothing unless a trial run is going on, so it can be called at any time.
    if (!kenburnsViewController_ || !kenburnsViewController_->isRendering())
        return;
    kenburnsViewController_->stopRendering();
    kenBurnsEndPreview();
}

void MiddleToolViewController::closeSubtitleEditor()
{
    if (subtitleController_)
        subtitleController_->close();
}

void MiddleToolViewController::setPlayerContainer(QWidget* box)
{
    if (box == playerContainer_)
        return;
    // Must run while playerContainer_ still names the old box, because it takes out only widgets
    // whose parent is that box.
    releaseFromPlayerBox();
    if (playerContainer_)
        playerContainer_->removeEventFilter(this);
    playerContainer_ = box;
    // The filter lets the bar see the box resize, so that an editor shown in it keeps the
    // preview's size.
    if (box)
        box->installEventFilter(this);
}

bool MiddleToolViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The window lays the preview out after its box has resized.
    if (watched == playerContainer_ && event->type() == QEvent::Resize && shownInBox_) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Everything is looked up again here, because the editor may have closed between
                // the resize and this queued call.
                const QWidget* preview = ports_.preview->view();
                if (shownInBox_ && preview)
                    shownInBox_->setGeometry(preview->geometry());
            },
            Qt::QueuedConnection);
    }
    // The event is passed on, so the box still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void MiddleToolViewController::releaseFromPlayerBox()
{
    // The editor's widgets are its own: they leave a box that may go before the editor does.
    if (kenburnsViewController_ && playerContainer_) {
        for (QWidget* widget : {kenburnsViewController_->view(), kenburnsViewController_->player()}) {
            // A widget that was never put in this box, or has since moved elsewhere, is left
            // alone.
            if (widget && widget->parentWidget() == playerContainer_) {
                widget->hide();
                // Qt deletes a widget's children with it, so without this the box would take the
                // editor's widgets along.
                widget->setParent(nullptr);
            }
        }
    }
    // The preview was hidden when the editor took its place, so it has to be shown again.
    if (shownInBox_)
        if (QWidget* preview = ports_.preview->view())
            preview->show();
    shownInBox_ = nullptr;
}

// ---- state --------------------------------------------------------------------------------------

void MiddleToolViewController::setSyncAble(bool on)
{
    syncAble_ = on;
    syncDurationButton_->setEnabled(on);
}

// Called with false when playing starts and with true when it pauses, stops or ends. The edit and
// build menus follow the buttons, so the project is not edited from them during play.
void MiddleToolViewController::updatePlayerEnableStatus(bool enabled)
{
    for (QWidget* control : playDependentControls())
        control->setEnabled(enabled);
    if (ports_.project.setEditAndBuildMenusEnabled)
        ports_.project.setEditAndBuildMenusEnabled(enabled);
}

void MiddleToolViewController::selectMediaType()
{
    // The tabs are set even when there is no media browser to tell.
    updateButtonStateByTag(currentMediaTypeTag_);
    if (!ports_.mediaBrowser)
        return;
    ports_.mediaBrowser->selectMediaType(currentMediaTypeTag_);
    // Each medium has its own icon size, so the slider is set anew for the chosen tab: a size of
    // 0.6 puts it at 60.
    resourceSlider_->setProgress(100.0 * ports_.mediaBrowser->iconSizeForMedia(currentMediaTypeTag_));
}

// Checks exactly one tab by going through all of them. An unknown tag returns first, as the loop
// would otherwise uncheck them all.
void MiddleToolViewController::updateButtonStateByTag(int tag)
{
    if (!isMediaTypeTag(tag))
        return;
    for (int n = 0; n < kMediaTypeCount; ++n)
        tabs_[n]->setChecked(n == tag);
}

void MiddleToolViewController::updateMediaSelectedButtonState()
{
    // While the Ken Burns editor is open the edit buttons stay off; the selection's abilities
    // come when it closes.
    if (kenBurnsOpen_) {
        abilitiesBackup_ = abilitiesOf(selection_);
        return;
    }
    abilities_ = abilitiesOf(selection_);
    showAbilities();
}

// Copies abilities_ to the three buttons. Whoever changes abilities_ has to call this afterwards,
// since nothing else carries the change over.
void MiddleToolViewController::showAbilities()
{
    deleteButton_->setEnabled(abilities_.deleteAble);
    trimButton_->setEnabled(abilities_.trimAble);
    settingButton_->setEnabled(abilities_.settingAble);
}

// ---- layout -------------------------------------------------------------------------------------

EditBarLayout MiddleToolViewController::editButtonsLayout() const
{
    // A hidden button takes no room: the ones after it close up.
    const auto size = [this](const QWidget* w) { return w->isVisibleTo(this) ? QSizeF(w->size()) : QSizeF(0.0, 0.0); };
    // QRect::right() is the last column inside the button, so one is added to get its edge: at x
    // 128 and 20 wide it answers 147, and the edge is 148. The zoom-in button must therefore be in
    // place before this is called.
    return editBarLayout(height(), playerFrame_, zoomInTimelineButton_->geometry().right() + 1.0,
                         {size(playButton_), size(stopButton_), size(fullButton_), size(trimButton_),
                          size(settingButton_), size(deleteButton_), size(soundRecordButton_)});
}

// Places all controls from left to right. The timeline zoom group comes first because the
// positions of the play and edit buttons are measured from its last button.
void MiddleToolViewController::updateMediaTypeContanerPosition()
{
    const double h = height();
    double x = 10.0;
    // With buttons 20 wide around the slider of 90, they start at 10, 34 and 128, and the group
    // ends at 148.
    for (QWidget* w : {static_cast<QWidget*>(zoomOutTimelineButton_), static_cast<QWidget*>(timelineZoomSlider_),
                       static_cast<QWidget*>(zoomInTimelineButton_)}) {
        centreVertically(w, x, h);
        x += w->width() + 4.0;
    }
    const EditBarLayout layout = editButtonsLayout();
    playButton_->move(layout.play.topLeft().toPoint());
    stopButton_->move(layout.stop.topLeft().toPoint());
    fullButton_->move(layout.fullScreen.topLeft().toPoint());
    // Fit to music, then trim, delete, record and settings, each after the previous one.
    x = zoomInTimelineButton_->geometry().right() + 21.0;
    // The row starts 20 after the zoom-in button's edge: right() is one short of that edge, which
    // is why 21 was added above.
    for (EditBarButton* b : {syncDurationButton_, trimButton_, deleteButton_, soundRecordButton_, settingButton_}) {
        // A hidden button is passed over without advancing `x`, so the next one takes its place.
        if (!b->isVisibleTo(this))
            continue;
        centreVertically(b, x, h);
        x += b->width();
    }
    // The media controls start at mediaBrowserX_ and do not depend on where the edit buttons end.
    centreVertically(mediaTypeContainer_, mediaBrowserX_, h);
    x = mediaBrowserX_ + mediaTypeContainer_->width() + 10.0;
    for (QWidget* w : {static_cast<QWidget*>(zoomOutMedia_), static_cast<QWidget*>(resourceSlider_),
                       static_cast<QWidget*>(zoomInMedia_)}) {
        centreVertically(w, x, h);
        x += w->width() + 4.0;
    }
}

void MiddleToolViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage bar = KDSkin::imageNamed(QStringLiteral("Middle_Bar.png"));
    // A skin without the bar's picture gets a plain dark fill; otherwise the picture is stretched
    // over the whole bar.
    if (bar.isNull())
        painter.fillRect(rect(), QColor(48, 48, 52));
    else
        painter.drawImage(rect(), bar);
}

void MiddleToolViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A virtual call, so the derived bar's button order is applied on each resize too.
    updateMediaTypeContanerPosition();
}

// ---- the edition's bar --------------------------------------------------------------------------

HBMiddleToolViewController::HBMiddleToolViewController(Ports ports, QWidget* parent)
    : MiddleToolViewController(std::move(ports), parent)
{
    // The base constructor has already built the controls, so they can be hidden here. They stay
    // alive, because the base class goes on setting and placing them.
    for (QWidget* hidden : {mediaTypeContainer(), static_cast<QWidget*>(resourceSlider()), zoomInMedia(),
                            zoomOutMedia(), static_cast<QWidget*>(syncDurationButton())})
        hidden->hide();
}

HBMiddleToolViewController::~HBMiddleToolViewController()
{
    MV_LOG_INFO("Destroy HBMiddleToolViewController...");
}

void HBMiddleToolViewController::updateMediaTypeContanerPosition()
{
    // Must come first: it places the timeline zoom-in button that editButtonsLayout measures from.
    // The moves below then replace the positions it gave to trim, settings, delete and record.
    MiddleToolViewController::updateMediaTypeContanerPosition();
    // Trim 55 after the timeline zoom-in button, then settings, delete and record.
    const EditBarLayout layout = editButtonsLayout();
    trimButton()->move(layout.trim.topLeft().toPoint());
    settingButton()->move(layout.setting.topLeft().toPoint());
    deleteButton()->move(layout.deleteButton.topLeft().toPoint());
    soundRecordButton()->move(layout.record.topLeft().toPoint());
}
