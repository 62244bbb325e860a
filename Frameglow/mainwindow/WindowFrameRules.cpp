/*
 * Computes window frames as plain geometry, without touching a window. At start initWindowSize
 * tries the stored frame through storedFrame and falls back to defaultFrame; both use fits, which
 * grows the frame by its decorations through outerFrame. The functions keep no state, and apart
 * from the two converters they expect y-up rectangles, where a frame's top is y plus height.
 */
#include "WindowFrameRules.h"

#include <algorithm>
#include <cmath>

namespace WindowFrameRules {

// On a main screen 1080 high at y 0, a rectangle at y 100 and 200 high gets y 1080 - 300 = 780.
// The same formula turns it back: 1080 - 980 = 100.
QRectF toYUp(const QRectF& yDown, const QRectF& mainScreenYDown)
{
    const double bottom = mainScreenYDown.y() + mainScreenYDown.height();
    return {yDown.x(), bottom - (yDown.y() + yDown.height()), yDown.width(), yDown.height()};
}

QRectF fromYUp(const QRectF& yUp, const QRectF& mainScreenYDown)
{
    const double bottom = mainScreenYDown.y() + mainScreenYDown.height();
    return {yUp.x(), bottom - (yUp.y() + yUp.height()), yUp.width(), yUp.height()};
}

// With margins of 40 above and 8 below, a frame at y 100 and 600 high becomes 648 high at y 52;
// its top stays at 700.
QRectF outerFrame(const QRectF& frame, const QMarginsF& decoration)
{
    // The content hangs below the title bar from the outer frame's top-left corner.
    const double height = frame.height() + decoration.top() + decoration.bottom();
    return {frame.x(), frame.y() + frame.height() - height, frame.width() + decoration.left() + decoration.right(),
            height};
}

bool fits(const QRectF& frame, const QMarginsF& decoration, const QRectF& available)
{
    // Half a point either way: frames stored as floats of whole pixels.
    return available.adjusted(-0.5, -0.5, 0.5, 0.5).contains(outerFrame(frame, decoration));
}

// For an area of 1920 by 1080 the big window is 1720 by 967.5 at x 100, y 112.5. Decorated it is
// 1015.5 high and fits, so it is used if the chrome takes at most 687.5.
StartFrame defaultFrame(const QRectF& available, double chromeHeight)
{
    const double width = available.width() - kDefaultWidthInset;
    const double height = kFrameResizeFactor * width;
    const double top = available.y() + available.height();
    const QRectF big(available.x() + (available.width() - width) / 2, top - height, width, height);
    if (width > 0 && fits(big, kDecorationAllowance, available) && height - chromeHeight >= kRoomyPreviewHeight)
        return {big, false};
    const QMarginsF& d = kDecorationAllowance;
    // Limited to zero, so that an empty area gives an empty frame and not a negative size.
    const double wholeHeight = std::max(0.0, available.height() - d.top() - d.bottom());
    const double wholeWidth = std::max(0.0, available.width() - d.left() - d.right());
    return {QRectF(available.x(), top - wholeHeight, wholeWidth, wholeHeight), true};
}

std::optional<QRectF> storedFrame(const QVariant& stored, const QList<QRectF>& available)
{
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return std::nullopt;
    // A list of strings is accepted too; each entry only has to convert to a number.
    const QVariantList values = stored.toList();
    if (values.size() != 4)
        return std::nullopt;
    double numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = values[i].toDouble(&ok);
        if (!ok || !std::isfinite(numbers[i]))
            return std::nullopt;
    }
    const QRectF frame(numbers[0], numbers[1], numbers[2], numbers[3]);
    // Written as a negated comparison, so anything not greater than zero is refused.
    if (!(frame.width() > 0) || !(frame.height() > 0))
        return std::nullopt;
    for (const QRectF& area : available) {
        if (fits(frame, kDecorationAllowance, area))
            return frame;
    }
    return std::nullopt;
}

StartFrame initWindowSize(const QVariant& stored, const QList<QRectF>& available, double chromeHeight)
{
    if (const std::optional<QRectF> frame = storedFrame(stored, available))
        return {*frame, false};
    // Without any screen the default is worked out from an empty area: an empty frame marked
    // maximised.
    return defaultFrame(available.isEmpty() ? QRectF() : available.first(), chromeHeight);
}

QRectF fittedOuterFrame(const QRectF& outer, const QRectF& available)
{
    // The size is cut first because the position limits depend on it. A window wider than the area
    // ends up at the area's left edge.
    const double width = std::min(outer.width(), available.width());
    const double height = std::min(outer.height(), available.height());
    const double x = std::clamp(outer.x(), available.x(), available.x() + available.width() - width);
    const double y = std::clamp(outer.y(), available.y(), available.y() + available.height() - height);
    return {x, y, width, height};
}

// The order must match the one storedFrame reads.
QVariantList markWindowFrame(const QRectF& frame)
{
    return {float(frame.x()), float(frame.y()), float(frame.width()), float(frame.height())};
}

QPointF draggedOrigin(const QRectF& window, QPointF delta, const QRectF& mainScreen)
{
    QPointF origin(window.x() + delta.x(), window.y() + delta.y());
    // Only the top is limited; the sides and the bottom may leave the screen. On a screen 1080
    // high at y 0 the limit is 1058, so a window 600 high stops at y 458.
    const double highestTop = mainScreen.y() + mainScreen.height() - kTopInset;
    if (origin.y() + window.height() > highestTop)
        origin.setY(highestTop - window.height());
    return origin;
}

} // namespace WindowFrameRules
