#pragma once
// A round slider: a drag point that follows the pointer around a circle just inside the view's
// edge, reporting the fraction of a turn clockwise from the top. A press outside the circle is
// ignored until the next press.

#include "VRCircleControl.h"

#include <QImage>
#include <QPointF>

// Optional: the default does nothing.
class VRCircleSliderDelegate {
public:
    virtual ~VRCircleSliderDelegate() = default;
    virtual void circleSlideChanged(float fraction) { (void)fraction; }
};

class VRCircleSlider : public VRCircleControl {
    Q_OBJECT
public:
    // How far inside the edge the drag point runs.
    static constexpr double kInset = 3;

    // The drag point starts at the top of the circle of the frame's size.
    explicit VRCircleSlider(QSize frame, QWidget* parent = nullptr);

    VRCircleSliderDelegate* circleSlideDelegate() const { return delegate_; }
    void setCircleSlideDelegate(VRCircleSliderDelegate* delegate) { delegate_ = delegate; }
    QImage dragImage() const { return dragImage_; }
    void setDragImage(const QImage& image) { dragImage_ = image; }
    bool bDrawDragImage() const { return bDrawDragImage_; }
    void setBDrawDragImage(bool draw) { bDrawDragImage_ = draw; }

    QPointF dragPoint() const { return dragPoint_; }
    // The drag point at the top of the circle.
    void initDragPoint();
    // Whether a y-up point lies outside the circle.
    bool isOutCircle(QPointF point) const;
    // The point on the drag circle in the direction of `point`; the centre itself keeps the
    // drag point where it is.
    QPointF dynamicDragPoint(QPointF point) const;
    // Stores the drag point and redraws.
    void drawSubCircle(QPointF point);
    // The drag point's fraction of a turn, clockwise from the top.
    float percent() const;

    // The mouse, at y-up points in the view.
    void mouseDown(QPointF point);
    void mouseDragged(QPointF point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The view's frame is its size at creation: a new size starts the drag point at the top again.
    void resizeEvent(QResizeEvent* event) override;

private:
    double radius() const;
    QPointF center() const;
    void follow(QPointF point);

    VRCircleSliderDelegate* delegate_ = nullptr;
    QImage dragImage_;
    bool bDrawDragImage_ = false;
    QPointF dragPoint_;
    bool ignorePress_ = false;
};
