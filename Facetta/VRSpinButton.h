#pragma once
// The skinned up/down spin button: one background image, a pressed image for each half, and a
// value stepped by one between a minimum and a maximum. Which half a press belongs to is the
// half the pointer last moved over.

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

class VRSpinButton;

// Every method is optional: the defaults do nothing.
class VRSpinButtonDelegate {
public:
    virtual ~VRSpinButtonDelegate() = default;
    virtual void spinButtonTopDown(VRSpinButton* button) { (void)button; }
    virtual void spinButtonBtmDown(VRSpinButton* button) { (void)button; }
    // After the value's step, sent even when the value is at its limit.
    virtual void spinButtonTopUp(VRSpinButton* button) { (void)button; }
    virtual void spinButtonBtmUp(VRSpinButton* button) { (void)button; }
    virtual void pressCanceled(VRSpinButton* button) { (void)button; }
};

class VRSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit VRSpinButton(QWidget* parent = nullptr);

    VRSpinButtonDelegate* delegate() const { return delegate_; }
    void setDelegate(VRSpinButtonDelegate* delegate) { delegate_ = delegate; }
    QImage backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(const QImage& image) { backgroundImage_ = image; }
    QImage topBtnPressImage() const { return topBtnPressImage_; }
    void setTopBtnPressImage(const QImage& image) { topBtnPressImage_ = image; }
    QImage btmBtnPressImage() const { return btmBtnPressImage_; }
    void setBtmBtnPressImage(const QImage& image) { btmBtnPressImage_ = image; }
    bool bEnabled() const { return bEnabled_; }
    void setBEnabled(bool enabled) { bEnabled_ = enabled; }
    bool bPressed() const { return bPressed_; }
    void setBPressed(bool pressed) { bPressed_ = pressed; }
    bool isCanceled() const { return canceled_; }
    // Whether the pointer last moved over the upper half.
    bool isInTopArea() const { return inTopArea_; }

    double maxValue() const { return maxValue_; }
    void setMaxValue(double value) { maxValue_ = value; }
    double minValue() const { return minValue_; }
    void setMinValue(double value) { minValue_ = value; }
    double curValue() const { return curValue_; }
    // Clamped into minValue..maxValue.
    void setCurValue(double value);

    // Whether a y-up point lies outside the lower half of a button of `size`.
    static bool inTopArea(QPointF point, QSizeF size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    VRSpinButtonDelegate* delegate_ = nullptr;
    QImage backgroundImage_;
    QImage topBtnPressImage_;
    QImage btmBtnPressImage_;
    bool bEnabled_ = true;
    bool bPressed_ = false;
    bool canceled_ = false;
    bool inTopArea_ = false;
    double maxValue_ = 10;
    double minValue_ = 0;
    double curValue_ = 0;
};
