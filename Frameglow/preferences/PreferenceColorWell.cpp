/*
 * Paints a button frame around a swatch of the current colour, laid over a checkerboard. Setting a
 * colour only stores it and schedules a repaint; no signal is sent from here.
 */
#include "PreferenceColorWell.h"

#include <QPainter>

PreferenceColorWell::PreferenceColorWell(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void PreferenceColorWell::setColor(const QColor& colour)
{
    color_ = colour;
    update();
}

QSize PreferenceColorWell::sizeHint() const
{
    return { 44, 24 };
}

void PreferenceColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // One pixel smaller, because drawRect with a thin pen reaches one pixel past the right and
    // bottom edges.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(frame, isDown() ? palette().mid() : palette().button());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame);
    // At the hinted 44 by 24 the swatch is 36 by 16: six columns and three rows of squares, the
    // last row clipped to 4 pixels.
    const QRect swatch = frame.adjusted(4, 4, -3, -3);
    // A checkerboard under the colour, so that transparency shows.
    for (int y = swatch.top(); y <= swatch.bottom(); y += 6)
        for (int x = swatch.left(); x <= swatch.right(); x += 6)
            painter.fillRect(QRect(x, y, 6, 6).intersected(swatch),
                ((x - swatch.left()) / 6 + (y - swatch.top()) / 6) % 2 ? Qt::lightGray : Qt::white);
    painter.fillRect(swatch, color_);
    painter.drawRect(swatch);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(frame.adjusted(2, 2, -2, -2));
    }
}
