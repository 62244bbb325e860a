#pragma once
// What any cell draws with: the image and cell family of the stretching rules (the same as the
// image drawing itself) and a shadowed title aligned by the cell's alignment.

#include "YUpPainter.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

namespace KDCustomCell {

void drawImageAtViewFrame(YUpPainter& painter, const QImage& image, const QRectF& frame);
void drawConstHeightImage(YUpPainter& painter, const QImage& image, const QRectF& frame);
void drawConstWidthImage(YUpPainter& painter, const QImage& image, const QRectF& frame);
void drawTitle(YUpPainter& painter, const QString& title, const QRectF& rect, const QColor& textColor,
               const QColor& shadowColor, const QFont& font, Qt::Alignment alignment);

} // namespace KDCustomCell
