#pragma once
// The skinned menus' geometry and choice rules, in y-up coordinates: a column of 22-point items
// above a 4-point margin, hanging down from its start point; the side sub-menus' places and key
// paths; and how a chosen dictionary entry is found again from its key path.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace VRMenuGeometry {

inline constexpr double kItemHeight = 22;
inline constexpr double kMargin = 4;
inline constexpr double kSubMenuWidth = 160;

// 22 per item plus 4 above and 4 below.
double menuHeight(std::int64_t itemCount);
// The window's screen rectangle: it hangs from `start`, its top one point above it.
QRectF menuContentRect(QPointF start, double width, std::int64_t itemCount);
// The item in slot `position`, counted from the bottom.
QRectF itemFrame(std::int64_t position, double width);

// List form: the slot of text `index` (the first text at the top).
std::int64_t listItemPosition(std::int64_t index, std::int64_t count);
// Dictionary form: the item index of the key at sorted place `place` (the greatest key is 0).
std::int64_t dictionaryItemIndex(std::int64_t place, std::int64_t count);
// Dictionary form: whether the key at sorted place `place` is highlighted for `selectIndex`
// (1 the top item, 0 none).
bool dictionaryItemHighlighted(std::int64_t place, std::int64_t count, std::int64_t selectIndex);

// Where the sub-menu of the item in slot `position` of a menu with screen frame `frame` hangs.
QPointF subMenuStartPoint(const QRectF& frame, std::int64_t position);
// The sub-menu's key path: the item's key under the top menu, else the parent's path, "." and it.
QString subMenuSelectKey(const QString& parentKey, const QString& itemKey);

// The text to show for a choice of `keyText` in the menu reached by `path` from `dicts`, or
// nothing when the path or key text matches nothing.
std::optional<QString> selectItemStrWithKey(const QVariantMap& dicts, const QString& path, const QString& keyText);

} // namespace VRMenuGeometry
