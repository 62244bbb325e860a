/*
 * Runs the modal window in which one movie clip is trimmed. The selection is held twice: as handle
 * fractions from 0 to 1 in the trim view's model, and as integer marks in startframeTime_ and
 * stopframeTime_ that the player obeys; the handlers keep the two in step. Loading goes from
 * setQuartzMovie through beginLoad and the probe to finishMovieLoad, with the controls disabled
 * until the answer arrives. Edits stay in the player and the widgets, with needSave_ noting them,
 * until cutMovie writes them into the clip.
 */
#include "MovieEditerController.h"

#include "KDTimeView.h"
#include "KDVolumeSlider.h"
#include "KDVolumeWindow.h"
#include "MEPopUpButton.h"
#include "TrimClosePrompt.h"
#include "TrimRules.h"

#include <EditorPlacement.h>
#include <KDConfig.h>
#include <KDEditScope.h>
#include <KDSkin.h>
#include <Localization.h>
#include <QMMediaInfoManager.h>
#include <ScreenSpace.h>
#include <VRCommon.h>
#include <VRConverWin.h>

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace {

constexpr QSize kWindowSize {720, 564};
// A sound file has no picture: its window is the trim bar and its controls.
constexpr QSize kMusicWindowSize {720, 136};
// Height of the strip below content_ that holds the Cancel and Trim buttons.
constexpr int kButtonRowHeight = 44;
// Both sliders run from 0 to 512, so the constructor's starting volume of 256 stands in the
// middle.
constexpr int kVolumeMaximum = 512;

QPushButton* rowButton(QWidget* parent, const char* titleKey)
{
    auto* button = new QPushButton(mv::localizedString(QString::fromLatin1(titleKey)), parent);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: rgb(230, 231, 234); background: rgb(60, 61, 66); border: 1px solid rgb(90, 92, 98);"
        " border-radius: 4px; padding: 4px 16px; min-width: 64px; }"
        "QPushButton:default { border-color: rgb(61, 142, 232); }"
        "QPushButton:pressed { background: rgb(42, 44, 48); }"));
    return button;
}

QToolButton* skinButton(QWidget* parent, const char* tooltipKey, const char* normal, const char* pressed,
                        bool checkable = false)
{
    auto* button = new QToolButton(parent);
    button->setToolTip(mv::localizedString(QString::fromLatin1(tooltipKey)));
    QIcon icon;
    const QImage normalImage = KDSkin::imageNamed(QString::fromLatin1(normal));
    const QImage pressedImage = KDSkin::imageNamed(QString::fromLatin1(pressed));
    icon.addPixmap(QPixmap::fromImage(normalImage), QIcon::Normal, QIcon::Off);
    // QIcon::On is the checked look, so setChecked alone swaps the play button's two pictures. A
    // skin without the second picture shows the normal one in both states.
    icon.addPixmap(QPixmap::fromImage(pressedImage.isNull() ? normalImage : pressedImage), QIcon::Normal, QIcon::On);
    button->setIcon(icon);
    // A missing picture has an empty size; skipping it leaves the button at the style's own icon
    // size.
    if (!normalImage.isNull())
        button->setIconSize(normalImage.size());
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

MovieEditerController::MovieEditerController(UndoSource documentUndo, QWidget* parent)
    : MovieEditerController(std::move(documentUndo), Look {}, parent)
{
}

// Many initialisers use content_ or soundControlView_ as a parent. Members are initialised in the
// order of their declaration, so the class has to declare those two before the widgets placed in
// them.
MovieEditerController::MovieEditerController(UndoSource documentUndo, Look look, QWidget* parent)
    : QDialog(parent)
    , documentUndo_(std::move(documentUndo))
    , look_(look)
    , content_(new QWidget(this))
    , player_(new QMPlayer(content_))
    , trimView_(new KDTrimView(QSize(400, 40), content_))
    , timeView_(new KDTimeView(content_))
    , beginTime_(new QLabel(content_))
    , endTime_(new QLabel(content_))
    , currentTime_(new QLabel(content_))
    , controlBox_(new QWidget(content_))
    , cuttingBox_(new QWidget(content_))
    , btnSound_(new MEPopUpButton(content_))
    , btnSubtitles_(new MEPopUpButton(content_))
    , volumeSlider_(new KDVolumeSlider(content_))
    , soundControlView_(new KDVolumeWindow(this))
    , popUpSlider_(new KDVolumeSlider(soundControlView_->contentView()))
    , cancelButton_(rowButton(this, "Lan_Cancel"))
    , doneButton_(rowButton(this, "Lan_Trim"))
{
    setWindowTitle(QString());
    setStyleSheet(QStringLiteral("MovieEditerController { background: rgb(38, 38, 38); }"));
    resize(look_.music ? kMusicWindowSize : kWindowSize);
    // A sound file shows no picture: the player plays it unseen.
    player_->setVisible(!look_.music);
    // In a QDialog a focused auto-default button takes over Enter. With that off for Cancel, Enter
    // stays with the Trim button.
    cancelButton_->setAutoDefault(false);
    doneButton_->setDefault(true);
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelClick(); });
    connect(doneButton_, &QPushButton::clicked, this, [this] { doneClick(); });

    playButton_ = skinButton(controlBox_, "Lan_PlayButton", "ME_Play_Normal.png", "ME_Pause_Click.png", true);
    trimStartBtn_ = skinButton(controlBox_, "Lan_TrimStartBtn", "ME_Left_Normal.png", "ME_Left_Click.png");
    previousBtn_ = skinButton(controlBox_, "Lan_Go_to_previous_frame", "ME_Down_Normal.png", "ME_Down_Click.png");
    slowBtn_ = skinButton(controlBox_, "Lan_SlowPlayBtn", "ME_Slow_Normal.png", "ME_Slow_Click.png");
    fastBtn_ = skinButton(controlBox_, "Lan_FastPlayBtn", "ME_Fast_Normal.png", "ME_Fast_Click.png");
    nextBtn_ = skinButton(controlBox_, "Lan_Go_to_next_frame", "ME_Up_Normal.png", "ME_Up_Click.png");
    trimStopBtn_ = skinButton(controlBox_, "Lan_TrimStopBtn", "ME_Right_Normal.png", "ME_Right_Click.png");
    loopBtn_ = skinButton(controlBox_, "Lan_Loop", "ME_Loop_Normal.png", "ME_Loop_Click.png", true);
    sessionButton_ = new QToolButton(controlBox_);
    sessionButton_->setCheckable(true);
    sessionButton_->setText(QStringLiteral("[ ]"));
    sessionButton_->setFocusPolicy(Qt::NoFocus);
    // Drawn like the skin's buttons beside it; on while the section plays alone.
    sessionButton_->setStyleSheet(QStringLiteral(
        "QToolButton { color: rgb(200, 202, 206); background: rgb(58, 61, 66); border: 1px solid rgb(16, 17, 19);"
        " border-radius: 4px; padding: 2px 5px; }"
        "QToolButton:checked { color: white; background: rgb(61, 142, 232); }"));
    currentStartBtn_ = skinButton(cuttingBox_, "Lan_CurrentStartBtn", "ME_LeftCut_Normal.png", "ME_LeftCut_Click.png");
    currentStopBtn_ = skinButton(cuttingBox_, "Lan_CurrentStopBtn", "ME_RightCut_Normal.png", "ME_RightCut_Click.png");
    cuttingBtn_ = skinButton(cuttingBox_, "Lan_CuttingBtn", "ME_Cut_Normal.png", "ME_Cut_Click.png");
    btnRotate_ = skinButton(content_, "Lan_Rotate", "ME_Rotate.png", "ME_Rotate_Click.png");
    muteButton_ = skinButton(content_, "Lan_MuteBtn", "ME_Volume_Normal.png", "ME_Volume_Click.png", true);
    // A commit happens only through the closing prompt.
    cuttingBtn_->hide();

    // The buttons are tied to clicked, which setChecked does not emit, so refreshPlayButton can
    // correct the play button without starting or pausing anything.
    connect(playButton_, &QToolButton::clicked, this, [this] { playNPaused(); });
    connect(trimStartBtn_, &QToolButton::clicked, this, [this] { leftMost(); });
    connect(trimStopBtn_, &QToolButton::clicked, this, [this] { rightMost(); });
    connect(previousBtn_, &QToolButton::clicked, this, [this] { gotoPreviousSecond(); });
    connect(slowBtn_, &QToolButton::clicked, this, [this] { gotoPreviousSecond(); });
    connect(nextBtn_, &QToolButton::clicked, this, [this] { gotoNextFrame(); });
    connect(fastBtn_, &QToolButton::clicked, this, [this] { gotoNextFrame(); });
    connect(currentStartBtn_, &QToolButton::clicked, this, [this] { useCurrentPositionAsMediaStart(); });
    connect(currentStopBtn_, &QToolButton::clicked, this, [this] { useCurrentPositionAsMediaStop(); });
    connect(cuttingBtn_, &QToolButton::clicked, this, [this] { cutMovie(); });
    connect(muteButton_, &QToolButton::clicked, this, [this] { mute(); });
    connect(loopBtn_, &QToolButton::clicked, this, [this] { loop(); });
    connect(btnRotate_, &QToolButton::clicked, this, [this] { fullscreen(); });
    connect(sessionButton_, &QToolButton::clicked, this, [this] { setSectionPlay(); });
    // activated is emitted for the user's choices only; the setCurrentIndex calls made while a
    // clip loads do not come back as changes.
    connect(btnSubtitles_, QOverload<int>::of(&QComboBox::activated), this, [this] { changeSubtitle(); });
    connect(btnSound_, QOverload<int>::of(&QComboBox::activated), this, [this] { changeSound(); });

    for (KDVolumeSlider* slider : {volumeSlider_, popUpSlider_}) {
        slider->setRange(0, kVolumeMaximum);
        // The sliders hold whole numbers while volume_ is a double, so the whole parts are
        // compared: with volume_ at 256.7, a slider value of 256 counts as already applied.
        connect(slider, &QSlider::valueChanged, this, [this](int value) {
            if (value != static_cast<int>(volume_))
                setVolume(value);
        });
    }
    volumeSlider_->setOrientation(Qt::Horizontal);
    soundControlView_->resize(40, 130);
    popUpSlider_->setGeometry(10, 10, 20, 110);
    // Has to follow the two lines above: the background view takes the window's size as it is now
    // and keeps the slider's frame.
    soundControlView_->awakeFromNib();
    connect(soundControlView_, &KDVolumeWindow::resignedKey, this, [this] { removeSoundController(); });
    soundControlView_->hide();

    for (QLabel* label : {beginTime_, endTime_, currentTime_}) {
        label->setAutoFillBackground(true);
        label->setAlignment(Qt::AlignCenter);
        label->resize(76, 20);
    }

    // The interface's loading: volume, the player's ties, the trim control's images.
    setVolume(256.0);
    // From here on the player may call back into this object, and the buttons and labels those
    // callbacks touch already exist.
    player_->setDelegate(this);
    player_->setIsAbsoluteEditor(true);
    KDTrimModel& model = trimView_->model();
    model.setDelegate(this);
    model.setBackgound(KDSkin::imageNamed(QStringLiteral("ME_Trim_Background.png")));
    model.setForgound(KDSkin::imageNamed(QStringLiteral("ME_Trim_Foreground.png")));
    model.setLeftButtonNormal(KDSkin::imageNamed(QStringLiteral("ME_Left_Cut_Normal.png")));
    model.setLeftButtonSelected(KDSkin::imageNamed(QStringLiteral("ME_Left_Cut_Click.png")));
    model.setRightButtonNormal(KDSkin::imageNamed(QStringLiteral("ME_Right_Cut_Normal.png")));
    model.setRightButtonSelected(KDSkin::imageNamed(QStringLiteral("ME_Right_Cut_Click.png")));
    model.setSliderNormal(KDSkin::imageNamed(QStringLiteral("ME_Slider_Normal.png")));
    model.setSliderSelected(KDSkin::imageNamed(QStringLiteral("ME_Slider_Click.png")));
    // The handles stand centred on the track, as tall as it.
    model.setTrimButtonPosition(1);

    // The undo and redo keys act on windowUndo_, which holds trim moves of the open clip.
    // Committed trims go to the document's manager instead, through cutMovie and restoreMovie.
    auto* undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, [this] { windowUndo_.undo(); });
    auto* redoKey = new QShortcut(QKeySequence::Redo, this);
    connect(redoKey, &QShortcut::activated, this, [this] { windowUndo_.redo(); });

    if (look_.music)
        btnRotate_->hide();
    // During construction virtual calls resolve to this class's own versions, so a subclass's
    // overrides have no part in this first layout.
    layoutWindow();
}

// The convert window is shared through static functions and may be showing something else.
// Comparing its data source with this object keeps one editor from closing a window that belongs
// to another.
bool MovieEditerController::ownsConvertWin() const
{
    return VRConverWin::convertWin() && VRConverWin::convertWin()->converView()
        && VRConverWin::convertWin()->converView()->convertWinViewDataSource() == this;
}

MovieEditerController::~MovieEditerController()
{
    if (ownsConvertWin())
        VRConverWin::destrayConverWin();
    // The registered closures capture this, so they must not outlive the editor.
    windowUndo_.removeAllActions();
    // player_ and trimView_ are child widgets, destroyed by the base class after this destructor
    // has finished; without a delegate they cannot call into the half-destroyed editor.
    player_->setDelegate(nullptr);
    trimView_->model().setDelegate(nullptr);
}

// ---- layout ----

QSize MovieEditerController::contentSize() const
{
    return content_->size();
}

QRectF MovieEditerController::playerFrame() const
{
    return trim::moviePlayerFrame(QSizeF(contentSize()));
}

QRectF MovieEditerController::trimViewFrame() const
{
    return trim::movieTrimViewFrame(QSizeF(contentSize()));
}

QColor MovieEditerController::popupButtonTitleColor() const
{
    return Qt::black;
}

double MovieEditerController::clipVolume() const
{
    // With no clip there is no stored volume to compare against, and setVolume receives this
    // constant instead.
    return quartzMovie_ ? quartzMovie_->volume() : trim::kUnchangedVolume;
}

// Places the plain arrangement. Rectangles from the trim functions count y upwards and pass
// through trim::flipped; the others are given directly in Qt's downward y. In the 720 by 564
// window the content is 520 high, so the control row starts at y 482 and the time display at 440.
void MovieEditerController::layoutControls()
{
    const int width = contentSize().width();
    const int height = contentSize().height();
    const double h = height;
    player_->setGeometry(trim::flipped(playerFrame(), h));
    trimView_->setGeometry(trim::flipped(trimViewFrame(), h));
    // The model has to be told the new size after each change of geometry, since it does not get
    // it from setGeometry here.
    trimView_->model().setViewSize(QSizeF(trimView_->size()));
    int x = 0;
    for (QToolButton* b : {trimStartBtn_, previousBtn_, slowBtn_, playButton_, fastBtn_, nextBtn_, trimStopBtn_,
                           loopBtn_, sessionButton_}) {
        b->adjustSize();
        // A hidden button is still moved but takes no width, so the next one lands on the same x
        // and the row closes up. isHidden is asked because isVisible is false for every child
        // while the window itself is not shown.
        b->move(x, 0);
        if (!b->isHidden())
            x += b->width() + 2;
    }
    controlBox_->resize(x, 36);
    controlBox_->move(4, height - 38);
    int cx = 0;
    for (QToolButton* b : {currentStartBtn_, currentStopBtn_, cuttingBtn_}) {
        b->adjustSize();
        b->move(cx, 0);
        if (!b->isHidden())
            cx += b->width() + 2;
    }
    cuttingBox_->resize(cx, 36);
    // QRect::right() is x + width - 1, so adding 5 leaves four free pixels between the two boxes.
    cuttingBox_->move(controlBox_->geometry().right() + 5, height - 38);
    timeView_->setGeometry(width - 100, height - 80, 98, 36);
    muteButton_->adjustSize();
    muteButton_->move(width - muteButton_->width() - 4, height - 38);
    btnRotate_->adjustSize();
    btnRotate_->move(muteButton_->x() - btnRotate_->width() - 4, height - 38);
    beginTime_->move(2, height - 80 - beginTime_->height());
    endTime_->move(width - 100 - endTime_->width(), height - 80 - endTime_->height());
    currentTime_->move(cuttingBox_->geometry().right() + 8, height - 30);
    // These three have no place in the plain arrangement; layoutEdition shows them again after
    // calling this method.
    volumeSlider_->hide();
    btnSubtitles_->hide();
    btnSound_->hide();
}

void MovieEditerController::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutWindow();
}

// Content first, then the button row, then the controls, because layoutControls reads the size
// content_ gets here. A window 564 high gives 520 to the content, and a button 28 high is centred
// in the strip at y 528.
void MovieEditerController::layoutWindow()
{
    // In a window lower than the button row the content height stops at 0 instead of turning
    // negative.
    content_->setGeometry(0, 0, width(), std::max(0, height() - kButtonRowHeight));
    const QSize done = doneButton_->sizeHint();
    const QSize cancel = cancelButton_->sizeHint();
    const int y = content_->height() + (kButtonRowHeight - done.height()) / 2;
    // Laid from the right edge: the Trim button keeps 12 pixels from it, and Cancel ends 8 pixels
    // before the Trim button.
    doneButton_->setGeometry(width() - 12 - done.width(), y, done.width(), done.height());
    cancelButton_->setGeometry(doneButton_->x() - 8 - cancel.width(), y, cancel.width(), cancel.height());
    layoutControls();
}

// ---- opening ----

void MovieEditerController::editMovie(const KDVideoTrackPtr& videoTrack, int64_t index, const KDQuartzMoviePtr& movie,
                                      double connectedDuration)
{
    // Without a movie no window opens and the fields keep their former values.
    if (!movie)
        return;
    setIndex(index);
    setVideoTrack(videoTrack);
    // Must be set before setQuartzMovie, because the load it starts turns this value into the
    // model's minimum.
    setConnectedDuration(connectedDuration);
    setQuartzMovie(movie);
    runModal();
}

void MovieEditerController::runModal()
{
    setWindowModality(Qt::ApplicationModal);
    EditorPlacement::place(this, parentWidget());
    // Blocks until closeEditor calls done(). The probe's answer is a queued call, so it is this
    // event loop that delivers it and completes the load.
    exec();
}

// Puts the editor into its loading state and asks the probe for the file's contents. `finish`
// later runs on the main thread with movieInfo_ filled in, possibly with null when the file gave
// no information.
void MovieEditerController::beginLoad(const QString& path, std::function<void()> finish)
{
    setWindowTitle(QFileInfo(path).fileName());
    isEditting_ = true;
    closing_ = false;
    loaded_ = false;
    // A clip left without trimming does not make the next one ask before closing.
    needSave_ = false;
    // Older entries hold handle positions of the previous clip and would be meaningless for this
    // one.
    windowUndo_.removeAllActions();
    movieInfo_.reset();
    player_->setPlayFile(QString());
    player_->blackScreen();
    // With these disabled the user cannot move a handle or set a mark before the clip's own marks
    // are loaded.
    controlBox_->setEnabled(false);
    cuttingBox_->setEnabled(false);
    trimView_->setEnabled(false);
    // A newer load or closeEditor's cancel() drops this callback, so it does not fill the window
    // with a clip that is no longer wanted.
    probe_.probe(path, [this, finish = std::move(finish)](std::shared_ptr<const QMMediaInfoManager> info) {
        movieInfo_ = std::move(info);
        // Runs before the controls are enabled and before loaded_ is set, so whoever receives
        // clipLoaded finds handles, marks and pop-ups in place.
        finish();
        controlBox_->setEnabled(true);
        cuttingBox_->setEnabled(true);
        trimView_->setEnabled(true);
        loaded_ = true;
        emit clipLoaded();
    });
}

int64_t MovieEditerController::hundredthsOf(float fraction) const
{
    // The fraction refers to the whole length, so a difference of two handles gives the time
    // between them; the end label uses it that way.
    return trim::hundredthsOfFraction(fraction, lengthSeconds());
}

QString MovieEditerController::timeText(int64_t hundredths) const
{
    // The 32-bit argument holds times up to about 248 days in hundredths of a second.
    return VRCommon::timeStringFromTimeIntValue(static_cast<int32_t>(hundredths), true);
}

// The result depends on the player's present frame as well as on the handle. Callers that move the
// picture therefore seek first and read the mark afterwards.
int64_t MovieEditerController::markFromHandle(float handle) const
{
    return trim::markFromHandle(handle, player_->length(), player_->isPlayingMusic(),
                                player_->currentVideoFramePacketTime());
}

// Sets the model, the time display and the player from times in seconds. For a 60-second clip
// starting at 5.25 the display accepts up to 6000 and shows 525; clip times are multiplied by 100
// to get hundredths.
void MovieEditerController::loadHandlesAndMarks(double startSeconds, double stopSeconds, double lengthSeconds)
{
    KDTrimModel& model = trimView_->model();
    model.setMinValue(trim::handleFromSeconds(connectedDuration_, lengthSeconds));
    // The limit goes in before the value, since the display ignores values above its limit and a
    // longer clip could exceed the old one. Negative seconds are raised to 0 because converting a
    // negative double to an unsigned integer is undefined.
    timeView_->setMaxTimeValue(static_cast<uint64_t>(std::max(0.0, lengthSeconds * 100.0)));
    timeView_->setTimeValue(static_cast<uint64_t>(std::max(0.0, startSeconds * 100.0)));
    // Opens the right handle fully, so that the previous clip's position does not limit where the
    // new left handle can go; its real place follows two lines below.
    model.setRightPosition(1.0F);
    model.setLeftPosition(trim::handleFromSeconds(startSeconds, lengthSeconds));
    model.setRightPosition(trim::handleFromSeconds(stopSeconds, lengthSeconds));
    model.setCurrentPosition(model.leftPosition());
    // The marks come from the seconds and not from the handles just set, which keeps float
    // rounding out of them.
    startframeTime_ = trim::markFromSeconds(startSeconds);
    stopframeTime_ = trim::markFromSeconds(stopSeconds);
    player_->setStartTime(startframeTime_, stopframeTime_);
}

void MovieEditerController::setQuartzMovie(const KDQuartzMoviePtr& movie)
{
    quartzMovie_ = movie;
    // A null movie clears the clip and starts no load. If an earlier load still answers,
    // finishMovieLoad sees the null and leaves.
    if (!movie)
        return;
    beginLoad(movie->movieLocation(), [this] { finishMovieLoad(); });
}

// Second half of loading, run once the probe has answered. It fills the player, handles, labels
// and pop-ups from the clip; with no media information the duration is 0 and the stream lists are
// empty, but the clip is still loaded.
void MovieEditerController::finishMovieLoad()
{
    const KDQuartzMoviePtr movie = quartzMovie_;
    if (!movie)
        return;
    actualDuration_ = movieInfo_ ? static_cast<double>(movieInfo_->duration()) : 0.0;

    // Rotation and stream choices are handed over before the file, so they are already known when
    // the player opens it.
    player_->setInitRotation(movie->rotation());
    // Any negative index becomes -1, the value used throughout for showing no subtitle stream.
    player_->setSubtitleIndex(std::max<int64_t>(-1, movie->subtitleIndex()));
    player_->setAudioIndex(movie->soundIndex());
    player_->setPlayFile(movie->movieLocation(), movieInfo_);
    rotation_ = movie->rotation();

    const double length = lengthSeconds();
    loadHandlesAndMarks(movie->trimStart(), movie->trimStop(), length);
    beginTime_->setText(timeText(static_cast<int64_t>(timeView_->timeValue())));
    // The end label shows the length of the selection, not the position of its end: start 5 and
    // stop 20 give 1500 hundredths, or 15 seconds.
    endTime_->setText(timeText(static_cast<int64_t>((movie->trimStop() - movie->trimStart()) * 100.0)));
    currentTime_->setText(timeText(static_cast<int64_t>(timeView_->timeValue())));

    // Subtitles.
    const QStringList names = movieInfo_ ? movieInfo_->subtitles() : QStringList();
    const QList<int> subtitleStreams = movieInfo_ ? movieInfo_->subtitleStreamIndexs() : QList<int>();
    btnSubtitles_->clear();
    btnSubtitles_->addItems(trim::subtitleItems(names));
    srtSubtitleFile_ = movie->pluginSubtitle();
    const std::optional<int> subtitle =
        trim::subtitleSelection(subtitleStreams, movie->subtitleIndex(), srtSubtitleFile_);
    // When the clip's choice matches none of the entries, the first one is shown.
    btnSubtitles_->setCurrentIndex(subtitle.value_or(0));
    // Remembered so that changeSubtitle can return to this entry when its file panel is cancelled.
    subtitleItemShown_ = btnSubtitles_->currentIndex();
    if (!srtSubtitleFile_.isEmpty())
        player_->loadPluginSubtitle(srtSubtitleFile_);
    else if (movie->subtitleIndex() < 0)
        player_->changeSubtitle(-1);
    // Colours the items that exist at this moment, so it has to come after addItems.
    setButtonTitles(btnSubtitles_);

    // Sound streams.
    const QStringList soundNames = movieInfo_ ? movieInfo_->audioStreamNames() : QStringList();
    btnSound_->clear();
    btnSound_->addItems(trim::soundItems(soundNames));
    // A file without sound streams gets a disabled pop-up, and the index is left alone.
    btnSound_->setEnabled(!soundNames.isEmpty());
    if (!soundNames.isEmpty()) {
        const std::optional<int> sound = trim::soundSelection(movieInfo_->audioStreamIndexs(), movie->soundIndex());
        btnSound_->setCurrentIndex(sound.value_or(0));
    }
    setButtonTitles(btnSound_);

    player_->seekTime(startframeTime_);
    // quartzMovie_ is already this clip, so setVolume compares the value with the clip's own
    // volume.
    setVolume(movie->volume());
    muteButton_->setChecked(movie->mute());
    trimView_->model().restoreNormalState();
}

void MovieEditerController::setButtonTitles(MEPopUpButton* button)
{
    button->setTitleColor(popupButtonTitleColor());
}

// ---- volume, rotation, streams ----

void MovieEditerController::setVolume(double volume)
{
    player_->setVolume(static_cast<int>(volume));
    volume_ = volume;
    // Outside an editing session, as at the constructor's starting volume, nothing counts as a
    // change. Inside one, the former flag is passed along so the rule can take earlier edits into
    // account.
    if (isEditting_)
        needSave_ = trim::needSaveAfterVolume(volume, clipVolume(), needSave_);
    for (KDVolumeSlider* slider : {volumeSlider_, popUpSlider_}) {
        // Without the blocker, moving one slider would fire valueChanged on the other, and a
        // fractional volume would come back as a whole number.
        const QSignalBlocker block(slider);
        slider->setValue(static_cast<int>(volume));
    }
}

// Opens or closes the volume pop-up; the sound itself is not switched here.
void MovieEditerController::mute()
{
    if (!soundControlView_->isVisible()) {
        // The pop-up is a window of its own, so its place is worked out in screen coordinates and
        // not in those of content_.
        const QRect button(muteButton_->mapToGlobal(QPoint(0, 0)), muteButton_->size());
        soundControlView_->move(trim::soundControlWindowOrigin(button, soundControlView_->size()));
        soundControlView_->show();
        soundControlView_->raise();
        // The pop-up has to be active first, because it is the later loss of activation that emits
        // resignedKey and closes it.
        soundControlView_->activateWindow();
    } else {
        removeSoundController();
    }
}

// Reached from the button, from resignedKey and from closeEditor, so a pop-up that is already
// hidden is accepted.
void MovieEditerController::removeSoundController()
{
    if (soundControlView_->isVisible())
        soundControlView_->hide();
}

void MovieEditerController::fullscreen()
{
    // Turns the picture by one step of the player and keeps the returned rotation, which cutMovie
    // stores in the clip.
    rotation_ = player_->rotate();
    needSave_ = quartzMovie_ && rotation_ != quartzMovie_->rotation();
}

// Applies the entry chosen in the subtitle pop-up: a stream of the file, none, or a separate file
// picked in a panel. The first two take effect at once; the third is completed in the panel's
// handlers after this method has returned.
void MovieEditerController::changeSubtitle()
{
    if (!quartzMovie_)
        return;
    const QList<int> streams = movieInfo_ ? movieInfo_->subtitleStreamIndexs() : QList<int>();
    const trim::SubtitleChoice choice = trim::subtitleChoice(btnSubtitles_->currentIndex(), streams);
    switch (choice.kind) {
    case trim::SubtitleChoice::Kind::Stream:
        player_->changeSubtitle(static_cast<int>(choice.streamIndex));
        srtSubtitleFile_.clear();
        break;
    case trim::SubtitleChoice::Kind::None:
        player_->changeSubtitle(-1);
        srtSubtitleFile_.clear();
        player_->loadPluginSubtitle(QString());
        break;
    case trim::SubtitleChoice::Kind::PlugIn: {
        // Cancelling the panel changes nothing: the pop-up goes back to what it showed.
        const int before = subtitleItemShown_;
        auto* panel = new QFileDialog(this);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        // Shared by both handlers so that a rejection arriving after a file was picked does not
        // undo the choice. It lives on the heap because this method returns while the panel is
        // still open.
        auto chosen = std::make_shared<bool>(false);
        connect(panel, &QFileDialog::rejected, this, [this, before, chosen] {
            if (*chosen)
                return;
            // Emits no activated signal, so going back to the old entry does not run
            // changeSubtitle again.
            btnSubtitles_->setCurrentIndex(before);
            subtitleItemShown_ = before;
        });
        panel->setWindowModality(Qt::WindowModal);
        // A movie's subtitle file usually lies beside it.
        if (const QFileInfo movie(quartzMovie_->movieLocation()); !movie.filePath().isEmpty())
            panel->setDirectory(movie.absolutePath());
        panel->setFileMode(QFileDialog::ExistingFile);
        panel->setNameFilter(QStringLiteral("SubRip (*.srt *.SRT)"));
        // Only here, with a file in hand, is the entry recorded as shown and the clip marked as
        // changed.
        connect(panel, &QFileDialog::fileSelected, this, [this, chosen](const QString& path) {
            *chosen = true;
            subtitleItemShown_ = btnSubtitles_->currentIndex();
            srtSubtitleFile_ = path;
            player_->loadPluginSubtitle(path);
            needSave_ = true;
        });
        // open() returns at once, so the method leaves here and skips the bookkeeping below, which
        // would otherwise record a choice not yet made.
        panel->open();
        return;
    }
    }
    subtitleItemShown_ = btnSubtitles_->currentIndex();
    // Compares the new choice with what the clip stores, not with the previous pop-up entry.
    needSave_ = trim::needSaveAfterSubtitle(choice, quartzMovie_->subtitleIndex(), quartzMovie_->pluginSubtitle(),
                                            needSave_);
}

void MovieEditerController::changeSound()
{
    if (!quartzMovie_ || !movieInfo_)
        return;
    const int selected = btnSound_->currentIndex();
    const QList<int>& streams = movieInfo_->audioStreamIndexs();
    // Covers an empty pop-up, whose index is -1, and lists of different lengths: an entry needs
    // both a name and a stream number to be usable.
    if (selected < 0 || selected >= static_cast<int>(movieInfo_->audioStreamNames().size()) || selected >= streams.size())
        return;
    // The pop-up counts entries while the player wants the file's stream number: with streams 1
    // and 3, the second entry, index 1, selects stream 3.
    const int stream = streams.at(selected);
    player_->changeAudioTrack(stream);
    needSave_ = stream != quartzMovie_->soundIndex();
}

// ---- play ----

void MovieEditerController::refreshPlayButton()
{
    // A click has already toggled the button by itself, so its state is taken back from what the
    // player is really doing.
    playButton_->setChecked(player_->isRunning());
}

void MovieEditerController::playNPaused()
{
    if (player_->isRunning()) {
        player_->pause();
    } else {
        // Play starts from the start mark when the player was stopped or the play-head lies before
        // the left handle. With that handle at 0.25, a head at 0.10 jumps to the mark and one at
        // 0.40 goes on from where it is.
        if (player_->stopped() || trimView_->model().currentPosition() < trimView_->model().leftPosition())
            player_->seekTime(startframeTime_);
        player_->play();
        finetuningAble_ = false;
        trimView_->model().restoreNormalState();
    }
    refreshPlayButton();
}

void MovieEditerController::playerInProgress(QMPlayer*, double)
{
    // The player reports on the main thread already; the progress number is not used.
    KDTrimModel& model = trimView_->model();
    // The position is written to the model and read back, so the labels show the place the model
    // accepted.
    model.setCurrentPosition(static_cast<float>(player_->position()));
    const float current = model.currentPosition();
    timeView_->setTimeValue(static_cast<uint64_t>(hundredthsOf(current)));
    currentTime_->setText(timeText(hundredthsOf(current)));
    // With two labels, playing turns them into elapsed and remaining time of the selection. For
    // 100 seconds with handles at 0.2 and 0.8 and the head at 0.3, they show 10 and 50 seconds.
    if (look_.timeCount == 2 && player_->isRunning()) {
        beginTime_->setText(timeText(hundredthsOf(current - model.leftPosition())));
        endTime_->setText(timeText(hundredthsOf(model.rightPosition() - current)));
    }
}

// At the end of the file, looping goes back to the start mark rather than to the file's beginning,
// and play() is called again.
void MovieEditerController::playerDidFinished(QMPlayer*)
{
    if (player_->loop()) {
        player_->seekTime(startframeTime_);
        player_->play();
    } else {
        player_->stop();
    }
    refreshPlayButton();
}

// Looping at the stop mark only seeks back to the start mark; unlike at the end of the file,
// play() is not called.
void MovieEditerController::playerDidRunedBeyondStopTime(QMPlayer*)
{
    if (player_->loop()) {
        player_->seekTime(startframeTime_);
    } else {
        player_->stop();
    }
    refreshPlayButton();
}

// Resumes where the picture stands; the jump to the start mark that playNPaused may make is left
// out.
void MovieEditerController::playerBlankSpaceKeyDown(QMPlayer*)
{
    if (player_->isRunning())
        player_->pause();
    else
        player_->play();
    refreshPlayButton();
}

// One click on the picture opens the large view and the next closes it, judged by whether the
// shared convert window exists.
void MovieEditerController::playerMouseDown(QMPlayer*)
{
    if (VRConverWin::convertWin())
        playerExitFullMode();
    else
        playerEnterFullMode();
}

void MovieEditerController::playerEnterFullMode()
{
    VRConverWin::showConverWinWithFrame(ScreenSpace::toGlobal(KDConfig::flowRect()), this, this,
                                        player_->isRunning());
}

void MovieEditerController::playerExitFullMode()
{
    VRConverWin::destrayConverWin();
}

void MovieEditerController::loop()
{
    player_->setLoop(loopBtn_->isChecked());
}

// Switches between playing the selection alone and playing the whole file, and relabels to match.
// For 40 seconds with handles at 0.25 and 0.75 the labels read 10 and 20 when on; when off, a head
// at 0.25 gives 10 passed and 30 left.
void MovieEditerController::setSectionPlay()
{
    const KDTrimModel& model = trimView_->model();
    const trim::PlaySection section =
        trim::playSection(sessionButton_->isChecked(), model.leftPosition(), model.rightPosition(),
                          static_cast<int64_t>(actualDuration_));
    player_->setPlayStartTime(section.startUs, section.durationUs);
    if (sessionButton_->isChecked()) {
        beginTime_->setText(timeText(hundredthsOf(model.leftPosition())));
        endTime_->setText(timeText(hundredthsOf(model.rightPosition() - model.leftPosition())));
    } else {
        beginTime_->setText(timeText(hundredthsOf(model.currentPosition())));
        endTime_->setText(timeText(hundredthsOf(1.0F - model.currentPosition())));
    }
}

// ---- marks ----

void MovieEditerController::handMarksToPlayer(bool stopMoved)
{
    // While a new stop mark is handed over, the player's response to it is off, and it is switched
    // on again once both marks are set.
    if (stopMoved)
        player_->setResponseTrimStopTime(false);
    player_->setStartTime(startframeTime_, stopframeTime_);
    if (stopMoved)
        player_->setResponseTrimStopTime(true);
}

// Tells which handle the step buttons move: true for the left, false for the right, and no value
// while playing or with neither selected. Callers must test for the value's presence first, since
// false is a valid answer.
std::optional<bool> MovieEditerController::steppedHandle() const
{
    if (player_->isRunning())
        return std::nullopt;
    const int state = trimView_->model().state();
    if (state != KDTrimModel::kStateLeft && state != KDTrimModel::kStateRight)
        return std::nullopt;
    return state == KDTrimModel::kStateLeft;
}

// Shared end of a step: the handle goes to where the player landed, and the mark is worked out
// again from that handle. This replaces the mark the caller stepped, so the picture shown decides
// the final value.
void MovieEditerController::handleFollowsPlayer(bool start)
{
    KDTrimModel& model = trimView_->model();
    if (start) {
        model.setLeftPosition(static_cast<float>(player_->position()));
        startframeTime_ = markFromHandle(model.leftPosition());
    } else {
        model.setRightPosition(static_cast<float>(player_->position()));
        stopframeTime_ = markFromHandle(model.rightPosition());
    }
    // The argument says whether the stop mark moved, hence the negation.
    handMarksToPlayer(!start);
    beginTime_->setText(timeText(hundredthsOf(model.leftPosition())));
    endTime_->setText(timeText(hundredthsOf(model.rightPosition() - model.leftPosition())));
    needSave_ = true;
}

void MovieEditerController::gotoPreviousSecond()
{
    const std::optional<bool> handle = steppedHandle();
    if (!handle)
        return;
    const bool start = *handle;
    // A reference, so the step below changes the member itself and not a copy.
    int64_t& mark = start ? startframeTime_ : stopframeTime_;
    mark = trim::stepBack(mark, player_->isPlayingMusic(), start);
    player_->seekTime(mark);
    handleFollowsPlayer(start);
}

void MovieEditerController::gotoNextFrame()
{
    const std::optional<bool> handle = steppedHandle();
    if (!handle)
        return;
    const bool start = *handle;
    int64_t& mark = start ? startframeTime_ : stopframeTime_;
    if (!start)
        player_->setPlayStartTime(-1, -1);
    // For sound the mark is advanced by calculation and the player is sent there. For video the
    // player advances by a frame, and handleFollowsPlayer derives the mark from its new position.
    if (player_->isPlayingMusic()) {
        mark = trim::stepForwardMusic(mark);
        player_->seekTime(mark);
    } else {
        player_->gotoNextFrame();
    }
    handleFollowsPlayer(start);
}

void MovieEditerController::leftMost()
{
    KDTrimModel& model = trimView_->model();
    model.setCurrentPosition(model.leftPosition());
    // A seek made by button is enclosed in beginToSeek and endSeeking, just as a drag is by
    // beginDragged and endDragged.
    player_->beginToSeek();
    player_->seekTime(startframeTime_);
    player_->endSeeking();
    const int64_t time = hundredthsOf(model.currentPosition());
    timeView_->setTimeValue(static_cast<uint64_t>(time));
    currentTime_->setText(timeText(time));
    // The label repeats the play-head's text, which at this point is the time of the left handle.
    beginTime_->setText(currentTime_->text());
}

void MovieEditerController::rightMost()
{
    KDTrimModel& model = trimView_->model();
    model.setCurrentPosition(model.rightPosition());
    player_->setPlayStartTime(-1, -1);
    player_->beginToSeek();
    player_->seekTime(stopframeTime_);
    player_->endSeeking();
    // Hands the unchanged marks over again after the seek, with the response to the stop mark
    // switched off meanwhile.
    handMarksToPlayer(true);
    const int64_t time = hundredthsOf(model.currentPosition());
    timeView_->setTimeValue(static_cast<uint64_t>(time));
    currentTime_->setText(timeText(time));
    endTime_->setText(currentTime_->text());
}

// Common start of both mark buttons. The undo snapshot comes before anything moves, and playing is
// paused before the position is read, so the head stays where the mark is to be set.
float MovieEditerController::beginMarkAtPlayHead()
{
    registerTrimUndo();
    if (player_->isRunning()) {
        player_->pause();
        refreshPlayButton();
    }
    return trimView_->model().currentPosition();
}

void MovieEditerController::useCurrentPositionAsMediaStart()
{
    const float current = beginMarkAtPlayHead();
    KDTrimModel& model = trimView_->model();
    model.setLeftPosition(current);
    model.setCurrentPosition(current);
    // Read from the model and not from `current`, since the model may have settled on a different
    // position.
    startframeTime_ = markFromHandle(model.leftPosition());
    // Corrects the start against the stop mark and connectedDuration_; the mark just set is the
    // one that gives way, while the stop stays.
    startframeTime_ = trim::separatedStart(startframeTime_, stopframeTime_, connectedDuration_);
    handMarksToPlayer(false);
    beginTime_->setText(timeText(hundredthsOf(model.leftPosition())));
    endTime_->setText(timeText(hundredthsOf(model.rightPosition() - model.leftPosition())));
    needSave_ = true;
}

void MovieEditerController::useCurrentPositionAsMediaStop()
{
    const float current = beginMarkAtPlayHead();
    KDTrimModel& model = trimView_->model();
    model.setRightPosition(current);
    model.setCurrentPosition(current);
    stopframeTime_ = markFromHandle(model.rightPosition());
    // The mirror of setting a start: here the stop is adjusted and the start stays.
    stopframeTime_ = trim::separatedStop(startframeTime_, stopframeTime_, connectedDuration_);
    handMarksToPlayer(true);
    endTime_->setText(timeText(hundredthsOf(model.rightPosition() - model.leftPosition())));
    needSave_ = true;
}

// ---- the trim control ----

void MovieEditerController::trimViewmouseDown()
{
    const int state = trimView_->model().state();
    // Pressing on either trim handle turns this on; a press that leaves the model in any other
    // state turns it off.
    finetuningAble_ = state == KDTrimModel::kStateLeft || state == KDTrimModel::kStateRight;
}

void MovieEditerController::beginDragged()
{
    // Taken once at the start of a drag, so a single undo takes back the whole movement and not
    // its last small step.
    registerTrimUndo();
    player_->beginToSeek();
    player_->setPlayStartTime(-1, -1);
    KDTrimModel& model = trimView_->model();
    // The play-head jumps to the grabbed handle so the picture shows the frame being trimmed.
    // seekTime takes a mark, seekTo a fraction of the length; both are followed by reading the
    // position actually reached.
    switch (model.state()) {
    case KDTrimModel::kStateLeft:
        player_->seekTime(startframeTime_);
        model.setCurrentPosition(static_cast<float>(player_->position()));
        player_->setStopped(false);
        break;
    case KDTrimModel::kStateRight:
        player_->seekTo(model.rightPosition());
        model.setCurrentPosition(static_cast<float>(player_->position()));
        break;
    default:
        player_->setStopped(false);
        break;
    }
}

// Runs repeatedly while the left handle is dragged. The mark follows the picture at once, but its
// distance from the stop is only settled in mediaStartChanged, and the player gets the marks in
// endDragged.
void MovieEditerController::mediaStartChanging(float leftPosition)
{
    KDTrimModel& model = trimView_->model();
    // Seeks before the mark is read, because markFromHandle looks at the player's current frame.
    player_->seekTo(leftPosition);
    startframeTime_ = markFromHandle(model.leftPosition());
    timeView_->setTimeValue(static_cast<uint64_t>(hundredthsOf(model.currentPosition())));
    // Taken from the time display and not from the handle, so the labels agree with it even when
    // it ignored a value above its limit.
    const QString shown = timeText(static_cast<int64_t>(timeView_->timeValue()));
    beginTime_->setText(shown);
    currentTime_->setText(shown);
    endTime_->setText(timeText(hundredthsOf(model.rightPosition() - model.leftPosition())));
    needSave_ = true;
}

void MovieEditerController::mediaStartChanged(float)
{
    if (player_->isRunning()) {
        player_->pause();
        refreshPlayButton();
    }
    // Read once more at the end of the drag, as the player may have reached a different frame
    // since the last change.
    startframeTime_ = markFromHandle(trimView_->model().leftPosition());
    startframeTime_ = trim::separatedStart(startframeTime_, stopframeTime_, connectedDuration_);
    needSave_ = true;
}

// Follows the right handle with picture and labels only; unlike the start mark during its drag,
// stopframeTime_ keeps its old value until mediaStopChanged.
void MovieEditerController::mediaStopChanging(float rightPosition)
{
    KDTrimModel& model = trimView_->model();
    player_->seekTo(rightPosition);
    timeView_->setTimeValue(static_cast<uint64_t>(hundredthsOf(model.rightPosition())));
    endTime_->setText(timeText(hundredthsOf(model.rightPosition() - model.leftPosition())));
    currentTime_->setText(timeText(static_cast<int64_t>(timeView_->timeValue())));
    needSave_ = true;
}

void MovieEditerController::mediaStopChanged(float)
{
    const float right = trimView_->model().rightPosition();
    stopframeTime_ = markFromHandle(right);
    // The reading depends on the frame the player has reached, so a stop lying before the start is
    // read again. Counting begins at 1 for the reading above: a limit of 3 would allow two more.
    for (int reread = 1; startframeTime_ > stopframeTime_ && reread < trim::kStopRereads; ++reread)
        stopframeTime_ = markFromHandle(right);
    stopframeTime_ = trim::separatedStop(startframeTime_, stopframeTime_, connectedDuration_);
    needSave_ = true;
}

void MovieEditerController::currentPositionChanging(float currentPosition)
{
    const KDTrimModel& model = trimView_->model();
    // While playing, the head can be dragged only within the selection, left end included and
    // right end not: with handles at 0.2 and 0.8, a drag to 0.2 is followed and one to 0.8 is
    // ignored. When paused, any position is accepted.
    if (player_->isRunning()
        && (currentPosition < model.leftPosition() || currentPosition >= model.rightPosition()))
        return;
    player_->seekTo(currentPosition);
    const int64_t time = hundredthsOf(currentPosition);
    timeView_->setTimeValue(static_cast<uint64_t>(time));
    currentTime_->setText(timeText(time));
}

void MovieEditerController::currentPositionChanged(float) {}

// The marks moved during the drag reach the player here, in one call, before seeking ends.
void MovieEditerController::endDragged()
{
    player_->setStartTime(startframeTime_, stopframeTime_);
    player_->endSeeking();
}

// ---- the window's undo of trim moves ----

void MovieEditerController::registerTrimUndo()
{
    const KDTrimModel& model = trimView_->model();
    // Removing the former entry first leaves one step to undo: the state before the latest trim
    // move.
    windowUndo_.removeAllActionsWithTarget(this);
    const float left = model.leftPosition();
    const float right = model.rightPosition();
    const float current = model.currentPosition();
    const int64_t start = startframeTime_;
    const int64_t stop = stopframeTime_;
    // Captures values, not references, so later moves do not alter the snapshot. The marks are
    // kept beside the handles because they cannot be recomputed exactly from them.
    windowUndo_.registerUndo(this, [this, left, right, current, start, stop] {
        restorePositions(left, right, current, start, stop);
    });
}

// Puts back one snapshot of handles, head and marks. Before changing anything it registers the
// present state with the same method, so undo and redo can swap the two states back and forth.
void MovieEditerController::restorePositions(float left, float right, float current, int64_t startUs, int64_t stopUs)
{
    KDTrimModel& model = trimView_->model();
    const float nowLeft = model.leftPosition();
    const float nowRight = model.rightPosition();
    const float nowCurrent = model.currentPosition();
    const int64_t nowStart = startframeTime_;
    const int64_t nowStop = stopframeTime_;
    windowUndo_.registerUndo(this, [this, nowLeft, nowRight, nowCurrent, nowStart, nowStop] {
        restorePositions(nowLeft, nowRight, nowCurrent, nowStart, nowStop);
    });
    // The right handle is opened fully before the left is placed, as in loadHandlesAndMarks, so
    // the present right position does not limit the restored left one.
    model.setRightPosition(1.0F);
    model.setLeftPosition(left);
    model.setRightPosition(right);
    model.setCurrentPosition(current);
    // Saved marks are used as they are; going through markFromHandle would make them depend on the
    // frame shown now.
    startframeTime_ = startUs;
    stopframeTime_ = stopUs;
    beginTime_->setText(timeText(hundredthsOf(model.leftPosition())));
    endTime_->setText(timeText(hundredthsOf(model.rightPosition() - model.leftPosition())));
    currentTime_->setText(timeText(hundredthsOf(model.currentPosition())));
    player_->setStartTime(startframeTime_, stopframeTime_);
    player_->seekTo(model.currentPosition());
}

// ---- commit and closing ----

void MovieEditerController::cutMovie()
{
    if (!quartzMovie_)
        return;
    mv::UndoManager* undo = documentUndo_ ? documentUndo_() : nullptr;
    const KDVideoTrackPtr track = videoTrack_;
    const int64_t index = index_;
    if (undo) {
        // The copy is made before the first setter below, so it holds the clip as it was. The
        // closure keeps the copy and the track alive and does not capture this, since the editor
        // may be gone when the user undoes the trim.
        auto saved = std::static_pointer_cast<KDQuartzMovie>(quartzMovie_->copy());
        undo->registerUndo(track.get(), [undo, saved, track, index] { restoreMovie(undo, *saved, track, index); });
    }
    const trim::MovieTrimValues values = trim::movieTrimValues(startframeTime_, stopframeTime_, connectedDuration_);
    {
        // The edit scope lasts to the closing brace, so it covers the clip's new values and the
        // track's update together.
        KDEditScope edit;
        quartzMovie_->setVolume(static_cast<double>(player_->volume()));
        quartzMovie_->setTrimStart(values.trimStart);
        quartzMovie_->setTrimStop(values.trimStop);
        quartzMovie_->setDuration(values.duration);
        quartzMovie_->setRotation(rotation_);
        const QList<int> streams = movieInfo_ ? movieInfo_->subtitleStreamIndexs() : QList<int>();
        // The pop-up's present entry is translated anew, by the same rule that changeSubtitle
        // used.
        const trim::SubtitleChoice choice = trim::subtitleChoice(btnSubtitles_->currentIndex(), streams);
        switch (choice.kind) {
        case trim::SubtitleChoice::Kind::Stream:
            quartzMovie_->setSubtitleIndex(choice.streamIndex);
            quartzMovie_->setPluginSubtitle(QString());
            break;
        case trim::SubtitleChoice::Kind::None:
            quartzMovie_->setSubtitleIndex(-1);
            quartzMovie_->setPluginSubtitle(QString());
            break;
        case trim::SubtitleChoice::Kind::PlugIn:
            // Only the file path is stored here; the clip's stream index keeps its value.
            quartzMovie_->setPluginSubtitle(srtSubtitleFile_);
            break;
        }
        // The clip keeps its sound stream unless the pop-up's entry has both a name and a stream
        // number, the same condition as in changeSound.
        const int sound = btnSound_->currentIndex();
        if (movieInfo_ && sound >= 0 && sound < static_cast<int>(movieInfo_->audioStreamNames().size())
            && sound < movieInfo_->audioStreamIndexs().size())
            quartzMovie_->setSoundIndex(movieInfo_->audioStreamIndexs().at(sound));
        // The clip's duration may have changed, so the track brings its start times up to date
        // from this clip onwards.
        if (track)
            track->updateTrackStartFromIndex(index);
    }
    needSave_ = false;
}

void MovieEditerController::restoreMovie(mv::UndoManager* undo, const KDQuartzMovie& saved,
                                         const KDVideoTrackPtr& track, int64_t index)
{
    if (!track)
        return;
    // The clip is looked up by its place in the track when the undo runs. If that place is empty
    // or holds something other than a movie, nothing is restored and no counter-entry is made.
    const auto item = std::dynamic_pointer_cast<KDQuartzMovie>(track->mediaAtIndex(index));
    if (!item)
        return;
    if (undo) {
        // Copies the present values before they are overwritten; registered in turn, they let the
        // next undo or redo bring them back.
        auto present = std::static_pointer_cast<KDQuartzMovie>(item->copy());
        undo->registerUndo(track.get(),
                           [undo, present, track, index] { restoreMovie(undo, *present, track, index); });
    }
    KDEditScope edit;
    item->setVolume(saved.volume());
    item->setTrimStart(saved.trimStart());
    item->setTrimStop(saved.trimStop());
    item->setDuration(saved.duration());
    track->updateTrackStartFromIndex(index);
}

// Closes at once when nothing changed, otherwise asks. Trim commits and closes, Cancel leaves the
// editor open, and the remaining answer closes without writing to the clip.
void MovieEditerController::windowClose()
{
    if (!needSave_) {
        closeEditor();
        return;
    }
    QMessageBox* prompt = showTrimClosePrompt(this, [this](TrimCloseAnswer answer) {
        if (answer == TrimCloseAnswer::Trim)
            cutMovie();
        if (answer != TrimCloseAnswer::Cancel)
            closeEditor();
    });
    emit closePromptShown(prompt);
}

// Commits without asking, but only when something changed, so an untouched clip gets no document
// undo entry.
void MovieEditerController::doneClick()
{
    if (!isEditting_)
        return;
    if (needSave_)
        cutMovie();
    closeEditor();
}

// Leaves without asking and without writing to the clip, even when there are changes.
void MovieEditerController::cancelClick()
{
    if (isEditting_)
        closeEditor();
}

void MovieEditerController::closeEditor()
{
    // Drops an answer still on its way, which would otherwise load the clip into a closed editor.
    probe_.cancel();
    isEditting_ = false;
    player_->pause();
    player_->setPlayFile(QString());
    playButton_->setChecked(false);
    KDTrimModel& model = trimView_->model();
    model.setLeftPosition(0.0F);
    model.setRightPosition(1.0F);
    removeSoundController();
    player_->blackScreen();
    // Another owner's convert window is left open.
    if (ownsConvertWin())
        playerExitFullMode();
    // Set before done(), so that closing the dialog passes straight through closeEvent and reject
    // instead of asking again.
    closing_ = true;
    done(QDialog::Accepted);
    hide();
}

void MovieEditerController::closeEvent(QCloseEvent* event)
{
    if (closing_ || !isEditting_) {
        QDialog::closeEvent(event);
        return;
    }
    // Keeps the window open for now; windowClose decides whether it closes, perhaps only after the
    // prompt is answered.
    event->ignore();
    windowClose();
}

void MovieEditerController::reject()
{
    // Escape and the window's close button ask like the close button.
    if (closing_ || !isEditting_) {
        QDialog::reject();
        return;
    }
    windowClose();
}

// ---- the edition's look, shared by the movie and music editions ----

void MovieEditerController::colourEdition()
{
    for (QLabel* label : {beginTime_, endTime_, currentTime_}) {
        QPalette palette = label->palette();
        // The Window colour is visible because the constructor switched on autoFillBackground for
        // these labels.
        palette.setColor(QPalette::Window, kEditionBackground);
        palette.setColor(QPalette::WindowText, kEditionText);
        label->setPalette(palette);
    }
    for (MEPopUpButton* button : {btnSubtitles_, btnSound_}) {
        button->cell().setBackgroundColor(kEditionBackground);
        // layoutEdition works from this size: the sound pop-up starts at 2 + 110 = 112, right
        // after the subtitle one.
        button->resize(110, 22);
    }
}

// Rearranges the plain layout for the edition's look. The base layout runs first because it sizes
// the boxes and buttons that are then placed again, here in y-up coordinates turned over by
// trim::flipped.
void MovieEditerController::layoutEdition()
{
    const double w = contentSize().width();
    const double h = contentSize().height();
    // Hidden before the base layout runs, so these buttons take no width in controlBox_ and its
    // centring counts only what is shown.
    loopBtn_->hide();
    nextBtn_->hide();
    previousBtn_->hide();
    // The qualified name calls this class's layout directly; an override that calls layoutEdition
    // would otherwise be entered again without end.
    MovieEditerController::layoutControls();
    // controlBox centred, y -5 (y-up), cuttingBox beside it.
    const QRectF control((w - controlBox_->width()) / 2.0, -5, controlBox_->width(), controlBox_->height());
    controlBox_->setGeometry(trim::flipped(control, h));
    const double cuttingGap = look_.music ? 20 : 5;
    // QRectF::right() is exactly x + width, without the missing pixel of QRect, so the gap is the
    // full 5 or 20.
    const QRectF cutting(control.right() + cuttingGap, 2, cuttingBox_->width(), cuttingBox_->height());
    cuttingBox_->setGeometry(trim::flipped(cutting, h));
    btnRotate_->setVisible(!look_.music);
    if (!look_.music) {
        const QRectF rotate(cutting.right() + 5, 2, btnRotate_->width(), btnRotate_->height());
        btnRotate_->setGeometry(trim::flipped(rotate, h));
    }
    // timeCount picks the displays: up to 1 shows the time view, 2 the begin and end labels
    // instead, and 3 or more adds the current time.
    timeView_->setVisible(look_.timeCount <= 1);
    muteButton_->setGeometry(trim::flipped(QRectF(w - 68, 13, muteButton_->width(), muteButton_->height()), h));
    beginTime_->setVisible(look_.timeCount >= 2);
    endTime_->setVisible(look_.timeCount >= 2);
    beginTime_->setGeometry(trim::flipped(QRectF(2, 44, beginTime_->width(), beginTime_->height()), h));
    // The label is 76 wide, so starting 78 from the right edge leaves a margin of 2: in a window
    // of 720 it spans 642 to 718.
    endTime_->setGeometry(trim::flipped(QRectF(w - 78, 44, endTime_->width(), endTime_->height()), h));
    currentTime_->setVisible(look_.timeCount >= 3);
    currentTime_->setGeometry(trim::flipped(QRectF(100, 11, currentTime_->width(), currentTime_->height()), h));
    volumeSlider_->show();
    volumeSlider_->setGeometry(trim::flipped(QRectF(w - 40 - 90, 15, 80, 20), h));
    // At a width of 720 the slider spans 590 to 670 while the button begins at 652. Raising the
    // button keeps it on top and clickable where they overlap.
    muteButton_->raise();
    if (!look_.music) {
        btnSubtitles_->show();
        btnSound_->show();
        btnSubtitles_->setGeometry(trim::flipped(QRectF(2, 6, btnSubtitles_->width(), btnSubtitles_->height()), h));
        btnSound_->setGeometry(trim::flipped(
            QRectF(2 + btnSubtitles_->width(), 6, btnSound_->width(), btnSound_->height()), h));
    }
}
