#pragma once
// Draws in y-up coordinates on a QPainter whose device is y-down: the one place where the skin's
// rectangles are flipped. `height` is the height of the y-up space (the view's or image's).

#include "DrawPlan.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class QPainter;
class QPainterPath;

class YUpPainter {
public:
    YUpPainter(QPainter& painter, double height);

    QPainter& painter() { return painter_; }
    double height() const { return height_; }

    // The y-down rectangle of a y-up one in a space `spaceHeight` high.
    static QRectF flipped(const QRectF& rect, double spaceHeight);

    // Carries out a plan with `image` as its source; the scratch image lives for the call.
    void draw(const QImage& image, const DrawPlan& plan);

    void fillRect(const QRectF& rect, const QColor& color);
    // A path built in y-up coordinates.
    void fillPath(const QPainterPath& path, const QColor& color);
    // Text laid from the top of `rect`, with `flags` (Qt::Alignment and text flags); a valid
    // shadow colour draws the text once more one point lower, underneath.
    void drawText(const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                  const QColor& shadowColor, int flags);

private:
    QPainter& painter_;
    double height_;
};

// An image's size in points (its pixels over its device pixel ratio).
QSizeF pointSize(const QImage& image);
