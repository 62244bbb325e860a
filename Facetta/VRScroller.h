#pragma once
// The scroller of the skinned pop-up list: the whole scroller is the slot, no arrows; with both
// images of its orientation it draws the slot and the knob from them, otherwise only the
// system's highlighted slot.

#include <QImage>
#include <QScrollBar>

#include <mutex>

class YUpPainter;

class VRScroller : public QScrollBar {
    Q_OBJECT
public:
    explicit VRScroller(QWidget* parent = nullptr);

    // Higher than wide; a square scroller is horizontal.
    bool isVert() const;

    QImage vScrollerBg() const { return vScrollerBg_; }
    void setVScrollerBg(const QImage& image) { vScrollerBg_ = image; }
    QImage vScrollerFg() const { return vScrollerFg_; }
    void setVScrollerFg(const QImage& image) { vScrollerFg_ = image; }
    QImage hScrollerBg() const { return hScrollerBg_; }
    void setHScrollerBg(const QImage& image) { hScrollerBg_ = image; }
    QImage hScrollerFg() const { return hScrollerFg_; }
    void setHScrollerFg(const QImage& image) { hScrollerFg_ = image; }

    // The system's thickness, or the fixed one it was given: a scroll view lays its scroller
    // out by this hint alone.
    QSize sizeHint() const override;

    // Drawing a part whose image is missing is a programming error. Rectangles are y-up.
    void drawKnobSlotInRect(YUpPainter& painter, const QRectF& rect, bool highlight);
    void drawKnobFGInRect(YUpPainter& painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawKnob(YUpPainter& painter);
    // The system's own slot, highlighted.
    void drawSystemSlot(QPainter& painter);

    QImage vScrollerBg_;
    QImage vScrollerFg_;
    QImage hScrollerBg_;
    QImage hScrollerFg_;
    std::recursive_mutex drawing_;
};
