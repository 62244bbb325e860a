#pragma once
// The skinned on/off switch: a track button and a knob button above it. A click on either flips
// the state and slides the knob across in 0.15 s; clicks during the slide are ignored. The
// switch tells nobody: its owner reads `bOnStates`.

#include "VRButton.h"

#include <QImage>
#include <QRectF>
#include <QWidget>

class QPropertyAnimation;

class VRSwitchButton : public QWidget, private VRButtonDelegate {
    Q_OBJECT
public:
    // The inner buttons' frames (y-up, in the switch); the knob's when on is moved right.
    static constexpr QRectF kTrackFrame { 0, 0, 47, 17 };
    static constexpr QRectF kKnobOffFrame { 0, 0, 25, 18 };
    static constexpr QRectF kKnobOnFrame { 22, 0, 25, 18 };
    static constexpr int kSlideMs = 150;

    // The inner buttons are placed from the frame's size, and again whenever it changes.
    explicit VRSwitchButton(QSize frame = QSize(47, 18), QWidget* parent = nullptr);

    bool bOnStates() const { return bOnStates_; }
    // Only stores: the knob stays where it is.
    void setBOnStates(bool on) { bOnStates_ = on; }
    // Whether the knob is on its way.
    bool isBusy() const { return busy_; }

    QImage btnBackgroundImage() const { return btnBackgroundImage_; }
    // The track's normal and pressed image.
    void setBtnBackgroundImage(const QImage& image);
    QImage btnForegroundImage() const { return btnForegroundImage_; }
    // The knob's normal and pressed image.
    void setBtnForegroundImage(const QImage& image);

    VRButton* trackButton() const { return track_; }
    VRButton* knobButton() const { return knob_; }

    // Flips the state and starts the slide, unless one is under way; other senders are ignored.
    void buttonUp(VRButton* button) override;
    void performAnimateOnSwitchButton();
    // The end of the slide: the knob at its place for the state, no longer busy.
    void switchFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The widget rectangle of a y-up frame in the switch.
    QRect widgetRect(const QRectF& frame) const;

    bool bOnStates_ = false;
    bool busy_ = false;
    QImage btnBackgroundImage_;
    QImage btnForegroundImage_;
    VRButton* track_;
    VRButton* knob_;
    QPropertyAnimation* slide_;
};
