/*
 * Draws the two-half spin button and turns mouse events into value steps and delegate calls. Moves
 * with no button held set inTopArea_, which painting, press and release then read, so the half
 * chosen before a press holds until its release. A press sends the Down call; a release inside
 * steps curValue_ by one and sends the matching Up call, while one outside cancels without a step.
 */
#include "VRSpinButton.h"

#include "VRButton.h"
#include "YUpPainter.h"

#include <QMouseEvent>
#include <QPainter>

VRSpinButton::VRSpinButton(QWidget* parent)
    : QWidget(parent)
{
    // Without tracking, Qt sends moves only while a button is held, and mouseMoveEvent ignores
    // those, so inTopArea_ would never change.
    setMouseTracking(true);
}

void VRSpinButton::setCurValue(double value)
{
    if (value > maxValue_)
        value = maxValue_;
    else if (value < minValue_)
        value = minValue_;
    curValue_ = value;
}

bool VRSpinButton::inTopArea(QPointF point, QSizeF size)
{
    // In a button 20 wide and 40 high, (5, 10) is in the lower half; (5, 30) counts as top, and so
    // does an outside point such as (-1, 10).
    const bool inLowerHalf
        = point.x() >= 0 && point.x() < size.width() && point.y() >= 0 && point.y() < size.height() / 2;
    return !inLowerHalf;
}

void VRSpinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(bEnabled_ ? 1.0 : VRButton::kDisabledOpacity);
    const auto drawCenterImage = [&](const QImage& image, double yOffset) {
        if (image.isNull())
            return;
        const QSizeF size = pointSize(image);
        const QRectF box(
            (width() - size.width()) / 2, (height() - size.height()) / 2 + yOffset, size.width(), size.height());
        painter.drawImage(YUpPainter::flipped(box, height()), image);
    };
    drawCenterImage(backgroundImage_, 0);
    if (bEnabled_ && bPressed_) {
        if (inTopArea_)
            drawCenterImage(topBtnPressImage_, pointSize(topBtnPressImage_).height() / 2 - 1);
        else
            drawCenterImage(btmBtnPressImage_, -(pointSize(btmBtnPressImage_).height() / 2 - 1));
    }
}

void VRSpinButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // Moves with a button held are drags, which do not change the half.
    if (!bEnabled_ || event->buttons() != Qt::NoButton)
        return;
    // Qt's y grows downwards: in a button 40 high, a pointer at y 10 becomes 30, the upper half.
    inTopArea_ = inTopArea(QPointF(event->position().x(), height() - event->position().y()), size());
    update();
}

void VRSpinButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!bEnabled_)
        return;
    bPressed_ = true;
    update();
    if (!delegate_)
        return;
    if (inTopArea_)
        delegate_->spinButtonTopDown(this);
    else
        delegate_->spinButtonBtmDown(this);
}

void VRSpinButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!bEnabled_)
        return;
    if (!rect().contains(event->position().toPoint())) {
        canceled_ = true;
        if (delegate_)
            delegate_->pressCanceled(this);
        bPressed_ = false;
        update();
        return;
    }
    canceled_ = false;
    bPressed_ = false;
    update();
    if (inTopArea_) {
        // setCurValue clamps the step: with a maximum of 10, a value of 9.5 ends at 10.
        if (curValue_ < maxValue_)
            setCurValue(curValue_ + 1);
        if (delegate_)
            delegate_->spinButtonTopUp(this);
    } else {
        if (curValue_ > minValue_)
            setCurValue(curValue_ - 1);
        if (delegate_)
            delegate_->spinButtonBtmUp(this);
    }
}
