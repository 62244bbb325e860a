#pragma once
// The seek and volume slider of the full-screen player: the base slider with a position 0..1
// read from the knob, the filled part up to the knob and the knob itself.

#include "VRSlider.h"

class VRSliderA : public VRSlider {
    Q_OBJECT
public:
    explicit VRSliderA(QSize frame, QWidget* parent = nullptr);

    double maxValue() const { return maxValue_; }
    void setCursorDetalY(double offset) { setYCursorDetal(offset); }
    // The knob's travel: the frame less both margins and half of each filled end.
    double drawWidth() const;
    // Puts the knob at `position` (0..1) and redraws.
    void setSliderPos(double position);
    void updateSliderPosition(QPointF point) override;

protected:
    void drawSlider(QPainter& painter) override;

private:
    double maxValue_ = 1.0;
};
