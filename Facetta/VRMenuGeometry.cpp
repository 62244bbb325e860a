/*
 * Turns item counts, slots and start points into rectangles, and finds a chosen text again in
 * nested dictionaries. The functions keep no state, so their results depend on the arguments
 * alone. Because y grows upwards, slot 0 lies at the bottom, and the orderings that start at the
 * top are reversed with count - 1 - n.
 */
#include "VRMenuGeometry.h"

namespace VRMenuGeometry {

double menuHeight(std::int64_t itemCount)
{
    return kItemHeight * static_cast<double>(itemCount) + 2 * kMargin;
}

QRectF menuContentRect(QPointF start, double width, std::int64_t itemCount)
{
    const double height = menuHeight(itemCount);
    // Three items are 74 high: with start y 500 the rectangle runs from 427 to 501.
    return QRectF(start.x(), start.y() - height + 1, width, height);
}

QRectF itemFrame(std::int64_t position, double width)
{
    return QRectF(0, kMargin + kItemHeight * static_cast<double>(position), width, kItemHeight);
}

std::int64_t listItemPosition(std::int64_t index, std::int64_t count)
{
    return count - 1 - index;
}

std::int64_t dictionaryItemIndex(std::int64_t place, std::int64_t count)
{
    return count - 1 - place;
}

bool dictionaryItemHighlighted(std::int64_t place, std::int64_t count, std::int64_t selectIndex)
{
    // With 5 keys, selectIndex 1 matches place 4, the greatest key; selectIndex 0 asks for place
    // 5, which no key has.
    return place == count - selectIndex;
}

QPointF subMenuStartPoint(const QRectF& frame, std::int64_t position)
{
    // 20 per slot, not the item height: the sub-menu drifts from its item further down a menu.
    return QPointF(frame.x() + frame.width(), frame.y() + frame.height() / 2 - 20 * static_cast<double>(position) + 10);
}

QString subMenuSelectKey(const QString& parentKey, const QString& itemKey)
{
    return parentKey.isEmpty() ? itemKey : parentKey + QLatin1Char('.') + itemKey;
}

namespace {

std::optional<QString> valueEqualTo(const QVariantMap& dict, const QString& keyText)
{
    for (const QVariant& value : dict) {
        // Sub-menu entries are maps, not strings, so they are passed over even where a conversion
        // would give text.
        if (value.typeId() == QMetaType::QString && value.toString() == keyText)
            return value.toString();
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> selectItemStrWithKey(const QVariantMap& dicts, const QString& path, const QString& keyText)
{
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    // Without a dot, keyText is tried as a key before it is tried as a value; a dotted path
    // compares values alone.
    if (dot < 0) {
        const QVariantMap dict = dicts.value(path).toMap();
        const auto entry = dict.constFind(keyText);
        if (entry != dict.constEnd() && entry->typeId() == QMetaType::QString)
            return entry->toString();
        return valueEqualTo(dict, keyText);
    }
    QVariantMap dict = dicts;
    QString head = path.left(dot);
    QString rest = path.mid(dot + 1);
    // For "a.b.c" the loop enters a, then b, and the branch for the last part enters c. A missing
    // part gives an empty map, so nothing is found. An empty part stops the walk where it stands:
    // "a." searches a.
    while (!head.isEmpty()) {
        dict = dict.value(head).toMap();
        if (rest.isEmpty())
            break;
        const qsizetype next = rest.indexOf(QLatin1Char('.'));
        if (next < 0) {
            dict = dict.value(rest).toMap();
            break;
        }
        head = rest.left(next);
        rest = rest.mid(next + 1);
    }
    return valueEqualTo(dict, keyText);
}

} // namespace VRMenuGeometry
