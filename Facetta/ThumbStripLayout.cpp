/*
 * Computes the strip's frames, scroll limits and arrow states as pure functions of item count and
 * sizes, with no stored state. The content width from maxWdt feeds the scroll range, which in turn
 * drives both clamping and the arrows.
 */
#include "ThumbStripLayout.h"

#include <algorithm>

namespace ThumbStripLayout {

double maxWdt(std::int64_t items)
{
    return static_cast<double>(items) * kSlotWidth + 10;
}

double maxScrollWdt(std::int64_t items, double scrollViewWidth)
{
    return maxWdt(items) - scrollViewWidth;
}

double cellsOffset(std::int64_t items, double scrollViewWidth)
{
    // Three items are 364 wide, so in a view of 500 they start at 68. Content wider than the view
    // would give a negative offset, which max turns into 0.
    return std::max(0.0, (scrollViewWidth - maxWdt(items)) / 2);
}

QRectF cellFrame(std::int64_t index, std::int64_t items, double scrollViewWidth)
{
    // Cell 1 of 3 in a view of 500 starts at 118 + 68 + 10 = 196.
    return {static_cast<double>(index) * kSlotWidth + cellsOffset(items, scrollViewWidth) + 10, kCellY, kCellWidth,
            kCellHeight};
}

double clampScroll(double scrollX, std::int64_t items, double scrollViewWidth)
{
    // The upper bound first, so that a strip with nothing to scroll rests at 0.
    const double end = maxScrollWdt(items, scrollViewWidth);
    if (scrollX > end)
        scrollX = end;
    return scrollX < 0 ? 0 : scrollX;
}

ArrowStates arrowStates(std::int64_t items, double scrollViewWidth, double scrollX)
{
    const double end = maxScrollWdt(items, scrollViewWidth);
    if (items <= 0 || end <= 0)
        return {false, false};
    // With 364 of content in a view of 300 the end is 64: position 0 gives only right, 30 gives
    // both, 64 gives only left.
    if (scrollX >= end)
        return {true, false};
    return {scrollX > 0, true};
}

QRectF scrollViewFrame(QSizeF stripSize)
{
    return {kArrowAreaWidth, 0, stripSize.width() - 2 * kArrowAreaWidth, stripSize.height()};
}

QRectF leftArrowFrame(QSizeF)
{
    return {10, 60, kArrowAreaWidth, 24};
}

QRectF rightArrowFrame(QSizeF stripSize)
{
    return {stripSize.width() - 84, 60, kArrowAreaWidth, 24};
}

QRectF arrowFrameForImage(QSizeF imageSize, QSizeF stripSize, bool left)
{
    const double areaX = left ? 0 : stripSize.width() - kArrowAreaWidth;
    return {areaX + (kArrowAreaWidth - imageSize.width()) / 2, (stripSize.height() - imageSize.height()) / 2,
            imageSize.width(), imageSize.height()};
}

double resizedScrollViewX(std::int64_t items, double stripWidth)
{
    // Three items in a strip of 800 give 354 of content, so x is (800 - 188 - 354) / 2 + 93 = 222.
    const double content = std::min(static_cast<double>(items) * kSlotWidth, 480.0);
    return (stripWidth - 2 * kArrowAreaWidth - content) / 2 + 93;
}

QRectF categoryButtonFrame(std::int64_t index, std::int64_t count, double stripWidth)
{
    // The 10 taken off is the gap after the last button. Three buttons spread over 308, so in a
    // strip of 600 they start at 146, 252 and 358.
    const double spread = static_cast<double>(count) * 106 - 10;
    return {static_cast<double>(index) * 106 + (stripWidth - spread) / 2, 0, 96, 0};
}

QString displayPart(const QString& key)
{
    const qsizetype split = key.indexOf(QStringLiteral("--"));
    // Later separators stay in the text: "a--b--c" gives "b--c".
    return split < 0 ? key : key.mid(split + 2);
}

QString iconResourceName(const QString& prefix, const QString& key)
{
    const QString name = (prefix + displayPart(key)).trimmed();
    // The checks run on the trimmed text, so " .. " is caught as "..". Callers must treat an empty
    // result as no name.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)) ||
        name == QStringLiteral(".") || name == QStringLiteral(".."))
        return {};
    return name;
}

} // namespace ThumbStripLayout
