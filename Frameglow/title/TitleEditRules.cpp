/*
 * Plain functions without state, whose results depend on their arguments alone. A point in a view
 * becomes a normalised point, and that in turn a title position; the grab test compares in
 * normalised units, so the box grows with the view. Several functions answer input that is out of
 * range or not finite with a fallback, such as 0 or the first row, instead of reporting it.
 */
#include "TitleEditRules.h"

#include <QuartzInputKeys.h>
#include <algorithm>
#include <cmath>

namespace TitleEditRules {

QPointF convertToTitlePosition(QPointF point, QSizeF frame)
{
    const double halfWidth = frame.width() / 2.0;
    const double halfHeight = frame.height() / 2.0;
    // An empty frame would mean dividing by zero; it yields the centre instead.
    if (halfWidth <= 0.0 || halfHeight <= 0.0)
        return {};
    // In a 640 by 360 frame, (480, 90) gives (0.5, -0.5). Points outside the frame go beyond 1 and
    // are not clamped here.
    return { (point.x() - halfWidth) / halfWidth, (point.y() - halfHeight) / halfHeight };
}

QPointF titlePositionFromNormalised(QPointF normalised)
{
    // For example (0.5, -0.5) becomes (0.75, 0.25).
    return { (normalised.x() + 1.0) / 2.0, (normalised.y() + 1.0) / 2.0 };
}

QPointF normalisedFromTitlePosition(QPointF titlePosition)
{
    return { titlePosition.x() * 2.0 - 1.0, titlePosition.y() * 2.0 - 1.0 };
}

QPointF clampToFrame(QPointF point, QSizeF frame)
{
    const auto keep = [](double value, double most) {
        // An infinite value goes to 0 as well, not to the far edge.
        if (!std::isfinite(value))
            return 0.0;
        // std::clamp requires an upper bound no lower than the lower one, so a negative size is
        // treated as 0.
        return std::clamp(value, 0.0, std::max(0.0, most));
    };
    return { keep(point.x(), frame.width()), keep(point.y(), frame.height()) };
}

bool canDragTitle(QPointF point, QSizeF frame, QPointF titlePosition)
{
    // The edges count, also where a point on them reads a hair beyond in floating point.
    constexpr double kEdge = 1e-9;
    // In a 640 by 360 frame the box reaches 0.3 * 320 = 96 to each side of the title and 0.08 *
    // 180 = 14.4 above and below it.
    const QPointF at = convertToTitlePosition(point, frame);
    return std::abs(at.x() - titlePosition.x()) <= kGrabHalfWidth + kEdge
        && std::abs(at.y() - titlePosition.y()) <= kGrabHalfHeight + kEdge;
}

FieldLayout fieldLayoutForLines(qint64 lineCount, const FieldLayout& loaded, double windowHeight)
{
    FieldLayout layout = loaded;
    const double h1 = loaded.field1.height();
    const double h2 = loaded.field2.height();
    // QRectF's top is the smaller y, which is the lower edge here. With fields 24 high and a
    // window of 360, field 2 spans 8 to 32, field 1 spans 40 to 64, and the background runs from
    // 80 for 280. With one line, field 1 spans 8 to 32 and the background runs from 40 for 320.
    if (lineCount == 2) {
        layout.field1Shown = true;
        layout.field2Shown = true;
        layout.field2.moveTop(8);
        layout.field1.moveTop(8 + 8 + h2);
        const double bottom = 2 * h1 + 32;
        layout.subTitleView.setTop(bottom);
        // setTop moves one edge and so changes the height, which is why the height is set after
        // it.
        layout.subTitleView.setHeight(windowHeight - bottom);
    } else if (lineCount == 1) {
        layout.field1Shown = true;
        layout.field2Shown = false;
        layout.field1.moveTop(8);
        const double bottom = h1 + 16;
        layout.subTitleView.setTop(bottom);
        layout.subTitleView.setHeight(windowHeight - bottom);
    }
    return layout;
}

qint64 linesNeededToWrite(qint64 index)
{
    // Index 2 needs 3 lines; a negative index is treated as the first line and needs 1.
    return std::max<qint64>(index, 0) + 1;
}

QList<int> fontSizes()
{
    QList<int> sizes;
    for (int size = kSmallestFontSize; size <= kLargestFontSize; ++size)
        sizes.append(size);
    return sizes;
}

int fontSizeRow(quint64 size)
{
    // Compared at full width before the cast, so a huge size cannot wrap round into a valid row.
    // Size 24 gives row 23.
    if (size < static_cast<quint64>(kSmallestFontSize) || size > static_cast<quint64>(kLargestFontSize))
        return 0;
    return static_cast<int>(size) - kSmallestFontSize;
}

int fontFamilyRow(const QStringList& families, const QString& family)
{
    // indexOf gives -1 for a missing family. An empty list also yields 0, so the caller still has
    // to check the row.
    return std::max<int>(0, static_cast<int>(families.indexOf(family)));
}

quint64 wholeFontSize(double size)
{
    // The upper limit keeps the cast in range. 24.9 becomes 24 and 0.9 becomes 0.
    if (!std::isfinite(size) || size < 1.0 || size >= 1e9)
        return 0;
    return static_cast<quint64>(size);
}

FontChoice pickerStart(const QString& titleName, quint64 titleSize, const std::optional<mv::Rgba>& titleColour,
    const std::optional<QString>& defaultName, double defaultSize, const mv::Rgba& defaultColour)
{
    FontChoice choice;
    // An empty name and a size of 0 stand for unset, and each part falls back by itself: a title
    // with only a name keeps it and takes the default size and colour.
    choice.name = titleName.isEmpty() ? defaultName.value_or(QString()) : titleName;
    choice.size = titleSize == 0 ? wholeFontSize(defaultSize) : titleSize;
    choice.colour = titleColour.value_or(defaultColour);
    return choice;
}

bool offersFontChoice(const mv::Composition* composition)
{
    if (!composition)
        return false;
    for (const QLatin1String key : { InputParamTitleFontName, InputParamTitleFontSize, InputParamTitleFontColor }) {
        if (composition->input(key))
            return true;
    }
    return false;
}

QColor colorFromRgba(const mv::Rgba& colour)
{
    // Alpha is treated like the rest, so one that is not finite makes the colour fully
    // transparent.
    const auto unit = [](double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; };
    return QColor::fromRgbF(static_cast<float>(unit(colour.red)), static_cast<float>(unit(colour.green)),
        static_cast<float>(unit(colour.blue)), static_cast<float>(unit(colour.alpha)));
}

mv::Rgba rgbaFromColor(const QColor& colour)
{
    // Colours held in another model, such as HSV, are converted first; an invalid one becomes
    // opaque white.
    const QColor rgb = colour.isValid() ? colour.toRgb() : QColor(Qt::white);
    return { rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF() };
}

QRectF fontButtonLabelRect(QSizeF bounds)
{
    // At a height of 28 the label starts at 2 + 2.5 = 4.5 and ends at 24.5.
    return { 0.0, (bounds.height() - 24.0) / 2.0 + 2.5, bounds.width(), 20.0 };
}

} // namespace TitleEditRules
