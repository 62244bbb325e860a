#include "PropertyList.h"

#include "Log.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace mv {
namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 kPlistEpochOffsetSeconds = 978307200;

struct NodeDeleter {
    void operator()(plist_t node) const
    {
        if (node)
            plist_free(node);
    }
};
using Node = std::unique_ptr<void, NodeDeleter>;

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};
using CString = std::unique_ptr<char, FreeDeleter>;

Result<QVariant> toVariant(plist_t node, int depth)
{
    if (depth > kMaxPlistDepth)
        return fail(QStringLiteral("property list nests deeper than %1 levels").arg(kMaxPlistDepth));
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The format stores signed integers in two's complement; values that only fit unsigned
        // are marked by libplist with a 16-byte length, which it does not expose, so the large
        // unsigned range reads as negative like the platform's own reader does.
        return QVariant(static_cast<qint64>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        char* raw = nullptr;
        plist_get_string_val(node, &raw);
        CString text(raw);
        return QVariant(QString::fromUtf8(text ? text.get() : ""));
    }
    case PLIST_DATA: {
        char* raw = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &raw, &length);
        CString bytes(raw);
        if (length > static_cast<uint64_t>(kMaxPlistBytes))
            return fail(QStringLiteral("property list data too large"));
        return QVariant(QByteArray(bytes ? bytes.get() : "", static_cast<qsizetype>(bytes ? length : 0)));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        const qint64 ms = (static_cast<qint64>(seconds) + kPlistEpochOffsetSeconds) * 1000 + micros / 1000;
        return QVariant(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariant::fromValue(PlistUid {value});
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        list.reserve(static_cast<qsizetype>(size));
        for (uint32_t i = 0; i < size; ++i) {
            auto item = toVariant(plist_array_get_item(node, i), depth + 1);
            if (!item)
                return item;
            list.append(std::move(item).value());
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* rawKey = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &rawKey, &value);
            CString key(rawKey);
            if (!value)
                break;
            auto item = toVariant(value, depth + 1);
            if (!item) {
                std::free(it);
                return item;
            }
            map.insert(QString::fromUtf8(key ? key.get() : ""), std::move(item).value());
        }
        std::free(it);
        // XML keyed archives write a reference as a dictionary holding only "CF$UID".
        if (map.size() == 1) {
            const QVariant uid = map.value(QStringLiteral("CF$UID"));
            if (uid.typeId() == QMetaType::LongLong && uid.toLongLong() >= 0)
                return QVariant::fromValue(PlistUid {static_cast<quint64>(uid.toLongLong())});
        }
        return QVariant(map);
    }
    default:
        return fail(QStringLiteral("property list holds an unknown node type"));
    }
}

Result<Node> toNode(const QVariant& value, int depth)
{
    if (depth > kMaxPlistDepth)
        return fail(QStringLiteral("value nests deeper than %1 levels").arg(kMaxPlistDepth));
    if (value.canConvert<PlistUid>() && value.metaType() == QMetaType::fromType<PlistUid>())
        return Node(plist_new_uid(value.value<PlistUid>().value));
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Node(plist_new_bool(value.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return Node(plist_new_uint(static_cast<uint64_t>(value.toLongLong())));
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return Node(plist_new_uint(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Node(plist_new_real(value.toDouble()));
    case QMetaType::QString:
        return Node(plist_new_string(value.toString().toUtf8().constData()));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return Node(plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size())));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = value.toDateTime().toMSecsSinceEpoch() - kPlistEpochOffsetSeconds * 1000;
        qint64 seconds = ms / 1000;
        qint64 remainder = ms % 1000;
        if (remainder < 0) {
            remainder += 1000;
            seconds -= 1;
        }
        if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max())
            return fail(QStringLiteral("date out of the property-list range"));
        return Node(plist_new_date(static_cast<int32_t>(seconds), static_cast<int32_t>(remainder * 1000)));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        Node array(plist_new_array());
        for (const QVariant& item : value.toList()) {
            auto child = toNode(item, depth + 1);
            if (!child)
                return child;
            plist_array_append_item(array.get(), std::move(child).value().release());
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        Node dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            auto child = toNode(it.value(), depth + 1);
            if (!child)
                return child;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), std::move(child).value().release());
        }
        return dict;
    }
    default:
        return fail(QStringLiteral("a %1 cannot be stored in a property list").arg(QString::fromUtf8(value.typeName() ? value.typeName() : "null value")));
    }
}

} // namespace

bool isBinaryPropertyList(const QByteArray& data)
{
    return data.startsWith("bplist00");
}

namespace {

Result<Node> parse(const QByteArray& data)
{
    if (data.isEmpty())
        return fail(QStringLiteral("the property list is empty"));
    if (data.size() > kMaxPlistBytes)
        return fail(QStringLiteral("the property list is too large"));
    plist_t raw = nullptr;
    if (isBinaryPropertyList(data))
        plist_from_bin(data.constData(), static_cast<uint32_t>(data.size()), &raw);
    else
        plist_from_xml(data.constData(), static_cast<uint32_t>(data.size()), &raw);
    Node root(raw);
    if (!root)
        return fail(QStringLiteral("not a readable property list"));
    return root;
}

} // namespace

Result<QVariant> readPropertyList(const QByteArray& data)
{
    auto root = parse(data);
    if (!root)
        return fail(root.error());
    return toVariant(root.value().get(), 0);
}

Result<QStringList> readPropertyListKeyOrder(const QByteArray& data)
{
    auto root = parse(data);
    if (!root)
        return fail(root.error());
    plist_t dict = root.value().get();
    if (plist_get_node_type(dict) != PLIST_DICT)
        return fail(QStringLiteral("the property list is not a dictionary"));
    QStringList keys;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    for (;;) {
        char* rawKey = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, it, &rawKey, &value);
        CString key(rawKey);
        if (!value)
            break;
        keys.append(QString::fromUtf8(key ? key.get() : ""));
    }
    std::free(it);
    return keys;
}

Result<QVariant> readPropertyListFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MV_LOG_WARN("cannot open property list {}: {}", path.toStdString(), file.errorString().toStdString());
        return fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    }
    if (file.size() > kMaxPlistBytes)
        return fail(QStringLiteral("%1 is too large for a property list").arg(path));
    auto result = readPropertyList(file.readAll());
    if (!result)
        MV_LOG_WARN("cannot read property list {}: {}", path.toStdString(), result.error().toStdString());
    return result;
}

Result<QByteArray> writePropertyList(const QVariant& root, PlistFormat format)
{
    auto node = toNode(root, 0);
    if (!node)
        return fail(node.error());
    char* raw = nullptr;
    uint32_t length = 0;
    if (format == PlistFormat::Binary)
        plist_to_bin(node.value().get(), &raw, &length);
    else
        plist_to_xml(node.value().get(), &raw, &length);
    CString bytes(raw);
    if (!bytes)
        return fail(QStringLiteral("the property list could not be encoded"));
    return QByteArray(bytes.get(), static_cast<qsizetype>(length));
}

Result<bool> writePropertyListFile(const QString& path, const QVariant& root, PlistFormat format)
{
    auto bytes = writePropertyList(root, format);
    if (!bytes)
        return fail(bytes.error());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.value()) != bytes.value().size() || !file.commit()) {
        MV_LOG_ERROR("cannot write property list {}: {}", path.toStdString(), file.errorString().toStdString());
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
    return true;
}

} // namespace mv
