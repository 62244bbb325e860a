#pragma once
// The skin's control images, drawn here for want of artwork: every picture the controls and
// windows name, in one dark look, at sizes that suit how each is stretched (caps a third of the
// image, middles that tile without seams, trim tracks whose two centre columns repeat).

#include <QImage>
#include <QString>

#include <vector>

// How a control stretches its image, which fixes what must tile cleanly.
enum class Stretch {
    None,       // drawn at its own size
    NinePart,   // the middle third tiles both ways
    Horizontal, // the middle third tiles along x
    Vertical,   // the middle third tiles along y
    Trim,       // the two columns at the centre tile along x
    Tile,       // the whole image tiles along x (a middle piece)
};

struct ControlImage {
    QString name; // file name in the skin, "Top_Bar.png"
    Stretch stretch;
    QImage image;
};

// Every control image, drawn.
std::vector<ControlImage> drawControlImages();

// Why the image would show seams or break the slicing rules, or the empty text.
QString stretchFault(const ControlImage& image);
