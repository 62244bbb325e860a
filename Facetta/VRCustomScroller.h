#pragma once
// The skinned scroller of the timeline's scroll view: the whole scroller is the slot, there are
// no arrow buttons, and the slot, the knob and a grip on the knob are drawn three-part from the
// images its owner hands in. `xDetal` moves the knob of a vertical scroller sideways, `yDetal`
// that of a horizontal one up (points, y up).

#include <QImage>
#include <QScrollBar>

class YUpPainter;

class VRCustomScroller : public QScrollBar {
    Q_OBJECT
public:
    explicit VRCustomScroller(QWidget* parent = nullptr);

    // Higher than wide; a square scroller is horizontal.
    bool isVert() const;

    QImage bgVerKnobImage() const { return bgVerKnobImage_; }
    void setBgVerKnobImage(const QImage& image) { bgVerKnobImage_ = image; }
    QImage fgVerKnobImage() const { return fgVerKnobImage_; }
    void setFgVerKnobImage(const QImage& image) { fgVerKnobImage_ = image; }
    QImage fgVerKnobTopImage() const { return fgVerKnobTopImage_; }
    void setFgVerKnobTopImage(const QImage& image) { fgVerKnobTopImage_ = image; }
    QImage bgHorKnobImage() const { return bgHorKnobImage_; }
    void setBgHorKnobImage(const QImage& image) { bgHorKnobImage_ = image; }
    QImage fgHorKnobImage() const { return fgHorKnobImage_; }
    void setFgHorKnobImage(const QImage& image) { fgHorKnobImage_ = image; }
    QImage fgHorKnobTopImage() const { return fgHorKnobTopImage_; }
    void setFgHorKnobTopImage(const QImage& image) { fgHorKnobTopImage_ = image; }
    double xDetal() const { return xDetal_; }
    void setXDetal(double offset) { xDetal_ = offset; }
    double yDetal() const { return yDetal_; }
    void setYDetal(double offset) { yDetal_ = offset; }

    // The knob as drawn, y-up: the scroll bar's knob moved by the orientation's offset.
    QRectF knobFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawKnobSlotInRect(YUpPainter& painter, const QRectF& rect, bool highlight) const;
    void drawKnob(YUpPainter& painter) const;

    QImage bgVerKnobImage_;
    QImage fgVerKnobImage_;
    QImage fgVerKnobTopImage_;
    QImage bgHorKnobImage_;
    QImage fgHorKnobImage_;
    QImage fgHorKnobTopImage_;
    double xDetal_ = 0;
    double yDetal_ = 0;
};
