/*
 * Draws the states of the buttons, sliders and meters. Each maker function puts a control in a
 * local host widget that is not shown, steps it through its states with setters or mouse calls,
 * and adds it to a sheet under a caption after each step. One control usually serves for several
 * pictures, so a state set for one picture carries into the next until it is undone, and the order
 * of the steps matters. The function at the end only registers the makers, and a control is
 * created when its maker runs.
 */
#include "ButtonSliderSheets.h"

#include <KDSliderProgressView.h>
#include <QCoreApplication>
#include <QMAnimateButton.h>
#include <QMouseEvent>
#include <VRAudioWaveView.h>
#include <VRButton.h>
#include <VRCheckButton.h>
#include <VRCircleProgressIndicator.h>
#include <VRCircleSlider.h>
#include <VRImageView.h>
#include <VRPopupView.h>
#include <VRSliderA.h>
#include <VRSpinButton.h>
#include <VRSwitchButton.h>

namespace {

// Delivers a left-button mouse event straight to the widget. sendEvent returns only after the
// widget has handled it, so a picture added on the next line shows the result, and the event can
// live on the stack.
void sendMouse(QWidget& widget, QEvent::Type type, QPointF at)
{
    // Qt reports no causing button for a move, only for a press or a release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // Only a press reports the button as held. A release must not, since the button is up by then,
    // and a move sent from here is therefore a hover and not a drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// The size is in pixels and not points, so the text keeps its height whatever the screen's
// resolution. Where the family is not installed, Qt picks another and the text widths change.
QFont galleryFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

// Two buttons share the sheet: a small one for the image states and a wide one for the placing and
// colour of the title.
GallerySheet buttonSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("VRButton"));
    QWidget window;
    VRButton button(&window);
    button.resize(48, 40);
    button.setTextTitle(QString());
    button.setNormalImage(skin("FullCtrlPlayNormal.png"));
    button.setPressImage(skin("FullCtrlPlayPress.png"));
    sheet.add(QStringLiteral("normal"), button);
    button.setBPressed(true);
    sheet.add(QStringLiteral("pressed"), button);
    // The press is undone before the button is disabled, so that the next picture shows the
    // disabled state alone.
    button.setBPressed(false);
    button.setBEnabled(false);
    sheet.add(QStringLiteral("disabled, no disable image"), button);
    // Enabled again, because the two sound pictures below reuse this button and stand for its
    // ordinary state.
    button.setBEnabled(true);
    button.setNormalImage(skin("FullCtrlVoiceLogo.png"));
    sheet.add(QStringLiteral("sound on"), button);
    button.setNormalImage(skin("FullCtrlNoVoiceLogo.png"));
    sheet.add(QStringLiteral("muted"), button);

    VRButton titled(&window);
    titled.resize(150, 40);
    titled.setNormalImage(skin("Export_Normal.png"));
    // Both states get the same picture, so in the pressed picture below the image gives no sign of
    // the press, and the title's own colour has to show it.
    titled.setPressImage(skin("Export_Normal.png"));
    titled.setTextFont(galleryFont(11));
    titled.setTextTitle(QStringLiteral("Export"));
    sheet.add(QStringLiteral("title centred"), titled);
    titled.setTextAlignment(VRButton::kAlignLeft);
    sheet.add(QStringLiteral("title left"), titled);
    titled.setTextAlignment(VRButton::kAlignRight);
    titled.setTextPressColor(QColor(0x7a, 0xb6, 0xf5));
    titled.setBPressed(true);
    sheet.add(QStringLiteral("title right, pressed"), titled);
    // Clears the press left by the picture before. The right alignment set above stays for the
    // disabled title.
    titled.setBPressed(false);
    titled.setBEnabled(false);
    sheet.add(QStringLiteral("disabled title"), titled);
    return sheet;
}

// One box runs through the sheet. The checked flag set for the second picture holds until the
// last, across the changes of side, enabling and images.
GallerySheet checkButtonSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("VRCheckButton"));
    QWidget window;
    VRCheckButton box(&window);
    box.resize(170, 20);
    box.setTextFont(galleryFont(12));
    box.setTextTitle(QStringLiteral("Fade in the music"));
    box.setNormalImage(skin("VR_Check_Normal.png"));
    box.setCheckedImage(skin("VR_Check_Checked.png"));
    box.setTextTitleType(VRCheckButton::kBoxLeft);
    sheet.add(QStringLiteral("box left"), box);
    box.setBChecked(true);
    sheet.add(QStringLiteral("box left, checked"), box);
    // The title type that is not kBoxLeft; the caption counts on it putting the box on the right.
    box.setTextTitleType(0);
    sheet.add(QStringLiteral("box right, checked"), box);
    box.setBEnabled(false);
    sheet.add(QStringLiteral("disabled"), box);
    box.setBEnabled(true);
    // Empty images replace the skin's, to show what the control draws without any. The box is
    // still checked from above, so the checked picture comes first and the unchecked one after it.
    box.setNormalImage({});
    box.setCheckedImage({});
    sheet.add(QStringLiteral("no images, checked"), box);
    box.setBChecked(false);
    sheet.add(QStringLiteral("no images"), box);
    return sheet;
}

// The pressed half is chosen by pointer position and the press itself by a setter, so each pressed
// picture needs both a move and the pressed flag.
GallerySheet spinButtonSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("VRSpinButton"));
    QWidget window;
    VRSpinButton spin(&window);
    spin.resize(24, 30);
    spin.setBackgroundImage(skin("VR_Spin_Background.png"));
    spin.setTopBtnPressImage(skin("VR_Spin_Top_Press.png"));
    spin.setBtmBtnPressImage(skin("VR_Spin_Bottom_Press.png"));
    sheet.add(QStringLiteral("idle"), spin);
    // The move comes before the flag, so the control knows the pointer's place by the time it is
    // pressed. With a height of 30 the middle is at 15: y 6 lies in the upper half, and y 24
    // further down in the lower.
    sendMouse(spin, QEvent::MouseMove, QPointF(12, 6));
    spin.setBPressed(true);
    sheet.add(QStringLiteral("upper half pressed"), spin);
    // The pressed flag is still set, so this move alone takes the press from the upper half to the
    // lower.
    sendMouse(spin, QEvent::MouseMove, QPointF(12, 24));
    sheet.add(QStringLiteral("lower half pressed"), spin);
    spin.setBPressed(false);
    spin.setBEnabled(false);
    sheet.add(QStringLiteral("disabled"), spin);
    return sheet;
}

GallerySheet switchSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("VRSwitchButton"));
    QWidget window;
    VRSwitchButton toggle(QSize(47, 18), &window);
    toggle.setBtnBackgroundImage(skin("VR_Switch_Track.png"));
    toggle.setBtnForegroundImage(skin("VR_Switch_Knob.png"));
    sheet.add(QStringLiteral("off"), toggle);
    // Switches on by handing the control its own knob button, as a click would, then ends the
    // change by calling switchFinished directly. No event loop runs between these lines, so a
    // timed slide could not get to its end before the picture is taken.
    toggle.buttonUp(toggle.knobButton());
    toggle.switchFinished();
    sheet.add(QStringLiteral("on"), toggle);
    return sheet;
}

// One button goes through a whole cycle: a first click starts it, the frames are stepped by hand,
// and a second click stops it. Each press is pictured before its release, since the release
// changes the state.
GallerySheet animateButtonSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("QMAnimateButton"));
    QWidget window;
    QMAnimateButton button(&window);
    button.resize(32, 32);
    button.setImages({ skin("Middle_SoundRecord.png"), skin("Middle_SoundRecord_1.png"),
        skin("Middle_SoundRecord_2.png"), skin("Middle_SoundRecord_3.png") });
    button.setNormalPressed(skin("Middle_SoundRecord_Click.png"));
    button.setStopPressed(skin("Middle_Stop_Click.png"));
    sheet.add(QStringLiteral("idle"), button);
    sendMouse(button, QEvent::MouseButtonPress, QPointF(16, 16));
    sheet.add(QStringLiteral("pressed, idle"), button);
    sendMouse(button, QEvent::MouseButtonRelease, QPointF(16, 16));
    // Calls the update directly and does not wait for a timer, so the frames come out the same on
    // each run. Three calls follow the start, one for each numbered caption.
    for (int frame = 1; frame <= 3; ++frame) {
        button.animationUpdate();
        sheet.add(QStringLiteral("running, frame %1").arg(frame), button);
    }
    // The button is still running from the first click, so this press shows the running button's
    // pressed look and the release after it stops the animation.
    sendMouse(button, QEvent::MouseButtonPress, QPointF(16, 16));
    sheet.add(QStringLiteral("pressed, running"), button);
    sendMouse(button, QEvent::MouseButtonRelease, QPointF(16, 16));
    sheet.add(QStringLiteral("stopped"), button);
    return sheet;
}

// The same view takes both images in turn. Its fixed 160 x 90 area is what makes one of them too
// large and the other small, so a change of size or of skin image can make the captions untrue.
GallerySheet imageViewSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("VRImageView"));
    QWidget window;
    VRImageView view(&window);
    view.resize(160, 90);
    view.setImage(skin("Lost.png"));
    sheet.add(QStringLiteral("larger image, scaled down"), view);
    view.setImage(skin("Media_Image.png"));
    sheet.add(QStringLiteral("small image, centred"), view);
    return sheet;
}

GallerySheet popupViewSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("VRPopupView"));
    QWidget window;
    VRPopupView view(&window);
    // The label's background would cover the image: it is drawn over it.
    view.resize(120, 24);
    view.setNormalImage(skin("VR_Popup_Normal.png"));
    view.setPressImage(skin("VR_Popup_Press.png"));
    view.setTextTitle(QStringLiteral("Fit"));
    sheet.add(QStringLiteral("normal"), view);
    // Pressed at the middle of the 120 x 24 view and held while the picture is added. The release
    // comes before the view is disabled, so the last picture does not inherit the press.
    sendMouse(view, QEvent::MouseButtonPress, QPointF(60, 12));
    sheet.add(QStringLiteral("pressed"), view);
    sendMouse(view, QEvent::MouseButtonRelease, QPointF(60, 12));
    view.setBEnabled(false);
    sheet.add(QStringLiteral("disabled"), view);
    return sheet;
}

// Dresses a slider for the three uses in the slider sheet. The `volume` flag changes the filled
// part and the resting knob; the track and the pressed knob are the same for both kinds.
void skinSeekSlider(VRSliderA& slider, const GallerySkin& skin, bool volume)
{
    slider.setProgressLeftImage(skin("FullCtrlPrgLeftBg.png"));
    slider.setProgressImage(skin("FullCtrlPrgMiddleBg.png"));
    slider.setProgressRightImage(skin("FullCtrlPrgRightBg.png"));
    slider.setSubProgressLeftImage(skin(volume ? "FullCtrlVoiceLeftFg.png" : "FullCtrlPrgLeftFg.png"));
    slider.setSubProgressImage(skin(volume ? "FullCtrlVoiceMiddleFg.png" : "FullCtrlPrgMiddleFg.png"));
    slider.setSubProgressRightImage(skin(volume ? "FullCtrlVoiceRightFg.png" : "FullCtrlPrgRightFg.png"));
    slider.setKnobImage(skin(volume ? "FullCtrlVoiceBarPos_Normal.png" : "FullCtrlProgressBarPos_Normal.png"));
    slider.setKnobPressImage(skin("FullCtrlProgressBarPos_Press.png"));
    slider.setSlideType(1);
    slider.setBEnabled(true);
    // Comes last, once the images, the slide type and the enabled state are in place. Callers set
    // the slider's position after this.
    slider.initImagePosition();
}

// The first slider passes through most of the states, and two more show the volume images and a
// very small size. The settings changed for one picture are put back only where a later one needs
// them.
GallerySheet sliderSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("VRSliderA"));
    QWidget window;
    VRSliderA slider(QSize(240, 20), &window);
    skinSeekSlider(slider, skin, false);
    // Positions are fractions of the way along, from 0 to 1, so both ends and a point between are
    // drawn.
    for (const double position : { 0.0, 0.35, 1.0 }) {
        slider.setSliderPos(position);
        sheet.add(QStringLiteral("at %1").arg(position), slider);
    }
    slider.setSliderPos(0.6);
    // Calls the slider's own mouse method and not sendMouse. x 150 of the 240 asked for is 0.625
    // of the way, close to the 0.6 just set. The picture has to come before mouseUp, which ends
    // the press.
    slider.mouseDown(QPointF(150, 10));
    sheet.add(QStringLiteral("pressed"), slider);
    slider.mouseUp();
    slider.setBExtentMidSkin(false);
    sheet.add(QStringLiteral("filled part tiled"), slider);
    // Puts back the setting that the tiled picture turned off, so the disabled picture differs
    // from the ordinary look only by being disabled.
    slider.setBExtentMidSkin(true);
    slider.setBEnabled(false);
    sheet.add(QStringLiteral("disabled"), slider);
    // The slider is still disabled here, so this picture shows slide type 0 in that state.
    slider.setSlideType(0);
    sheet.add(QStringLiteral("track only"), slider);

    VRSliderA volume(QSize(90, 20), &window);
    skinSeekSlider(volume, skin, true);
    volume.setSliderPos(0.7);
    sheet.add(QStringLiteral("volume"), volume);
    // Asks for less room than the slider accepts. The caption records the outcome: 20 x 5 asked
    // for, 36 x 10 made.
    VRSliderA small(QSize(20, 5), &window);
    skinSeekSlider(small, skin, false);
    small.setSliderPos(0.5);
    sheet.add(QStringLiteral("made 20 x 5: 36 x 10"), small);
    return sheet;
}

GallerySheet progressViewSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("KDSliderProgressView"));
    QWidget window;
    KDSliderProgressView view(&window);
    view.resize(200, 20);
    view.setBackgroundImage(skin("Slider_Background.png"));
    view.setForegroundImage(skin("Slider_Foreground.png"));
    view.setSlider(skin("Slider_Normal.png"));
    view.setHightlightSlider(skin("Slider_Selected.png"));
    // This control takes a percentage from 0 to 100, where VRSliderA takes a fraction from 0 to 1.
    for (const double percent : { 0.0, 50.0, 100.0 }) {
        view.setProgress(percent);
        sheet.add(QStringLiteral("%1 %").arg(percent), view);
    }
    // The loop leaves the progress at 100, and the press lands at x 70 of 200, 35 % of the way
    // along. The picture is added while the button is held.
    sendMouse(view, QEvent::MouseButtonPress, QPointF(70, 10));
    sheet.add(QStringLiteral("pressed"), view);
    sendMouse(view, QEvent::MouseButtonRelease, QPointF(70, 10));
    return sheet;
}

// Takes no skin, because the meter is given no images. The levels run from 0 to 1, both ends
// included.
GallerySheet meterSheet()
{
    GallerySheet sheet(QStringLiteral("VRAudioWaveView"));
    QWidget window;
    VRAudioWaveView meter(&window);
    meter.resize(90, 90);
    for (const double level : { 0.0, 0.1, 0.5, 0.75, 1.0 }) {
        meter.setLevel(level);
        sheet.add(QStringLiteral("level %1").arg(level), meter);
    }
    return sheet;
}

GallerySheet circleSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("VRCircleControls"));
    QWidget window;
    VRCircleSlider slider(QSize(60, 60), &window);
    slider.setBackGroundImage(skin("VR_Circle_Background.png"));
    slider.setDragImage(skin("VR_Circle_Knob.png"));
    sheet.add(QStringLiteral("slider at the top"), slider);
    // From the middle of the 60 x 60 area, (30, 30), this point is 25 to the right and 10 up,
    // about 68 degrees clockwise from the top. The press alone moves the knob, so no move event is
    // needed.
    slider.mouseDown(QPointF(55, 20));
    sheet.add(QStringLiteral("slider dragged round"), slider);
    VRCircleSlider plain(QSize(60, 60), &window);
    // No images are set on this slider, so its background is turned on for it to draw itself. The
    // press at (10, 30) is level with the middle and 20 to its left, a quarter turn back from the
    // top.
    plain.setBDrawBackground(true);
    plain.mouseDown(QPointF(10, 30));
    sheet.add(QStringLiteral("slider without images"), plain);

    VRCircleProgressIndicator indicator(&window);
    indicator.resize(40, 40);
    for (const double value : { 0.0, 0.42, 0.8, 1.0 }) {
        indicator.updateCurValue(value);
        sheet.add(QStringLiteral("progress %1").arg(value), indicator);
    }
    return sheet;
}

} // namespace

// Nothing is drawn here. Each entry joins a sheet's name, the same as the title its maker gives
// the sheet, to a closure that builds it. The closures hold their own copy of `skin`, since they
// may run after the caller's reference has gone.
void appendButtonAndSliderSheets(std::vector<GallerySheetMaker>& sheets, const GallerySkin& skin)
{
    sheets.emplace_back(QStringLiteral("VRButton"), [skin] { return buttonSheet(skin); });
    sheets.emplace_back(QStringLiteral("VRCheckButton"), [skin] { return checkButtonSheet(skin); });
    sheets.emplace_back(QStringLiteral("VRSpinButton"), [skin] { return spinButtonSheet(skin); });
    sheets.emplace_back(QStringLiteral("VRSwitchButton"), [skin] { return switchSheet(skin); });
    sheets.emplace_back(QStringLiteral("QMAnimateButton"), [skin] { return animateButtonSheet(skin); });
    sheets.emplace_back(QStringLiteral("VRImageView"), [skin] { return imageViewSheet(skin); });
    sheets.emplace_back(QStringLiteral("VRPopupView"), [skin] { return popupViewSheet(skin); });
    sheets.emplace_back(QStringLiteral("VRSliderA"), [skin] { return sliderSheet(skin); });
    sheets.emplace_back(QStringLiteral("KDSliderProgressView"), [skin] { return progressViewSheet(skin); });
    sheets.emplace_back(QStringLiteral("VRAudioWaveView"), [] { return meterSheet(); });
    sheets.emplace_back(QStringLiteral("VRCircleControls"), [skin] { return circleSheet(skin); });
}
