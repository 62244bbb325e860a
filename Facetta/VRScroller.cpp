/*
 * Draws a scroll bar without arrows whose orientation follows its shape: each resize sets it
 * again, and painting picks the image pair by the same test. paintEvent falls back to the style's
 * groove unless both images of the pair are set, which is what lets the drawing methods check for
 * a missing image instead of handling it.
 */
#include "VRScroller.h"

#include "NSImageDraw.h"
#include "ScrollerStyle.h"
#include "YUpPainter.h"

#include <Check.h>

#include <QPainter>
#include <QStyleOptionSlider>

VRScroller::VRScroller(QWidget* parent)
    : QScrollBar(parent)
{
    setStyle(ScrollerStyle::style());
}

bool VRScroller::isVert() const
{
    return ScrollerStyle::isVert(size());
}

QSize VRScroller::sizeHint() const
{
    // The maximum is applied last and wins. With a fixed width of 8 both limits are 8, so the hint
    // is 8 wide whatever the style asks for.
    return QScrollBar::sizeHint().expandedTo(minimumSize()).boundedTo(maximumSize());
}

void VRScroller::resizeEvent(QResizeEvent* event)
{
    const Qt::Orientation orientation = isVert() ? Qt::Vertical : Qt::Horizontal;
    if (orientation != this->orientation())
        setOrientation(orientation);
    QScrollBar::resizeEvent(event);
}

void VRScroller::paintEvent(QPaintEvent*)
{
    // drawKnob takes this lock again on the same thread, so the mutex has to be recursive; a plain
    // one would deadlock.
    std::lock_guard lock(drawing_);
    QPainter painter(this);
    const bool vertical = isVert();
    const bool skinned = vertical ? !vScrollerBg_.isNull() && !vScrollerFg_.isNull()
                                  : !hScrollerBg_.isNull() && !hScrollerFg_.isNull();
    if (!skinned) {
        drawSystemSlot(painter);
        return;
    }
    YUpPainter yUp(painter, height());
    drawKnob(yUp);
}

void VRScroller::drawKnob(YUpPainter& painter)
{
    std::lock_guard lock(drawing_);
    drawKnobSlotInRect(painter, QRectF(0, 0, width(), height()), false);
    const QRect knob = ScrollerStyle::knobRect(rect(), isVert(), minimum(), maximum(),
                                               pageStep(), sliderPosition());
    // The knob rectangle is in widget coordinates and is flipped for the y-up painter; an empty
    // one leaves just the slot.
    if (!knob.isEmpty())
        drawKnobFGInRect(painter, YUpPainter::flipped(QRectF(knob), height()));
}

void VRScroller::drawKnobSlotInRect(YUpPainter& painter, const QRectF& rect, bool)
{
    if (isVert()) {
        MV_CHECK(!vScrollerBg_.isNull());
        NSImageDraw::drawConstWidthAtFrame(painter, vScrollerBg_, rect);
    } else {
        MV_CHECK(!hScrollerBg_.isNull());
        NSImageDraw::drawConstHeightAtFrame(painter, hScrollerBg_, rect);
    }
}

void VRScroller::drawKnobFGInRect(YUpPainter& painter, const QRectF& rect)
{
    if (isVert()) {
        MV_CHECK(!vScrollerFg_.isNull());
        NSImageDraw::drawConstWidthAtFrame(painter, vScrollerFg_, rect.translated(1, 0));
    } else {
        MV_CHECK(!hScrollerFg_.isNull());
        NSImageDraw::drawConstHeightAtFrame(painter, hScrollerFg_, rect.translated(0, 1));
    }
}

void VRScroller::drawSystemSlot(QPainter& painter)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_ScrollBarGroove;
    option.activeSubControls = QStyle::SC_ScrollBarGroove;
    option.state |= QStyle::State_Sunken;
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
}
