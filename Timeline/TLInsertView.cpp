/*
 * Places a lane's insertion bar and fills it in the selection colour the settings gave at
 * construction.
 */
#include "TLInsertView.h"

#include "TLConfig.h"

#include <RoundedRect.h>
#include <YUpPainter.h>

#include <QPainterPath>

TLInsertView::TLInsertView()
    : color_(TLConfig::selectedColor())
{
}

QRectF TLInsertView::frameAtX(float x, float bandY, float bandHeight)
{
    // For x = 100 the bar covers 98 to 102.
    return QRectF(x - 2.0, bandY, 4.0, bandHeight);
}

void TLInsertView::paint(YUpPainter& painter) const
{
    if (!color_ || frame_.isEmpty())
        return;
    QPainterPath path;
    addRoundedRectToPath(path, frame_, 1.5f, 1.5f);
    painter.fillPath(path, *color_);
}
