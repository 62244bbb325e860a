/*
 * Appends a rectangle outline to whatever the path already holds, taking the oval sizes as
 * absolute radii.
 */
#include "RoundedRect.h"

#include <QPainterPath>

void addRoundedRectToPath(QPainterPath& path, const QRectF& rect, float ovalWidth, float ovalHeight)
{
    if (ovalWidth == 0.0f || ovalHeight == 0.0f) {
        path.addRect(rect);
        return;
    }
    path.addRoundedRect(rect, ovalWidth, ovalHeight, Qt::AbsoluteSize);
}
