#pragma once
// A round progress indicator: a blue ring filled clockwise from the top for the value, the rest
// grey, and the value in percent in the middle.

#include "VRCircleControl.h"

#include <QString>

class VRCircleProgressIndicator : public VRCircleControl {
    Q_OBJECT
public:
    explicit VRCircleProgressIndicator(QWidget* parent = nullptr);

    double curValue() const { return curValue_; }
    void setCurValue(double value) { curValue_ = value; }
    // Stores and redraws.
    void updateCurValue(double value);

    // "42%" for 0.42: the whole percent, truncated.
    static QString percentText(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double curValue_ = 0;
};
