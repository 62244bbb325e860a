/*
 * Converts between trees of QVariants and encoded property lists, in memory or through files.
 * Writing goes through toNode, which recursively builds a libplist tree that the library then
 * encodes as XML or binary. Reading is handed to parsePropertyList instead, so the two directions
 * share no parsing code. The file functions wrap the in-memory ones with logging and error texts
 * that name the path, and failures travel to the caller as Result values.
 */
#include "PropertyList.h"

#include "Log.h"
#include "PropertyListReader.h"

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

// Builds the node for one value and calls itself for the elements of containers. The root has
// depth 0, so a value at depth 512 is accepted and one at 513 fails. On failure the partly built
// parents are freed by their Node owners as the calls return.
Result<Node> toNode(const QVariant& value, int depth)
{
    if (depth > kMaxPlistDepth)
        return fail(QStringLiteral("value nests deeper than %1 levels").arg(kMaxPlistDepth));
    // PlistUid has no built-in QMetaType constant, so it cannot be a case of the switch below.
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
        // Division truncates toward zero, so times before 2001 are moved down to keep the fraction
        // non-negative. For -1500 ms, seconds is -1 and remainder -500; they become -2 and 500,
        // and -2 s plus 500000 microseconds is again -1.5 s.
        if (remainder < 0) {
            remainder += 1000;
            seconds -= 1;
        }
        // The library takes 32-bit seconds, which reach roughly from December 1932 to January
        // 2069; without this check the cast would store a different date.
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
            // The array takes ownership of the node, hence release(); a Node that kept it would
            // free it a second time.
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

Result<QVariant> readPropertyList(const QByteArray& data)
{
    return parsePropertyList(data);
}

Result<QStringList> readPropertyListKeyOrder(const QByteArray& data)
{
    QStringList keys;
    auto root = parsePropertyList(data, &keys);
    if (!root)
        return fail(root.error());
    // A dictionary holding only a non-negative integer under "CF$UID" also fails here in XML,
    // because the reader turns it into a PlistUid.
    if (root.value().typeId() != QMetaType::QVariantMap)
        return fail(QStringLiteral("the property list is not a dictionary"));
    return keys;
}

Result<QVariant> readPropertyListFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MV_LOG_WARN("cannot open property list {}: {}", path.toStdString(), file.errorString().toStdString());
        return fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    }
    // Checked before readAll so that an oversized file is not loaded into memory first.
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
    // Takes ownership before the check, so every return below frees the buffer. The length is
    // passed on separately because binary output can contain zero bytes.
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
    // The steps run in order and stop at the first failure. The target is replaced only by
    // commit(), so a failed open or a short write leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.value()) != bytes.value().size() || !file.commit()) {
        MV_LOG_ERROR("cannot write property list {}: {}", path.toStdString(), file.errorString().toStdString());
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
    return true;
}

bool isPropertyListInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isPropertyListNumber(const QVariant& value)
{
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Float || isPropertyListInteger(value);
}

} // namespace mv
