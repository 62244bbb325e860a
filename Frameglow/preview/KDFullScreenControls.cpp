/*
 * Runs the overlay bar of the full-screen preview. The bar window asks this class, as its data
 * source, for the widgets and reports clicks and drags back to it as delegate. Those reports drive
 * the transport, whose running state, time and level are read again when a widget is built. The
 * window owns the widgets and the fields here only point at them, so code that updates a control
 * tests its field first and works with the bar down. The idle count autoTime_ goes back to zero on
 * every report and is advanced by a one-second timer.
 */
#include "KDFullScreenControls.h"

#include <KDConfig.h>
#include <KDSkin.h>
#include <QLabel>
#include <ScreenSpace.h>
#include <VRConverWin.h>
#include <VRSliderA.h>
#include <VRView.h>

namespace {

// Height of the bar's background when rxTarget() holds; otherwise the background takes the height
// of the flow rectangle.
constexpr double kRXBackgroundHeight = 56.0;

// Swaps both pictures at once, so a button never pairs the normal picture of one state with the
// pressed picture of another. The title is emptied because the pictures carry the meaning.
void setImages(VRButton& button, const fullscreen::ButtonImages& images)
{
    button.setNormalImage(KDSkin::imageNamed(images.normal));
    button.setPressImage(KDSkin::imageNamed(images.pressed));
    button.setTextTitle(QString());
    button.update();
}

} // namespace

KDFullScreenControls::KDFullScreenControls(KDFullScreenTransport& transport, std::function<bool()> isRXTarget)
    : transport_(transport)
    , isRXTarget_(std::move(isRXTarget))
{
}

KDFullScreenControls::~KDFullScreenControls()
{
    // The bar window is shared and does not belong to this object, yet it holds this object as
    // data source and delegate, so it has to go before the object does.
    if (isShown())
        takeDown();
}

// ---- showing and hiding --------------------------------------------------------------------

void KDFullScreenControls::refreshConverWin()
{
    // The old timer is dropped before a new one is made, so a single timer counts and its first
    // tick comes a full second after this call.
    autoHideTimer_.reset();
    autoTime_ = 0;
    autoHideTimer_ = std::make_unique<QTimer>();
    autoHideTimer_->setInterval(1000);
    connect(autoHideTimer_.get(), &QTimer::timeout, this, &KDFullScreenControls::hideFullControl);
    autoHideTimer_->start();
    const QRect frame = ScreenSpace::toGlobal(KDConfig::flowRect());
    // Riding on the full-screen picture, the bar is stacked above it by the window manager, and
    // the picture keeps the keyboard (Space, Escape).
    if (QWidget* picture = transport_.fullScreenWindow()) {
        // Must be read before the next call, which creates the window when there is none.
        const bool made = !VRConverWin::convertWin();
        VRConverWin* bar = VRConverWin::showConverWinAsChildWithFrame(frame, this, this, transport_.isRunning(), picture);
        // A bar that has just been made, or that was made over another window, still has to be
        // attached to this picture; one already attached is left as it is.
        if (made || bar->parentWin() != picture)
            bar->addToParentWindow(picture, false);
        bar->show();
        bar->raise();
        return;
    }
    // Without a full-screen window there is nothing to ride on, so the bar is placed by its global
    // rectangle alone.
    VRConverWin::showConverWinWithFrame(frame, this, this, transport_.isRunning());
}

void KDFullScreenControls::takeDown()
{
    // The timer goes first, so no further tick can ask to hide a bar that is already gone.
    autoHideTimer_.reset();
    // The controls go with the window; the fields forget them now.
    fullBgView_ = nullptr;
    fullVoiceLogo_ = nullptr;
    fullPlayOrPauseButton_ = nullptr;
    fullExitFullPlayerButton_ = nullptr;
    fullPrgSlider_ = nullptr;
    fullVoiceSlider_ = nullptr;
    fullLeftTimeField_ = nullptr;
    fullRightTimeField_ = nullptr;
    VRConverWin::destrayConverWin();
}

void KDFullScreenControls::toggle()
{
    if (isShown())
        takeDown();
    else
        refreshConverWin();
}

bool KDFullScreenControls::isShown() const
{
    // The window's existence is the only record of being shown; there is no flag here to keep in
    // step with it.
    return VRConverWin::convertWin() != nullptr;
}

void KDFullScreenControls::hideFullControl()
{
    // The rule takes the old count and returns the new one with the decision to hide, so the count
    // has to be stored back on each tick.
    const fullscreen::IdleTick tick = fullscreen::idleTick(autoTime_);
    autoTime_ = tick.autoTime;
    if (tick.hide)
        takeDown();
}

// ---- play -------------------------------------------------------------------------------------

void KDFullScreenControls::playOrPause()
{
    // The state is read once, before it changes. The button is then set from the branch taken
    // rather than by asking the transport again, and the transport's owner is told last, when
    // transport and button already agree.
    if (transport_.isRunning()) {
        transport_.pause();
        setFullScreenPlayerButtonState(0);
        transport_.fullScreenDidPaused();
    } else {
        transport_.play();
        setFullScreenPlayerButtonState(1);
        transport_.fullScreenDidPlayed();
    }
}

void KDFullScreenControls::setFullScreenPlayerButtonState(int state)
{
    // The space key and the end of play get here with the bar down too; playController() picks the
    // right picture when the bar is next built.
    if (fullPlayOrPauseButton_)
        setImages(*fullPlayOrPauseButton_, fullscreen::playButtonImages(state));
}

void KDFullScreenControls::showProgress(double fraction)
{
    updateSliderPos(fraction);
    updateTimeLabel(fraction);
}

void KDFullScreenControls::showCompleted()
{
    // Only the display goes back to the start: no seek is made here.
    setFullScreenPlayerButtonState(0);
    showProgress(0.0);
}

void KDFullScreenControls::updateSliderPos(double fraction)
{
    if (fullPrgSlider_)
        fullPrgSlider_->setSliderPos(fraction);
}

void KDFullScreenControls::updateTimeLabel(double fraction)
{
    // Both texts come from one duration and one fraction, so they describe the same moment. The
    // fields are tested separately because the bar builds its labels one at a time.
    const fullscreen::TimeLabels labels = fullscreen::timeLabels(transport_.totalDuration(), fraction);
    if (fullLeftTimeField_)
        fullLeftTimeField_->setText(labels.elapsed);
    if (fullRightTimeField_)
        fullRightTimeField_->setText(labels.remaining);
}

// ---- mute and volume --------------------------------------------------------------------------

void KDFullScreenControls::clickVoiceLogoButton()
{
    // The caller has already flipped the flag, so it holds the wanted state. Muting at 0.6 stores
    // 0.6 in volumnValue_ and sets 0; the next click finds the flag false and sets 0.6 again.
    if (bIsMuteVoice_) {
        volumnValue_ = transport_.outputVolume();
        transport_.setOutputVolume(0.0F);
    } else {
        transport_.setOutputVolume(volumnValue_);
    }
    updateVoiceLogoButton();
}

void KDFullScreenControls::updateVoiceLogoButton()
{
    if (fullVoiceLogo_)
        setImages(*fullVoiceLogo_, fullscreen::voiceLogoImages(bIsMuteVoice_));
}

void KDFullScreenControls::setVolumeFromSlider(double volume)
{
    transport_.setOutputVolume(static_cast<float>(volume));
    // The picture is chosen from the level itself, not from bIsMuteVoice_.
    if (fullVoiceLogo_)
        setImages(*fullVoiceLogo_, fullscreen::voiceLogoImagesForVolume(volume));
}

// ---- button and slider reports ----------------------------------------------------------------

void KDFullScreenControls::buttonUp(VRButton* button)
{
    // Reset before the null test, so even a report without a button counts as activity.
    autoTime_ = 0;
    if (!button)
        return;
    if (button == fullPlayOrPauseButton_) {
        playOrPause();
    } else if (button == fullExitFullPlayerButton_) {
        transport_.exitFullScreen();
    } else if (button == fullVoiceLogo_) {
        // Flip first: clickVoiceLogoButton() acts on the new state.
        bIsMuteVoice_ = !bIsMuteVoice_;
        clickVoiceLogoButton();
    }
}

void KDFullScreenControls::seekToFraction(double fraction)
{
    // The transport seeks in seconds: a fraction of 0.25 in an 80-second show seeks to 20. Slider
    // and labels are moved at once instead of waiting for the player's next progress report.
    transport_.seekTo(transport_.totalDuration() * fraction);
    showProgress(fraction);
}

void KDFullScreenControls::sliderChanged(VRSlider* slider)
{
    autoTime_ = 0;
    if (!slider)
        return;
    // This report carries no position, so it is read from the slider; sliderDraged() is handed
    // one.
    const double position = slider->curPosition();
    // Here a slider that is not the progress slider counts as the volume slider, while
    // sliderDraged() checks for both.
    if (slider == fullPrgSlider_)
        seekToFraction(position);
    else
        setVolumeFromSlider(position);
}

void KDFullScreenControls::sliderDraged(VRSlider* slider, double position)
{
    autoTime_ = 0;
    if (!slider)
        return;
    if (slider == fullPrgSlider_)
        seekToFraction(position);
    else if (slider == fullVoiceSlider_)
        setVolumeFromSlider(position);
}

// ---- the bar's data source --------------------------------------------------------------------

fullscreen::ControlRects KDFullScreenControls::rects(const VRConverWinView* view) const
{
    // The stored rectangles are read from the configuration on each call, so a newly built bar
    // follows the current settings.
    const fullscreen::StoredRects stored { KDConfig::rectFromProgressBar(), KDConfig::rectFromVoiceLogoBtn(),
        KDConfig::rectFromPlayPauseBtn(), KDConfig::rectFromEscFullBtn() };
    return fullscreen::controlRects(view ? QSizeF(view->size()) : QSizeF(), rxTarget(), stored);
}

QRect KDFullScreenControls::geometryIn(const VRConverWinView* view, const QRectF& rect) const
{
    // The view's height is part of the conversion, so a rectangle has to be converted with the
    // view it will be placed in; a null view counts as height zero.
    return fullscreen::toWidgetGeometry(rect, view ? view->height() : 0.0);
}

QWidget* KDFullScreenControls::backgroundView(VRConverWinView* view)
{
    const QRectF flow = KDConfig::flowRect();
    // Only the height depends on the target; the width is that of the flow rectangle in both
    // cases.
    const double height = rxTarget() ? kRXBackgroundHeight : flow.height();
    auto* background = new VRView();
    background->setBackGroundImage(KDSkin::imageNamed(QStringLiteral("FullBg.png")));
    background->setGeometry(geometryIn(view, QRectF(0, 0, flow.width(), height)));
    fullBgView_ = background;
    return background;
}

QWidget* KDFullScreenControls::playController(VRConverWinView* view)
{
    auto* button = new VRButton();
    button->setGeometry(geometryIn(view, rects(view).playPause));
    button->setDelegate(this);
    // The field has to be set before the next call, which reaches the button through it and would
    // otherwise leave it without a picture.
    fullPlayOrPauseButton_ = button;
    setFullScreenPlayerButtonState(transport_.isRunning() ? 1 : 0);
    return button;
}

QWidget* KDFullScreenControls::voiceLogoController(VRConverWinView* view)
{
    auto* button = new VRButton();
    button->setGeometry(geometryIn(view, rects(view).voiceLogo));
    fullVoiceLogo_ = button;
    // The flag is taken from the level in force, so a bar rebuilt while the sound is muted shows
    // the muted logo and the next click unmutes.
    bIsMuteVoice_ = transport_.outputVolume() == 0.0F;
    updateVoiceLogoButton();
    button->setDelegate(this);
    button->setTextTitle(QString());
    return button;
}

QWidget* KDFullScreenControls::voiceSliderController(VRConverWinView* view)
{
    // In this layout there is no volume slider: the field stays null and volume is reached through
    // the logo button alone.
    if (rxTarget())
        return nullptr;
    const QRectF rect = rects(view).voiceSlider;
    auto* slider = new VRSliderA(rect.size().toSize());
    slider->setGeometry(geometryIn(view, rect));
    slider->setDelegate(this);
    slider->setBEnabled(true);
    slider->setSlideType(1);
    slider->setProgressImage(KDSkin::imageNamed(QStringLiteral("FullCtrlVoiceMiddleFg.png")));
    slider->setProgressLeftImage(KDSkin::imageNamed(QStringLiteral("FullCtrlVoiceLeftFg.png")));
    slider->setProgressRightImage(KDSkin::imageNamed(QStringLiteral("FullCtrlVoiceRightFg.png")));
    const QImage knob = KDSkin::imageNamed(QStringLiteral("FullCtrlVoiceBarPos_Normal.png"));
    slider->setKnobImage(knob);
    slider->setKnobPressImage(knob);
    slider->setYCursorDetal(3);
    slider->setNSpace(6);
    slider->initImagePosition();
    // Starts at the level in force, so a rebuilt bar does not fall back to a default volume.
    slider->setSliderPos(transport_.outputVolume());
    fullVoiceSlider_ = slider;
    return slider;
}

QWidget* KDFullScreenControls::exitFullScreenController(VRConverWinView* view)
{
    auto* button = new VRButton();
    button->setGeometry(geometryIn(view, rects(view).escFull));
    setImages(*button, { QStringLiteral("FullCtrlEscFull.png"), QStringLiteral("FullCtrlEscFullPress.png") });
    button->setDelegate(this);
    fullExitFullPlayerButton_ = button;
    return button;
}

QWidget* KDFullScreenControls::nextController(VRConverWinView*)
{
    // The preview offers no next button, so this place in the bar stays empty; the same goes for
    // the previous button below.
    return nullptr;
}

QWidget* KDFullScreenControls::previousController(VRConverWinView*)
{
    return nullptr;
}

QWidget* KDFullScreenControls::progressController(VRConverWinView* view)
{
    // Computed once, because the knob offset and the spacing used further down belong to the same
    // layout as the rectangle.
    const fullscreen::ControlRects layout = rects(view);
    auto* slider = new VRSliderA(layout.progress.size().toSize());
    slider->setGeometry(geometryIn(view, layout.progress));
    slider->setDelegate(this);
    slider->setBEnabled(true);
    slider->setSlideType(1);
    slider->setProgressImage(KDSkin::imageNamed(QStringLiteral("FullCtrlPrgMiddleBg.png")));
    slider->setProgressLeftImage(KDSkin::imageNamed(QStringLiteral("FullCtrlPrgLeftBg.png")));
    slider->setProgressRightImage(KDSkin::imageNamed(QStringLiteral("FullCtrlPrgRightBg.png")));
    slider->setSubProgressLeftImage(KDSkin::imageNamed(QStringLiteral("FullCtrlPrgLeftFg.png")));
    slider->setSubProgressImage(KDSkin::imageNamed(QStringLiteral("FullCtrlPrgMiddleFg.png")));
    slider->setSubProgressRightImage(KDSkin::imageNamed(QStringLiteral("FullCtrlPrgRightFg.png")));
    const QImage knob = KDSkin::imageNamed(QStringLiteral("FullCtrlProgressBarPos_Normal.png"));
    const QImage pressed = KDSkin::imageNamed(QStringLiteral("FullCtrlProgressBarPos_Press.png"));
    slider->setKnobImage(knob);
    // A skin without the pressed picture keeps the normal knob, so the knob does not vanish while
    // it is held.
    slider->setKnobPressImage(pressed.isNull() ? knob : pressed);
    slider->setYCursorDetal(layout.progressKnobOffset);
    slider->setNSpace(layout.progressSpacing);
    slider->initImagePosition();
    // Shows the present position at once; with play paused no progress report would come to
    // correct it.
    slider->setSliderPos(fullscreen::currentPercent(transport_.currentTime(), transport_.totalDuration()));
    fullPrgSlider_ = slider;
    return slider;
}

// Makes a label without a parent; the caller stores it and hands it to the bar. The background is
// made transparent so that the bar's own picture shows behind the text.
QLabel* KDFullScreenControls::makeTimeLabel(VRConverWinView* view, const QRectF& rect, Qt::Alignment alignment)
{
    auto* label = new QLabel();
    label->setGeometry(geometryIn(view, rect));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent; border: none;"));
    QFont font = label->font();
    font.setPointSizeF(10.0);
    label->setFont(font);
    return label;
}

QWidget* KDFullScreenControls::leftLabelController(VRConverWinView* view)
{
    if (rxTarget())
        return nullptr;
    fullLeftTimeField_ = makeTimeLabel(view, rects(view).leftLabel, Qt::AlignLeft);
    // Runs after the field is set, so the new label gets its text; the right label is skipped if
    // it is not built yet.
    updateTimeLabel(fullscreen::currentPercent(transport_.currentTime(), transport_.totalDuration()));
    return fullLeftTimeField_;
}

QWidget* KDFullScreenControls::rightLabelController(VRConverWinView* view)
{
    if (rxTarget())
        return nullptr;
    fullRightTimeField_ = makeTimeLabel(view, rects(view).rightLabel, Qt::AlignRight);
    updateTimeLabel(fullscreen::currentPercent(transport_.currentTime(), transport_.totalDuration()));
    return fullRightTimeField_;
}
