/*
 * Turns mouse positions into a point on a circle, and that point into a fraction of a turn. Events
 * are flipped to y-up and reach follow(), which projects the position onto the drag circle, stores
 * it, repaints and reports percent() to the delegate. dragPoint_ is the one record of the slider's
 * value. The projection and the fraction use the radius as the centre's coordinates, so they
 * presuppose a square view.
 */
#include "VRCircleSlider.h"

#include "VRCommon.h"
#include "YUpPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

VRCircleSlider::VRCircleSlider(QSize frame, QWidget* parent)
    : VRCircleControl(parent)
{
    // The size must be set first, since the drag point is derived from it. Qt holds back a hidden
    // widget's resize event until it is shown, so the point is also set here directly.
    resize(frame);
    initDragPoint();
}

double VRCircleSlider::radius() const
{
    return circleRadius(QRectF(0, 0, width(), height()));
}

QPointF VRCircleSlider::center() const
{
    return QPointF(width() / 2.0, height() / 2.0);
}

void VRCircleSlider::initDragPoint()
{
    dragPoint_ = QPointF(center().x(), center().y() + radius() - kInset);
}

bool VRCircleSlider::isOutCircle(QPointF point) const
{
    // Offsets are cut to whole points, which makes the edge slightly generous: with radius 50, an
    // offset of (30.9, 40.9) counts as (30, 40), distance 50, and is still inside.
    const double dx = std::trunc(point.x() - center().x());
    const double dy = std::trunc(point.y() - center().y());
    return std::sqrt(dx * dx + dy * dy) > radius();
}

QPointF VRCircleSlider::dynamicDragPoint(QPointF point) const
{
    const double r = radius();
    const double dx = point.x() - center().x();
    const double dy = point.y() - center().y();
    const double distance = std::sqrt(dx * dx + dy * dy);
    // The centre gives no direction and would divide by zero below.
    if (distance == 0)
        return dragPoint_;
    // Scales the offset to length r - kInset. With r = 50, the point (80, 90) has offset (30, 40)
    // and distance 50, so it lands on (78.2, 87.6).
    const double x = std::abs(dx) * (r - kInset) / distance;
    const double y = std::abs(dy) * (r - kInset) / distance;
    return QPointF(point.x() < r ? r - x : r + x, point.y() < r ? r - y : r + y);
}

void VRCircleSlider::drawSubCircle(QPointF point)
{
    dragPoint_ = point;
    update();
}

// Finds the quadrant, takes the turn up to where it starts, and adds the angle from there. With r
// = 50 and the drag point at (97, 50), the base is 0, the reference (50, 100) and the point on the
// circle (100, 50); the squared chord is 5000, the cosine 0 and the result 0.25.
float VRCircleSlider::percent() const
{
    const auto r = static_cast<float>(radius());
    const auto dx = static_cast<float>(dragPoint_.x() - center().x());
    const auto dy = static_cast<float>(dragPoint_.y() - center().y());
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance == 0.0f || r == 0.0f)
        return 0.0f;
    // Pushes the drag point out to the full radius, because the reference points lie on that
    // circle and the chord formula needs both ends on it.
    const float sx = std::abs(dx) * r / distance;
    const float sy = std::abs(dy) * r / distance;
    const bool right = dragPoint_.x() >= r;
    const bool above = dragPoint_.y() >= r;
    float base = 0;
    QPointF reference;
    QPointF onCircle;
    if (above && right) {
        base = 0.0f;
        reference = QPointF(r, 2 * r);
        onCircle = QPointF(r + sx, r + sy);
    } else if (right) {
        base = 0.25f;
        reference = QPointF(2 * r, r);
        onCircle = QPointF(r + sx, r - sy);
    } else if (!above) {
        base = 0.5f;
        reference = QPointF(r, 0);
        onCircle = QPointF(r - sx, r - sy);
    } else {
        base = 0.75f;
        reference = QPointF(0, r);
        onCircle = QPointF(r - sx, r + sy);
    }
    const auto kx = static_cast<float>(onCircle.x() - reference.x());
    const auto ky = static_cast<float>(onCircle.y() - reference.y());
    const float chord2 = kx * kx + ky * ky;
    // Law of cosines for two sides of length r. The clamp keeps a rounding error from giving acos
    // a value outside its domain, which would yield NaN.
    const float cosine = std::clamp((2 * r * r - chord2) / (2 * r * r), -1.0f, 1.0f);
    return base + std::acos(cosine) / (2 * std::numbers::pi_v<float>);
}

void VRCircleSlider::follow(QPointF point)
{
    // Must come before percent(), which reads the stored drag point.
    drawSubCircle(dynamicDragPoint(point));
    if (delegate_)
        delegate_->circleSlideChanged(percent());
}

void VRCircleSlider::mouseDown(QPointF point)
{
    VRCommon::popupDownMenu();
    // Kept for the whole gesture: a drag that began inside goes on following the pointer outside
    // the circle.
    ignorePress_ = isOutCircle(point);
    if (!ignorePress_)
        follow(point);
}

void VRCircleSlider::mouseDragged(QPointF point)
{
    if (!ignorePress_)
        follow(point);
}

void VRCircleSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawCircleBackground(painter);
    YUpPainter yUp(painter, height());
    if (!dragImage_.isNull()) {
        // The drag point is the image's lower left corner, whereas the red dot is centred on it.
        painter.drawImage(YUpPainter::flipped(QRectF(dragPoint_, pointSize(dragImage_)), height()), dragImage_);
    } else if (bDrawBackground()) {
        drawCircleAtFrame(
            yUp, QRectF(dragPoint_.x() - kInset, dragPoint_.y() - kInset, 2 * kInset, 2 * kInset), Qt::red);
    }
}

void VRCircleSlider::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Qt's y runs downward: in a view 100 high, y = 10 becomes 90.
    mouseDown(QPointF(event->position().x(), height() - event->position().y()));
}

void VRCircleSlider::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(QPointF(event->position().x(), height() - event->position().y()));
}

void VRCircleSlider::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void VRCircleSlider::resizeEvent(QResizeEvent* event)
{
    VRCircleControl::resizeEvent(event);
    // Puts the value back to 0 without telling the delegate.
    initDragPoint();
}
