#pragma once
// How the trim editor's sound-stream and subtitle pop-ups draw: the frame inset by 2 points,
// filled with the cell's background colour, outlined in black, with the title inside.

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

class MEPopUpButtonCell {
public:
    // Without a colour of its own the cell fills with a dark grey.
    static constexpr QColor kDefaultBackground {50, 49, 49};

    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color) { backgroundColor_ = color; }

    // The rectangle filled and outlined inside `frame`.
    static QRectF interiorRect(const QRectF& frame) { return frame.adjusted(2, 2, -2, -2); }
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QString& title,
                               const QColor& titleColor) const;

private:
    QColor backgroundColor_ = kDefaultBackground;
};
