#pragma once
// The thumbnail strip's geometry and scrolling rules, y-up, in the strip's points: arrow areas
// of 94 points on each side, cell slots of 118 (cells 108 wide, 10 apart), cells 120 high at
// y = 20, 113 points per arrow click and 5 per unit of wheel delta.

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>

namespace ThumbStripLayout {

inline constexpr double kArrowAreaWidth = 94;
inline constexpr double kSlotWidth = 118;
inline constexpr double kCellWidth = 108;
inline constexpr double kCellHeight = 120;
inline constexpr double kCellY = 20;
inline constexpr double kArrowStep = 113;
inline constexpr double kWheelStep = 5;
inline constexpr double kScrollerHeight = 9;

// items × 118 + 10.
double maxWdt(std::int64_t items);
// maxWdt less the scroll view's width (negative while everything fits).
double maxScrollWdt(std::int64_t items, double scrollViewWidth);
// Where the cells start: centred while they fit, else at 0.
double cellsOffset(std::int64_t items, double scrollViewWidth);
// The cell of `index` among `items`, in the cell holder.
QRectF cellFrame(std::int64_t index, std::int64_t items, double scrollViewWidth);
// The scroll position kept between 0 and maxScrollWdt (0 when that is negative).
double clampScroll(double scrollX, std::int64_t items, double scrollViewWidth);

struct ArrowStates {
    bool left = false;
    bool right = false;
    friend bool operator==(const ArrowStates&, const ArrowStates&) = default;
};
// Both off with no items or nothing to scroll; at or past the end only the left one; otherwise
// the right one, and the left one once scrolled.
ArrowStates arrowStates(std::int64_t items, double scrollViewWidth, double scrollX);

// The scroll view within a strip `stripSize` (the arrow areas left out on each side).
QRectF scrollViewFrame(QSizeF stripSize);
// The arrow buttons before any image is set: (10, 60) and (W − 84, 60), 94 × 24.
QRectF leftArrowFrame(QSizeF stripSize);
QRectF rightArrowFrame(QSizeF stripSize);
// An arrow that took an image of `imageSize`: centred vertically in the strip and horizontally
// in its arrow area.
QRectF arrowFrameForImage(QSizeF imageSize, QSizeF stripSize, bool left);
// The scroll view's x after fitting it to at most 480 points of content.
double resizedScrollViewX(std::int64_t items, double stripWidth);
// The category button of `index` among `count`: 96 wide and 0 high, 106 apart, centred.
QRectF categoryButtonFrame(std::int64_t index, std::int64_t count, double stripWidth);

// The part of an item key after its first "--", or the whole key.
QString displayPart(const QString& key);
// The icon resource's name for an item key: prefix + display part, trimmed of white space and
// line ends; the empty text when the result could name a file outside the resource folder (a
// path separator, "." or "..").
QString iconResourceName(const QString& prefix, const QString& key);

} // namespace ThumbStripLayout
