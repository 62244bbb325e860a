/*
 * Draws a level meter as filled circles painted over one another about the view's centre. ringPlan
 * turns size and level into radii and colours, and paintEvent fills them in that order, so the
 * order of the list decides what stays visible.
 */
#include "VRAudioWaveView.h"

#include "RoundedRect.h"
#include "YUpPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

VRAudioWaveView::VRAudioWaveView(QWidget* parent)
    : QWidget(parent)
{
}

QColor VRAudioWaveView::innerColor()
{
    return QColor(169, 52, 54);
}

QColor VRAudioWaveView::outerColor()
{
    return QColor(248, 76, 41);
}

QColor VRAudioWaveView::bGroundColor()
{
    return QColor(48, 36, 11);
}

std::vector<VRAudioWaveView::Circle> VRAudioWaveView::ringPlan(QSizeF size, double level)
{
    const double radius = std::min(size.width(), size.height()) / 2;
    const float rings = static_cast<float>(level * 20);
    // Zero is handled apart because the loop divides by rings. It leaves a single dot of a
    // twentieth of the radius.
    if (rings == 0.0f)
        return { { radius / 20, innerColor() } };
    const auto n = static_cast<long>(std::trunc(rings));
    // A rings value of -1 or less makes n negative, and nothing is drawn.
    std::vector<Circle> circles;
    if (n < 0)
        return circles;
    const double outer = radius * rings / 20;
    for (long i = n; i >= 0; --i) {
        // Above ten rings each ring narrows by half the rings outside it.
        const double shrink = rings <= 10.0f || i == n ? 0.0 : (rings - static_cast<double>(i + 1)) / 2;
        // At level 1 and radius 100, ring 19 gets 95 and ring 18 gets 90 - 0.5 = 89.5. Ring 0
        // computes -9.5, and abs makes it a usable radius of 9.5.
        const double r = std::abs(static_cast<double>(i) / rings * outer - shrink);
        const bool odd = i % 2 != 0;
        QColor color = bGroundColor();
        // Even rings take the background colour and form the gaps. With rings = 10 the limit is
        // 8.5, so ring 9 is bright and ring 7 is not.
        if (odd)
            color = static_cast<double>(i) > 0.85 * rings ? outerColor() : innerColor();
        circles.push_back({ r, color });
    }
    return circles;
}

void VRAudioWaveView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    YUpPainter yUp(painter, height());
    const QPointF centre(width() / 2.0, height() / 2.0);
    for (const Circle& circle : ringPlan(QSizeF(width(), height()), level_)) {
        const double r = circle.radius;
        QPainterPath path;
        // A square whose corner radii are half its side is a circle.
        addRoundedRectToPath(
            path, QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), static_cast<float>(r), static_cast<float>(r));
        yUp.fillPath(path, circle.color);
    }
}
