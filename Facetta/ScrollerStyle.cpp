/*
 * Lays out a scroll bar without arrow buttons. knobRect turns the range, page and value into the
 * knob's rectangle, the style derives the areas before and after it, and hit testing asks for
 * those same rectangles, so clicks and layout cannot disagree. Other controls go to the base
 * style.
 */
#include "ScrollerStyle.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace ScrollerStyle {

bool isVert(QSize size)
{
    return size.height() > size.width();
}

QRect knobRect(QRect bounds, bool vertical, int minimum, int maximum, int pageStep, int value)
{
    const int length = vertical ? bounds.height() : bounds.width();
    // Widened before the subtraction, because the distance between two ints can overflow an int.
    const long long range = static_cast<long long>(maximum) - minimum;
    if (range <= 0 || length <= 0)
        return {};
    const long long page = std::max(pageStep, 0);
    // The page's share of the whole: a range of 300 and a page of 100 in a slot 200 long give 200
    // * 100 / 400 = 50. The lower bound is itself limited to the slot, since std::clamp needs it
    // no greater than the upper one.
    const int knobLength = std::clamp(static_cast<int>(length * page / (range + page)), std::min(kMinKnobLength, length),
                                      length);
    // The knob's own length is taken off the travel, so at the maximum it ends flush with the
    // slot; a 50 long knob in a slot of 200 travels 150.
    const int offset = QStyle::sliderPositionFromValue(minimum, maximum, value, length - knobLength);
    return vertical ? QRect(bounds.x(), bounds.y() + offset, bounds.width(), knobLength)
                    : QRect(bounds.x() + offset, bounds.y(), knobLength, bounds.height());
}

namespace {

// The slot is the whole scroller and there are no arrows; everything else is the base style's.
class SkinnedScrollerStyle final : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !slider)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const bool vertical = slider->orientation == Qt::Vertical;
        const QRect bounds = slider->rect;
        const QRect knob = knobRect(bounds, vertical, slider->minimum, slider->maximum, slider->pageStep,
                                    slider->sliderPosition);
        switch (part) {
        case SC_ScrollBarGroove:
            return bounds;
        case SC_ScrollBarSlider:
            return knob;
        case SC_ScrollBarSubPage:
            // QRect's corners are inclusive, hence the one pixel step away from the knob. With the
            // knob at the very start this area is empty and contains no point.
            return vertical ? QRect(bounds.topLeft(), QPoint(bounds.right(), knob.top() - 1))
                            : QRect(bounds.topLeft(), QPoint(knob.left() - 1, bounds.bottom()));
        case SC_ScrollBarAddPage:
            return vertical ? QRect(QPoint(bounds.left(), knob.bottom() + 1), bounds.bottomRight())
                            : QRect(QPoint(knob.right() + 1, bounds.top()), bounds.bottomRight());
        default:
            return {};
        }
    }

    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& point,
                                     const QWidget* widget) const override
    {
        if (control != CC_ScrollBar)
            return QProxyStyle::hitTestComplexControl(control, option, point, widget);
        // The groove is left out because it covers the whole bar and would match points that
        // belong to the other parts.
        for (const SubControl part : {SC_ScrollBarSlider, SC_ScrollBarSubPage, SC_ScrollBarAddPage}) {
            if (subControlRect(control, option, part, widget).contains(point))
                return part;
        }
        return SC_None;
    }
};

} // namespace

QStyle* style()
{
    // The pointer turns null when the application deletes its child, so a later call makes a new
    // style instead of returning a dead one.
    static QPointer<QStyle> shared;
    if (!shared) {
        shared = new SkinnedScrollerStyle;
        shared->setParent(qApp);
    }
    return shared;
}

} // namespace ScrollerStyle
