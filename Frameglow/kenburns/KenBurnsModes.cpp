/*
 * Computes the editor's mode changes, button frames and overlay points as plain values, leaving it
 * to the caller to apply or draw them. The mode functions translate toggle states into a mode and
 * a switch into a set of button changes. Button placement runs in two stages: a basic layout that
 * assumes enough room, then a fitting pass that shrinks or moves those frames and finds a place
 * for the pop-up. The remaining functions derive bracket and arrow points from rectangles and
 * centres, and no state is kept between calls.
 */
#include "KenBurnsModes.h"

#include <algorithm>
#include <cmath>

namespace KenBurnsModes {

ViewState viewState(bool cropOn, bool fitOn)
{
    if (cropOn)
        return kCrop;
    return fitOn ? kFit : kKenburns;
}

// The effect starts with its toggles off, so setting the chosen one also switches the other two
// off. Visibility is written only where it has to change: Fit and Crop leave it empty when both
// flags are true, and Kenburns leaves it empty whenever cropFit is true.
SwitchEffect switchEffect(Switch which, bool cropFit, bool supportKenburns)
{
    SwitchEffect effect;
    switch (which) {
    case Switch::Fit:
    case Switch::Crop:
        effect.registersUndo = which == Switch::Fit;
        effect.cropOn = which == Switch::Crop;
        effect.fitOn = which == Switch::Fit;
        if (!(cropFit && supportKenburns)) {
            effect.fitAndCropShown = true;
            effect.kenburnsShown = false;
        }
        effect.previewShown = false;
        break;
    case Switch::Kenburns:
        effect.kenburnsOn = true;
        if (!cropFit) {
            effect.fitAndCropShown = false;
            effect.kenburnsShown = true;
        }
        effect.previewShown = true;
        break;
    }
    return effect;
}

ButtonFrames buttonLayout(const QRectF& bounds, const ButtonSizes& sizes, bool cropFit)
{
    const double maxX = bounds.x() + bounds.width();
    const double maxY = bounds.y() + bounds.height();
    // With y pointing up, a frame's y is its lower edge, so the height has to come off as well as
    // the margin.
    const auto top = [maxY](QSizeF size) { return maxY - size.height() - 10; };
    ButtonFrames frames;
    frames.done = { maxX - sizes.done.width() - 10, top(sizes.done), sizes.done.width(), sizes.done.height() };
    // In a view 500 wide starting at 0, with Done 60 and Preview 70 wide, Done starts at 430 and
    // Preview at 350, which ends it at 420 and leaves a gap of 10.
    frames.preview = { maxX - sizes.preview.width() - 10 - frames.done.width() - 10, top(sizes.preview),
        sizes.preview.width(), sizes.preview.height() };
    frames.fit = { bounds.x() + 10, top(sizes.fit), sizes.fit.width(), sizes.fit.height() };
    frames.crop
        = { bounds.x() + 10 + frames.fit.width() - 1, top(sizes.crop), sizes.crop.width(), sizes.crop.height() };
    if (cropFit)
        frames.kenburns = { bounds.x() + 10 + frames.fit.width() + frames.crop.width() - 2, top(sizes.kenburns),
            kKenburnsButtonWidth, sizes.kenburns.height() };
    else
        frames.kenburns = { bounds.x() + 10, top(sizes.kenburns), sizes.kenburns.width(), sizes.kenburns.height() };
    return frames;
}

FittedFrames fittedButtonLayout(const QRectF& bounds, const ButtonSizes& sizes, bool cropFit, QSizeF popupSize)
{
    constexpr double kMargin = 10;
    constexpr double kPopupGap = 10;
    constexpr double kLeastPopupWidth = 100;
    ButtonFrames frames = buttonLayout(bounds, sizes, cropFit);
    const double left = bounds.x() + kMargin;
    const double right = bounds.x() + bounds.width() - kMargin;
    const double top = bounds.y() + bounds.height() - kMargin;
    // Reads frames by reference at each call, so later calls see the shrunken frames; storing the
    // value once would leave the steps below working with outdated positions.
    const auto modeRight = [&frames] {
        return std::max({ frames.fit.right(), frames.crop.right(), frames.kenburns.right() });
    };

    // Mode buttons wider than the view: all buttons shrink alike, each keeping its corner.
    const double modeWidth = modeRight() - left;
    if (modeWidth > right - left && modeWidth > 0) {
        // A view narrower than its two margins gives scale 0 and zero-sized buttons instead of
        // negative widths.
        const double scale = std::max(0.0, right - left) / modeWidth;
        const auto shrink = [&](QRectF& frame, bool fromLeft) {
            const double width = frame.width() * scale;
            // Distances from the group's own side shrink along with the sizes, so gaps and
            // overlaps keep their proportion. With left 10 and scale 0.5, a frame at x 110 moves
            // to 60.
            const double x = fromLeft ? left + (frame.x() - left) * scale : right - (right - frame.right()) * scale - width;
            frame = { x, top - frame.height() * scale, width, frame.height() * scale };
        };
        for (QRectF* frame : { &frames.fit, &frames.crop, &frames.kenburns })
            shrink(*frame, true);
        for (QRectF* frame : { &frames.done, &frames.preview })
            shrink(*frame, false);
    }

    // Preview and Done go down to the bottom-right corner when they would meet the mode buttons.
    bool rightOnTop = true;
    // Preview is the leftmost of the right-hand pair, so testing it covers Done too. This has to
    // follow the shrinking, which moves both sides of the comparison.
    if (frames.preview.x() - kPopupGap < modeRight()) {
        rightOnTop = false;
        for (QRectF* frame : { &frames.done, &frames.preview })
            frame->moveTop(bounds.y() + kMargin);
    }

    // The pop-up between the two groups, else under the mode buttons.
    FittedFrames fitted { frames, {} };
    const double roomLeft = modeRight() + kPopupGap;
    const double roomRight = rightOnTop ? frames.preview.x() - kPopupGap : right;
    const double beside = std::min(popupSize.width(), roomRight - roomLeft);
    // A pop-up wider than 100 may be squeezed down to 100 to stay beside the buttons, while a
    // narrower one must fit whole. With room from 221 to 340 and a wanted width of 200, it gets
    // 119.
    if (beside >= std::min(popupSize.width(), kLeastPopupWidth)) {
        fitted.popup = { roomRight - beside, top - popupSize.height(), beside, popupSize.height() };
    } else {
        const double below = std::min({ frames.fit.y(), frames.crop.y(), frames.kenburns.y() }) - 6;
        fitted.popup = { left, below - popupSize.height(), std::max(0.0, std::min(popupSize.width(), right - left)),
            popupSize.height() };
    }
    return fitted;
}

QRectF changeButtonFrame(const QRectF& selectedRect, QSizeF imageSize)
{
    return { selectedRect.x() + 5, selectedRect.y() + 5, imageSize.width(), imageSize.height() };
}

QRectF flooredRect(const QRectF& rect)
{
    // Narrowing to float before the floor matters: 99.99999999 becomes 100 and stays 100, where
    // flooring the double would give 99.
    const auto floored = [](double value) { return std::floor(static_cast<float>(value)); };
    return { floored(rect.x()), floored(rect.y()), floored(rect.width()), floored(rect.height()) };
}

// The middle point of each bracket is its elbow, pushed out diagonally by d, and both arms are 2 *
// d long. For a bottom-left corner at (0, 0) and d 5 the points are (-5, 5), (-5, -5) and (5, -5),
// so they must be joined in this order.
std::array<std::array<QPointF, 3>, 4> pointsFromRect(const QRectF& r, double d)
{
    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    const double h = r.height();
    return { {
        { QPointF(x - d, y + d), QPointF(x - d, y - d), QPointF(x + d, y - d) },
        { QPointF(x + w + d, y + d), QPointF(x + w + d, y - d), QPointF(x + w - d, y - d) },
        { QPointF(x - d, y + h - d), QPointF(x - d, y + h + d), QPointF(x + d, y + h + d) },
        { QPointF(x + w + d, y + h - d), QPointF(x + w + d, y + h + d), QPointF(x + w - d, y + h + d) },
    } };
}

namespace {

    // The point of the line through the tip with slope `slope` (none: vertical) 10 units from the
    // tip, on the side of the begin centre.
    QPointF wingPoint(float bx, float by, float ex, float ey, std::optional<float> slope)
    {
        // These two points serve a vertical line, and also stay in use if rounding on a very steep
        // slope leaves no positive discriminant.
        QPointF first(ex, ey - 10);
        QPointF second(ex, ey + 10);
        if (slope) {
            const float m = *slope;
            // Puts the line y = m * x + c into the circle of radius 10 around the tip, which gives
            // a * x² + b * x + k = 0; the 100 is the radius squared. The two roots are the points
            // on either side of the tip.
            const float c = ey - m * ex;
            const float a = 1 + m * m;
            const float b = 2 * m * (c - ey) - 2 * ex;
            const float k = ex * ex + (c - ey) * (c - ey) - 100;
            const float discriminant = b * b - 4 * a * k;
            if (discriminant > 0) {
                const float root = std::sqrt(discriminant);
                const float larger = (-b + root) / (2 * a);
                const float smaller = (-b - root) / (2 * a);
                first = QPointF(larger, c + m * larger);
                second = QPointF(smaller, c + m * smaller);
            }
        }
        const auto distance = [bx, by](QPointF p) {
            const float dx = static_cast<float>(p.x()) - bx;
            const float dy = static_cast<float>(p.y()) - by;
            return dx * dx + dy * dy;
        };
        // Squared distances are enough to compare, and the point nearer the begin centre makes the
        // wing point back along the shaft.
        return distance(first) < distance(second) ? first : second;
    }

} // namespace

std::array<QPointF, 3> arrowPoints(QPointF begin, QPointF end)
{
    const float bx = static_cast<float>(begin.x());
    const float by = static_cast<float>(begin.y());
    const float ex = static_cast<float>(end.x());
    const float ey = static_cast<float>(end.y());
    // Slopes for a vertical shaft, where the wings run at 60 and 120 degrees. Coinciding centres
    // use them too, which avoids 0 / 0 below.
    std::optional<float> first = 1.7320509f;
    std::optional<float> second = -1.7320505f;
    if (ex != bx) {
        const float k = (ey - by) / (ex - bx);
        const float k1 = 0.57735026f;
        const float firstDenominator = 1 - k * k1;
        const float secondDenominator = 1 + k * k1;
        // This is the tangent sum formula with k1 as the tangent of 30 degrees; a zero denominator
        // means the wing is vertical and has no slope. A shaft from (0, 0) to (100, 0) gives
        // slopes of about ±0.577 and wing points near (91.34, -5) and (91.34, 5).
        first = firstDenominator == 0 ? std::nullopt : std::optional<float>((k + k1) / firstDenominator);
        second = secondDenominator == 0 ? std::nullopt : std::optional<float>((k - k1) / secondDenominator);
    }
    return { QPointF(ex, ey), wingPoint(bx, by, ex, ey, first), wingPoint(bx, by, ex, ey, second) };
}

} // namespace KenBurnsModes
