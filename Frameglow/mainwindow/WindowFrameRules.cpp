#include "WindowFrameRules.h"

#include <cmath>

namespace WindowFrameRules {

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

QRectF defaultFrame(const QRectF& mainScreen)
{
    const double width = mainScreen.width() - kDefaultWidthInset;
    const double height = kFrameResizeFactor * width;
    return {mainScreen.x() + (mainScreen.width() - width) / 2, mainScreen.y() + mainScreen.height() - height, width,
            height};
}

std::optional<QRectF> storedFrame(const QVariant& stored, const QList<QRectF>& screens)
{
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return std::nullopt;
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
    if (!(frame.width() > 0) || !(frame.height() > 0))
        return std::nullopt;
    for (const QRectF& screen : screens) {
        if (screen.intersects(frame))
            return frame;
    }
    return std::nullopt;
}

QRectF initWindowSize(const QVariant& stored, const QRectF& mainScreen, const QList<QRectF>& screens)
{
    return storedFrame(stored, screens).value_or(defaultFrame(mainScreen));
}

QRectF resizeWindow(const QRectF& frame, const QRectF& mainScreen)
{
    const double height = std::min(kFrameResizeFactor * frame.width(), mainScreen.height() - kHeightInset);
    return {frame.x(), frame.y() + frame.height() - height, frame.width(), height};
}

QVariantList markWindowFrame(const QRectF& frame)
{
    return {float(frame.x()), float(frame.y()), float(frame.width()), float(frame.height())};
}

QPointF draggedOrigin(const QRectF& window, QPointF delta, const QRectF& mainScreen)
{
    QPointF origin(window.x() + delta.x(), window.y() + delta.y());
    const double highestTop = mainScreen.y() + mainScreen.height() - kTopInset;
    if (origin.y() + window.height() > highestTop)
        origin.setY(highestTop - window.height());
    return origin;
}

} // namespace WindowFrameRules
