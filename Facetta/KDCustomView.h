#pragma once
// What any view draws with: the view family of the stretching rules (guarded against tiny
// images, horizontal tiles overlapping by one pixel), a shadowed title and the time text.

#include "YUpPainter.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <cstdint>

namespace KDCustomView {

// Nine parts at opacity 1; nothing for an image or frame under 3 points either way.
void drawImageAtViewFrame(YUpPainter& painter, const QImage& image, const QRectF& frame);
// Nine parts, or the image's first rows three-part when the frame is lower than a third of it.
void drawImageAtPlayerViewFrame(YUpPainter& painter, const QImage& image, const QRectF& frame);
// Three parts along x at the image's own height.
void drawConstHeightImage(YUpPainter& painter, const QImage& image, const QRectF& frame);
// Three parts along y.
void drawConstWidthImage(YUpPainter& painter, const QImage& image, const QRectF& frame);

// One text, left-aligned, with a shadow one point below it.
void drawTitle(YUpPainter& painter, const QString& title, const QRectF& rect, const QColor& textColor,
               const QColor& shadowColor, const QFont& font);

// "h:mm:ss.hh" of a count of hundredths of a second (hours unpadded).
QString stringFromTimeValue(std::uint64_t hundredths);

} // namespace KDCustomView
