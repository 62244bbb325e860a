#pragma once
// What the skinned scrollers share: their orientation rule, where the knob lies when the whole
// scroller is its slot (no arrow buttons), and a style that gives the scroll bar's own mouse
// handling that same geometry.

#include <QRect>
#include <QSize>

class QStyle;

namespace ScrollerStyle {

// Vertical when higher than wide; a square scroller is horizontal.
bool isVert(QSize size);

// The knob inside `bounds` (y down, as the scroll bar's value runs): as long as the visible
// share of the range, never shorter than kMinKnobLength (or the slot); empty when there is
// nothing to scroll.
QRect knobRect(QRect bounds, bool vertical, int minimum, int maximum, int pageStep, int value);
constexpr int kMinKnobLength = 16;

// The one style of the skinned scrollers, owned by the application.
QStyle* style();

} // namespace ScrollerStyle
