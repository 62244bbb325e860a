/*
 * Replaces the painting of a QScrollBar with images while the range, value and dragging stay with
 * the base class. ScrollerStyle supplies the knob's rectangle, which is flipped to y-up, shifted
 * by the owner's offset and then drawn over the slot. The widget's shape picks both the
 * orientation and the set of images.
 */
#include "VRCustomScroller.h"

#include "KDCustomView.h"
#include "ScrollerStyle.h"
#include "YUpPainter.h"

#include <QPainter>
#include <QStyleOptionSlider>

#include <cmath>

namespace {

// The scroll bar's knob, y-up.
QRectF knobYUp(const QScrollBar& scroller, bool vertical)
{
    // sliderPosition() follows the mouse even while value() lags behind, as it does with tracking
    // off. An empty knob becomes a null rectangle, which the callers test for.
    const QRect knob = ScrollerStyle::knobRect(scroller.rect(), vertical,
                                               scroller.minimum(), scroller.maximum(), scroller.pageStep(),
                                               scroller.sliderPosition());
    return knob.isEmpty() ? QRectF() : YUpPainter::flipped(QRectF(knob), scroller.height());
}

} // namespace

VRCustomScroller::VRCustomScroller(QWidget* parent)
    : QScrollBar(parent)
{
    setStyle(ScrollerStyle::style());
    // QScrollBar declares itself opaque; with that off, Qt paints what lies behind, and
    // see-through parts of the images show it.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

bool VRCustomScroller::isVert() const
{
    return ScrollerStyle::isVert(size());
}

void VRCustomScroller::resizeEvent(QResizeEvent* event)
{
    // The frame decides the orientation, so what is dragged is what is drawn.
    const Qt::Orientation orientation = isVert() ? Qt::Vertical : Qt::Horizontal;
    if (orientation != this->orientation())
        setOrientation(orientation);
    // Comes last so that the base class works with the new orientation.
    QScrollBar::resizeEvent(event);
}

QRectF VRCustomScroller::knobFrame() const
{
    const QRectF knob = knobYUp(*this, isVert());
    if (knob.isNull())
        return knob;
    return isVert() ? knob.translated(xDetal_, 0) : knob.translated(0, yDetal_);
}

void VRCustomScroller::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    YUpPainter yUp(painter, height());
    drawKnob(yUp);
}

void VRCustomScroller::drawKnobSlotInRect(YUpPainter& painter, const QRectF& rect, bool) const
{
    if (isVert())
        KDCustomView::drawConstWidthImage(painter, bgVerKnobImage_, rect);
    else
        KDCustomView::drawConstHeightImage(painter, bgHorKnobImage_, rect);
}

void VRCustomScroller::drawKnob(YUpPainter& painter) const
{
    // The slot goes first, as the knob lies on it, and is drawn even when there is no knob.
    drawKnobSlotInRect(painter, QRectF(0, 0, width(), height()), false);
    const QRectF knob = knobFrame();
    if (knob.isNull())
        return;
    const bool vertical = isVert();
    const QImage& image = vertical ? fgVerKnobImage_ : fgHorKnobImage_;
    const QImage& grip = vertical ? fgVerKnobTopImage_ : fgHorKnobTopImage_;
    const auto threePart = [&](const QImage& picture, const QRectF& frame) {
        if (vertical)
            KDCustomView::drawConstWidthImage(painter, picture, frame);
        else
            KDCustomView::drawConstHeightImage(painter, picture, frame);
    };
    if (!image.isNull())
        threePart(image, knob);
    if (!grip.isNull()) {
        const QSizeF size = pointSize(grip);
        // Truncation keeps the grip on whole points: a knob at y 10.6 and 41 high with a grip 12
        // high gives 10 + 14 = 24.
        const double y = std::trunc(knob.y()) + std::trunc((knob.height() - size.height()) / 2);
        threePart(grip, QRectF(QPointF(knob.x(), y), size));
    }
}
