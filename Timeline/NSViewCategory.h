#pragma once
// Drawing helpers every timeline view uses (and the Ken Burns editing view): a text fitted into
// a rectangle, a count badge on a drag picture, a thumbnail of a file, a time text and two
// button factories. Rectangles are y-up.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QToolButton;
class QWidget;
class YUpPainter;

namespace NSViewCategory {

// A text `textWidth` wide fitted into `width`: as it is when it fits; otherwise, with the
// average character width a, its first floor(width / a) - 3 characters and "...", or "." when
// fewer than four characters would fit.
QString fitString(const QString& text, double width, double textWidth);

// The text in the system font of `fontSize` points, colour `colour`, fitted into `rect` and
// centred in it; a rectangle 0 wide is one centred on its x. Nothing for a null text.
void drawString(YUpPainter& painter, const QString& text, QRectF rect, const QColor& colour, int64_t fontSize);

// The count badge of a drag picture: a red disc in the picture's top-left quarter with the
// number in white.
void drawNumber(int64_t number, QImage& image);

// A thumbnail of the file at `path` (a path or a file URL) for a box of `size`: a wide picture
// fitted into the box; any other picture scaled to the box's width and cut to its middle band,
// (width, height - 1). A missing file shows the program's "Lost.png". The format is read from
// the content, whatever the name says. A null image, with a logged line, when the file cannot be
// read as a picture.
QImage thumbnailImageCreate(const QString& path, QSizeF size);

// A media time as people read it, to the hundredth: 75.5 reads "1:15.50", 19.87 "0:19.87",
// from an hour on "1:00:00.25".
QString timeToString(double seconds);
// Whole seconds as a clock reads them: "5s" under a minute, then "1:05" and "1:02:05".
QString clockText(int64_t seconds);

// A borderless pull-down button showing `image` over the titles' menu; `frame` in `parent`'s
// y-up coordinates. `action` gets the index of the chosen title. The caller owns the button.
std::unique_ptr<QToolButton> createPopupButtonWithImage(const QImage& image, const QRectF& frame,
                                                        const QStringList& titles, QWidget* parent,
                                                        std::function<void(int)> action);
// A borderless button with `image`, and `alternateImage` while pressed, both scaled to the
// frame. The caller owns the button.
std::unique_ptr<QToolButton> createButtonWithImage(const QImage& image, const QImage& alternateImage,
                                                   const QRectF& frame, QWidget* parent,
                                                   std::function<void()> action);

} // namespace NSViewCategory
