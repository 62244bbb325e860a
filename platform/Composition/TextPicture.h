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
        // Keeps the text inside the title-safe area: it shrinks until it fits (and no wider than
        // `maxWidth` x picture height when that is above 0), and its centre moves inward as far as
        // needed.
        bool titleSafe = false;
        double maxWidth = 0.0;
        friend bool operator==(const Layout&, const Layout&) = default;
    };

    // Needs a QGuiApplication for the fonts when the text is not empty. `bounds`, when given,
    // receives the box the text covers as (x, y, width, height) in y-up fractions of the picture
    // (empty for no text); `scale`, when given, the share of the asked size the text was drawn at.
    static QImage render(const Layout& layout, QRectF* bounds = nullptr, double* scale = nullptr);

    // The title-safe area's margin on each side, a share of the picture's width and height.
    static constexpr double kTitleSafeMargin = 0.05;
};

} // namespace mv
