#pragma once
// An image drawing itself into a frame (the image and cell family of the stretching rules), and
// its rounded-corner copy. Frames are y-up; the painter flips.

#include "YUpPainter.h"

#include <QImage>
#include <QRectF>

#include <cstdint>

namespace NSImageDraw {

// Three parts along x: caps a third of the image, middle tiled edge to edge.
void drawConstHeightAtFrame(YUpPainter& painter, const QImage& image, const QRectF& frame);
// Three parts along y.
void drawConstWidthAtFrame(YUpPainter& painter, const QImage& image, const QRectF& frame);
// Nine parts at one uniform opacity.
void drawAtViewFrame(YUpPainter& painter, const QImage& image, const QRectF& frame, double alpha = 1.0);
// The whole image at its own size, centred; nothing for a missing image.
void drawCenterAtFrame(YUpPainter& painter, const QImage& image, const QRectF& frame);

// A copy of the image clipped to a rectangle with corners of `radius` (both oval sizes).
QImage roundCornersImageCornerRadius(const QImage& image, std::int64_t radius);

} // namespace NSImageDraw
