#pragma once
// The base of the round controls: its background image nine-part over the view, or, asked to
// draw a background without one, a white disc.

#include "VRView.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

class YUpPainter;

class VRCircleControl : public VRView {
    Q_OBJECT
public:
    explicit VRCircleControl(QWidget* parent = nullptr);

    // The centre as of the last drawing (y-up).
    QPointF centerPoint() const { return center_; }

    // Half the smaller side.
    static double circleRadius(const QRectF& rect);
    // A filled circle over `rect`: the rounded rectangle with both oval sizes its circleRadius.
    static void drawCircleAtFrame(YUpPainter& painter, const QRectF& rect, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The background; subclasses draw over it.
    void drawCircleBackground(QPainter& painter);

private:
    QPointF center_;
};
