/*
 * Runs the event loop for a limited time while windows settle, and draws simple test photos whose
 * colours and disc position follow a seed.
 */
#include "GalleryMedia.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

void spin(int milliseconds, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is checked before any events run, so one that is already true returns at once.
    // Without a condition the full time is spent.
    while (clock.elapsed() < milliseconds && !(done && done()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void writePhoto(const QString& path, int seed, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // Rounds up so that six bands cover the whole height: 100 gives bands of 17, or 102 in all.
    // Rounding down would leave unpainted rows at the bottom.
    const int band = (size.height() + 5) / 6;
    for (int i = 0; i < 6; ++i)
        painter.fillRect(QRect(0, i * band, size.width(), band), QColor::fromHsv((seed * 53 + i * 21) % 360, 150, 90 + i * 25));
    painter.setBrush(QColor::fromHsv((seed * 97) % 360, 200, 230));
    const int radius = size.height() * 3 / 16;
    // For a width of 240 the disc's centre starts at x 75 and moves 10 per seed, wrapping after
    // 100; seed 12 lands at 95.
    painter.drawEllipse(QPoint(size.width() * 5 / 16 + seed * size.width() / 24 % (size.width() * 5 / 12), size.height() / 2),
                        radius, radius);
    painter.end();
    image.save(path, "JPEG", 85);
}
