/*
 * Paints landscapes and a four-colour test frame from fixed numbers, without random input, so the
 * same index and size describe the same picture. photo works from back to front: sky, sun, two
 * ridges from ridge, then trees, each layer covering the one before. Positions are fractions of
 * the picture's size, which lets one scene fit wide, tall and small shapes.
 */
#include "SamplePhotos.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

struct Scene {
    QColor skyTop;
    QColor skyLow;
    QColor sun;
    QColor hillFar;
    QColor hillNear;
    double sunX;
    double sunY;
};

const Scene kScenes[SamplePhotos::kCount] = {
    {QColor(40, 60, 140), QColor(250, 150, 80), QColor(255, 230, 150), QColor(120, 70, 90), QColor(40, 30, 45), 0.7, 0.55},
    {QColor(70, 150, 230), QColor(190, 225, 250), QColor(255, 255, 235), QColor(60, 140, 90), QColor(30, 90, 50), 0.25, 0.25},
    {QColor(20, 20, 60), QColor(90, 60, 140), QColor(240, 240, 255), QColor(50, 40, 90), QColor(15, 15, 35), 0.8, 0.2},
    {QColor(230, 180, 120), QColor(250, 230, 190), QColor(255, 250, 220), QColor(200, 140, 80), QColor(150, 90, 50), 0.35, 0.3},
    {QColor(120, 200, 230), QColor(220, 240, 245), QColor(255, 255, 240), QColor(40, 110, 160), QColor(20, 70, 120), 0.6, 0.2},
    {QColor(200, 90, 120), QColor(250, 200, 160), QColor(255, 240, 200), QColor(90, 60, 110), QColor(50, 35, 70), 0.5, 0.45},
};

// Builds a closed hill shape reaching down to the bottom edge. The sine weights add up to 1, so
// the crest stays within base - height and base + height, as fractions of the picture's height:
// the far ridge keeps between 0.56 and 0.80, the near one between 0.76 and 0.96.
QPainterPath ridge(QSizeF size, double base, double height, double waves, double phase)
{
    QPainterPath path;
    path.moveTo(0, size.height());
    const int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const double x = size.width() * i / steps;
        const double t = double(i) / steps;
        const double y = size.height() * (base - height * (0.6 * std::sin(t * waves + phase) + 0.4 * std::sin(t * waves * 2.3 + phase * 1.7)));
        path.lineTo(x, y);
    }
    path.lineTo(size.width(), size.height());
    path.closeSubpath();
    return path;
}

} // namespace

QImage SamplePhotos::photo(int index, QSize size)
{
    // The second modulo brings negative indexes into range: -1 gives -1, then 5. The ridges and
    // trees use the raw index, so photo 8 has the colours of scene 2 but other hills.
    const Scene& scene = kScenes[((index % kCount) + kCount) % kCount];
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF s = size;

    QLinearGradient sky(0, 0, 0, s.height());
    sky.setColorAt(0, scene.skyTop);
    // Below three quarters of the height the low colour simply continues. This fill also gives
    // every pixel of the new, uninitialised image a value.
    sky.setColorAt(0.75, scene.skyLow);
    painter.fillRect(image.rect(), sky);

    const QPointF sunCentre(s.width() * scene.sunX, s.height() * scene.sunY);
    const double sunRadius = s.height() * 0.09;
    QRadialGradient halo(sunCentre, sunRadius * 4);
    QColor glow = scene.sun;
    glow.setAlpha(110);
    halo.setColorAt(0, glow);
    halo.setColorAt(1, Qt::transparent);
    // The halo fades out at four sun radii, 0.36 of the height, and is transparent beyond, so
    // filling the whole picture leaves the rest of the sky as it was.
    painter.fillRect(image.rect(), halo);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scene.sun);
    painter.drawEllipse(sunCentre, sunRadius, sunRadius);

    painter.setBrush(scene.hillFar);
    painter.drawPath(ridge(s, 0.68, 0.12, 5.0 + index, index * 0.9));
    painter.setBrush(scene.hillNear);
    painter.drawPath(ridge(s, 0.86, 0.1, 3.0 + index * 0.5, index * 1.3 + 2.0));

    // A few marks of the foreground, so that motion and detail read clearly.
    painter.setBrush(scene.hillNear.darker(160));
    for (int i = 0; i < 7; ++i) {
        // The sway of at most 0.03 is small against the step of 0.14, so neighbouring trees stay
        // at least 0.08 of the width apart, centre to centre.
        const double x = s.width() * (0.08 + 0.14 * i + 0.03 * std::sin(i * 2.0 + index));
        const double h = s.height() * (0.1 + 0.04 * ((i + index) % 3));
        QPolygonF tree;
        tree << QPointF(x, s.height() * 0.95 - h) << QPointF(x - h * 0.3, s.height() * 0.95) << QPointF(x + h * 0.3, s.height() * 0.95);
        painter.drawPolygon(tree);
    }
    return image;
}

QImage SamplePhotos::movieFrame(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QColor(220, 40, 40));
    // The right and lower parts take what the halved size leaves over: a width of 5 splits into 2
    // and 3, so odd sizes have no unpainted edge.
    painter.fillRect(w, 0, size.width() - w, h, QColor(40, 200, 60));
    painter.fillRect(0, h, w, size.height() - h, QColor(40, 70, 220));
    painter.fillRect(w, h, size.width() - w, size.height() - h, QColor(240, 240, 240));
    return image;
}
