/*
 * Draws the background that round views share. The base paintEvent opens a painter and hands it to
 * drawCircleBackground, which a subclass can call first from its own paintEvent. An image takes
 * precedence over the white disc, and with neither nothing is drawn.
 */
#include "VRCircleControl.h"

#include "NSImageDraw.h"
#include "RoundedRect.h"
#include "YUpPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

VRCircleControl::VRCircleControl(QWidget* parent)
    : VRView(parent)
{
}

double VRCircleControl::circleRadius(const QRectF& rect)
{
    return std::min(rect.width(), rect.height()) / 2;
}

void VRCircleControl::drawCircleAtFrame(YUpPainter& painter, const QRectF& rect, const QColor& color)
{
    const auto radius = static_cast<float>(circleRadius(rect));
    QPainterPath path;
    addRoundedRectToPath(path, rect, radius, radius);
    painter.fillPath(path, color);
}

void VRCircleControl::drawCircleBackground(QPainter& painter)
{
    // Refreshed here alone: centerPoint() is (0, 0) until the first drawing and keeps the old
    // centre after a resize until the next one.
    center_ = QPointF(width() / 2.0, height() / 2.0);
    YUpPainter yUp(painter, height());
    const QRectF bounds(0, 0, width(), height());
    if (!backGroundImage().isNull())
        NSImageDraw::drawAtViewFrame(yUp, backGroundImage(), bounds);
    else if (bDrawBackground())
        drawCircleAtFrame(yUp, bounds, Qt::white);
}

void VRCircleControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawCircleBackground(painter);
}
