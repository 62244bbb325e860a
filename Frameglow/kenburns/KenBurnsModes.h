#pragma once
// The Ken Burns editor's three modes and its buttons: the mode the toggle buttons' states give,
// what each mode switch turns on, shows and hides, where the buttons sit in the view, and the
// corner brackets and arrow drawn over the photo. All y-up, in the view's coordinates.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <optional>

namespace KenBurnsModes {

// The editing mode, as the view reports it.
enum ViewState : int { kKenburns = 0, kFit = 1, kCrop = 2 };

// Crop when the Crop button is on, else Fit when the Fit button is on, else Ken Burns.
ViewState viewState(bool cropOn, bool fitOn);

enum class Switch { Fit, Crop, Kenburns };

// What a switch does to the buttons; a visibility left empty does not change.
struct SwitchEffect {
    bool registersUndo = false;
    bool cropOn = false;
    bool fitOn = false;
    bool kenburnsOn = false;
    std::optional<bool> fitAndCropShown;
    std::optional<bool> kenburnsShown;
    bool previewShown = false;
};
// `cropFit`: the application offers Ken Burns beside crop and fit (else the Ken Burns button is
// the Cancel button); `supportKenburns`: the edited photo may switch to Ken Burns.
SwitchEffect switchEffect(Switch which, bool cropFit, bool supportKenburns);

// The normal images' sizes of the buttons, and where the layout puts them.
struct ButtonSizes {
    QSizeF done, preview, fit, crop, kenburns;
};
struct ButtonFrames {
    QRectF done, preview, fit, crop, kenburns;
};
// Done in the top-right corner and Preview left of it; Fit, Crop and Ken Burns in a row from the
// top-left corner, each overlapping its neighbour by one unit; the Cancel button in Fit's place.
ButtonFrames buttonLayout(const QRectF& bounds, const ButtonSizes& sizes, bool cropFit);
constexpr double kKenburnsButtonWidth = 103;

// The buttons and the easing pop-up as a view of any size shows them, whole and apart: the
// layout above wherever the view has room for it, with the pop-up (up to `popupSize`) between
// the mode buttons and Preview. A narrower view takes Preview and Done to its bottom-right corner,
// and the pop-up under the mode buttons when there is no room beside them; where even the mode
// buttons are wider than the view, every button shrinks alike to fit.
struct FittedFrames {
    ButtonFrames buttons;
    QRectF popup;
};
FittedFrames fittedButtonLayout(const QRectF& bounds, const ButtonSizes& sizes, bool cropFit, QSizeF popupSize);

// The Swap button sits inside the selected rectangle's bottom-left corner.
QRectF changeButtonFrame(const QRectF& selectedRect, QSizeF imageSize);

// A rectangle with each of its numbers floored in single precision, as it is drawn.
QRectF flooredRect(const QRectF& rect);
// The corner brackets of a selected rectangle, three points each: bottom-left, bottom-right,
// top-left, top-right.
std::array<std::array<QPointF, 3>, 4> pointsFromRect(const QRectF& rect, double delta);
// The arrow head from the begin centre to the end centre: the tip (the end centre) and the two
// points 10 units back from it on the lines at 30 degrees to the shaft.
std::array<QPointF, 3> arrowPoints(QPointF begin, QPointF end);

} // namespace KenBurnsModes
