/*
 * Paints progress as layers: a blue disc, a grey pie over the part still to go, a white disc that
 * leaves just a ring visible, and the percentage on top. The value is a fraction from 0 to 1 and
 * is not clamped.
 */
#include "VRCircleProgressIndicator.h"

#include "YUpPainter.h"

#include <QPainter>

VRCircleProgressIndicator::VRCircleProgressIndicator(QWidget* parent)
    : VRCircleControl(parent)
{
}

void VRCircleProgressIndicator::updateCurValue(double value)
{
    curValue_ = value;
    update();
}

QString VRCircleProgressIndicator::percentText(double value)
{
    // 0.999 gives 99%, so a nearly finished task does not read as 100%.
    return QStringLiteral("%1%").arg(static_cast<int>(value * 100));
}

void VRCircleProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    YUpPainter yUp(painter, height());
    const QRectF bounds(0, 0, width(), height());
    drawCircleAtFrame(yUp, bounds.adjusted(1, 1, -1, -1), QColor::fromRgbF(0.2f, 0.4f, 0.8f));

    // The part still to go, in the system's grey: counter-clockwise from the top round to the value.
    const QRectF sector = bounds.adjusted(1, 1, -1, -1);
    const double side = 2 * circleRadius(sector);
    // The largest centred square keeps the pie circular: a 40 by 30 sector gives a side of 30.
    const QRectF square(sector.center().x() - side / 2, sector.center().y() - side / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 128, 128));
    // Qt counts pie angles in sixteenths of a degree, counter-clockwise from three o'clock, so 90
    // * 16 is the top. At 0.25 the span is 270 degrees, leaving the first quarter clockwise from
    // the top blue.
    painter.drawPie(YUpPainter::flipped(square, height()), 90 * 16, static_cast<int>((360 - curValue_ * 360) * 16));

    // An inset of 5 against the blue disc's 1 leaves a ring 4 points wide.
    drawCircleAtFrame(yUp, bounds.adjusted(5, 5, -5, -5), Qt::white);

    QFont font(QStringLiteral("Helvetica Neue"));
    font.setPixelSize(7);
    yUp.drawText(QRectF(bounds.x() + 10, bounds.y() + 1.5, bounds.width() - 10, bounds.height() - 10),
        percentText(curValue_), font, Qt::black, Qt::black, Qt::AlignLeft | Qt::AlignTop);
}
