#pragma once
// The rules of the sound-recording help pop-up: where it hangs below its button, its text with
// the invisible copy of the link's words, and its speech-bubble outline. Y-up throughout.

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace HelpBubble {

inline constexpr double kWidth = 312;
inline constexpr double kHeight = 145;
inline constexpr double kCorner = 6;

// The pop-up's frame on the screen: centred below the button, its top 2 points below the button's
// middle. `mouse` is the pointer on the screen, `pressPoint` where the last press hit the button
// (both y-up).
QRectF popUpFrame(QPointF mouse, QPointF pressPoint, QSizeF button);

// The help text in the order it is written, and the range of the link's invisible copy in it.
struct HelpText {
    QString text;
    int clearStart = 0;
    int clearLength = 0;
};
HelpText helpText();
// The link's title; its words also stand, invisible, in the text under the link.
QString linkTitle();

// Where the text lies in the pop-up: 3 points in at the sides, 25 at the top and bottom.
QRectF textRect(QSizeF view);
// The link's place in the pop-up.
QRectF linkRect();

// The speech bubble over `rect`: a body with rounded corners `cornerWidth` x `cornerHeight`,
// 3 corner heights lower than the rectangle, with a tip 4 corner widths wide and 2 corner heights
// high centred on its top edge. Either corner size 0: the plain rectangle.
QPainterPath bubblePath(const QRectF& rect, double cornerWidth, double cornerHeight);

} // namespace HelpBubble
