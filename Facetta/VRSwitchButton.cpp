/*
 * Builds a switch from two child buttons and slides the knob between its two places. A click on
 * either reaches buttonUp, which sets busy_, flips bOnStates_ and starts the animation;
 * switchFinished then puts the knob in its final place and clears busy_, so that the next click
 * counts. The constant frames are y-up and go through widgetRect before use.
 */
#include "VRSwitchButton.h"

#include "YUpPainter.h"

#include <QPropertyAnimation>

VRSwitchButton::VRSwitchButton(QSize frame, QWidget* parent)
    : QWidget(parent)
    , track_(new VRButton(this))
    , knob_(new VRButton(this))
    , slide_(new QPropertyAnimation(knob_, "pos", this))
{
    // Sized before the buttons are placed, since widgetRect flips against height().
    resize(frame);
    for (VRButton* button : { track_, knob_ }) {
        button->setTextTitle(QString());
        button->setDelegate(this);
    }
    track_->setGeometry(widgetRect(kTrackFrame));
    knob_->setGeometry(widgetRect(kKnobOffFrame));
    knob_->raise();
    slide_->setDuration(kSlideMs);
    connect(slide_, &QPropertyAnimation::finished, this, &VRSwitchButton::switchFinished);
}

QRect VRSwitchButton::widgetRect(const QRectF& frame) const
{
    return YUpPainter::flipped(frame, height()).toRect();
}

void VRSwitchButton::setBtnBackgroundImage(const QImage& image)
{
    btnBackgroundImage_ = image;
    track_->setNormalImage(image);
    track_->setPressImage(image);
}

void VRSwitchButton::setBtnForegroundImage(const QImage& image)
{
    btnForegroundImage_ = image;
    knob_->setNormalImage(image);
    knob_->setPressImage(image);
}

void VRSwitchButton::buttonUp(VRButton* button)
{
    if (button != track_ && button != knob_)
        return;
    if (busy_)
        return;
    busy_ = true;
    bOnStates_ = !bOnStates_;
    performAnimateOnSwitchButton();
}

void VRSwitchButton::performAnimateOnSwitchButton()
{
    slide_->stop();
    // bOnStates_ is already flipped here, so the slide starts from the opposite state's place:
    // turning on runs from x 0 to x 22.
    slide_->setStartValue(widgetRect(bOnStates_ ? kKnobOffFrame : kKnobOnFrame).topLeft());
    slide_->setEndValue(widgetRect(bOnStates_ ? kKnobOnFrame : kKnobOffFrame).topLeft());
    slide_->start();
}

void VRSwitchButton::switchFinished()
{
    slide_->stop();
    knob_->setGeometry(widgetRect(bOnStates_ ? kKnobOnFrame : kKnobOffFrame));
    busy_ = false;
}

void VRSwitchButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The frames are y-up: a new height moves both buttons.
    track_->setGeometry(widgetRect(kTrackFrame));
    // Read from the knob's x and not from bOnStates_, since setBOnStates stores a state without
    // moving the knob. During a slide the knob is left alone, and switchFinished places it for the
    // new height.
    if (!busy_)
        knob_->setGeometry(widgetRect(knob_->x() >= kKnobOnFrame.x() ? kKnobOnFrame : kKnobOffFrame));
}
