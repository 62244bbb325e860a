#pragma once
// The picture of a text layer: the text drawn with QPainter, centred on a y-up point of the
// picture, on a transparent picture of the frame's size (premultiplied ARGB).

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

namespace mv {

class TextPicture {
public:
    struct Layout {
        QSize pictureSize;
        QString text;
        QString fontFamily; // empty: the application's default family
        double size = 0.05; // pixel size = size x sizeScale x picture height
        double sizeScale = 1.0;
        QColor color = Qt::white;
        double x = 0.5; // centre, fractions of the picture, y-up
        double y = 0.5;
        friend bool operator==(const Layout&, const Layout&) = default;
    };

    // Needs a QGuiApplication for the fonts when the text is not empty. `bounds`, when given,
    // receives the box the text covers as (x, y, width, height) in y-up fractions of the picture
    // (empty for no text).
    static QImage render(const Layout& layout, QRectF* bounds = nullptr);
};

} // namespace mv
