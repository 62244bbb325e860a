#pragma once
// Adds a closed rounded rectangle to a path: corners are quarter ellipses with radii `ovalWidth`
// and `ovalHeight`; either oval size 0 adds the plain rectangle.

#include <QRectF>

class QPainterPath;

void addRoundedRectToPath(QPainterPath& path, const QRectF& rect, float ovalWidth, float ovalHeight);
