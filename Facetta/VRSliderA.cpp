/*
 * Gives the slider a position, converting between it and the knob's x over drawWidth, and paints
 * the filled part and the knob over the base's track.
 */
#include "VRSliderA.h"

#include "VRButton.h"
#include "YUpPainter.h"

#include <QPainter>

VRSliderA::VRSliderA(QSize frame, QWidget* parent)
    : VRSlider(frame, parent)
{
    setKnobPoint(QPointF(nSpace(), knobPoint().y()));
}

double VRSliderA::drawWidth() const
{
    return fullWdt() - 2 * nSpace() - pointSize(subProgressLeftImage()).width() / 2
        - pointSize(subProgressRightImage()).width() / 2;
}

void VRSliderA::setSliderPos(double position)
{
    const QPointF knob(
        position * drawWidth() + pointSize(subProgressLeftImage()).width() / 2 + nSpace(), knobPoint().y());
    setKnobPoint(knob);
    updateSliderPosition(knob);
    update();
}

void VRSliderA::updateSliderPosition(QPointF point)
{
    const double width = drawWidth();
    // A zero width gives position 0 instead of a division by zero.
    setCurPosition(width != 0 ? (point.x() - orgPrgPoint().x()) / width : 0.0);
}

void VRSliderA::drawSlider(QPainter& painter)
{
    VRSlider::drawSlider(painter);
    // Must come before the pieces are built, since both the filled part and the knob are placed
    // from knobPoint_.
    calculateNewKnobPoint();
    drawPieces(painter, filledPieces(), bEnabled() ? 1.0 : VRButton::kDisabledOpacity);
    drawPieces(painter, knobPieces(), 1.0);
}
