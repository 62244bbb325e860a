/*
 * Parses untrusted property-list bytes into a QVariant tree, choosing a binary or an XML reader by
 * the leading bytes. The binary reader validates the trailer first, then follows object references
 * recursively from the top object, caching each finished object so that shared ones are parsed
 * once. The XML reader walks a token stream, and its methods rely on where the previous one left
 * the stream. Both bound the nesting depth, report broken input as a failed Result, and can also
 * hand out the root dictionary's keys in file order.
 */
#include "PropertyListReader.h"

#include "PropertyList.h"

#include <QDateTime>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace mv {
namespace {

// Seconds from 1970-01-01 to 2001-01-01 UTC: 31 years of 365 days plus 8 leap days are 11323 days,
// times 86400.
constexpr qint64 kPlistEpochOffsetSeconds = 978307200;

// Returns an invalid QVariant for NaN, infinity and magnitudes above 1e13 seconds. That limit
// gives at most 1e16 ms, well inside qint64, so neither the rounding nor the added epoch offset
// can overflow. An input of 0.5 becomes 500 ms after the start of 2001.
QVariant dateFromPlistSeconds(double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13)
        return {};
    const auto ms = static_cast<qint64>(std::llround(seconds * 1000.0)) + kPlistEpochOffsetSeconds * 1000;
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

// ---- binary ---------------------------------------------------------------------------------

class BinaryReader {
public:
    explicit BinaryReader(const QByteArray& data)
        : data_(data)
    {
    }

    Result<QVariant> read(QStringList* keyOrder)
    {
        const qsizetype size = data_.size();
        // The smallest accepted input is the 8-byte header plus the 32-byte trailer, so the
        // trailer reads below stay inside the data.
        if (size < 8 + 32 || !data_.startsWith("bplist00"))
            return fail(QStringLiteral("not a binary property list"));
        const qsizetype trailer = size - 32;
        offsetSize_ = byteAt(trailer + 6);
        refSize_ = byteAt(trailer + 7);
        const quint64 count = unsignedAt(trailer + 8, 8);
        const quint64 top = unsignedAt(trailer + 16, 8);
        tableOffset_ = unsignedAt(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            return fail(QStringLiteral("the binary property list has a broken trailer"));
        // An object needs at least one byte in the offset table, so a count above the data size is
        // impossible. Rejecting it here also bounds the two vectors allocated below.
        if (count == 0 || count > static_cast<quint64>(size) || top >= count)
            return fail(QStringLiteral("the binary property list has a broken object count"));
        // The first two tests come first so that the subtraction cannot wrap. With 100 bytes of
        // data the trailer starts at 68; a table at 60 with 1-byte offsets then has room for 8
        // objects at most.
        if (tableOffset_ < 8 || tableOffset_ > static_cast<quint64>(trailer)
            || count * static_cast<quint64>(offsetSize_) > static_cast<quint64>(trailer) - tableOffset_)
            return fail(QStringLiteral("the binary property list has a broken offset table"));
        count_ = count;
        done_.assign(count, QVariant());
        state_.assign(count, State::Unread);
        auto root = object(top, 0);
        // Keys are handed out only after a successful read. They stay empty when the root is not a
        // dictionary.
        if (root && keyOrder)
            *keyOrder = rootKeys_;
        return root;
    }

private:
    // Reading marks an object whose parse has begun but not finished, which is how object()
    // recognises a cycle.
    enum class State : unsigned char { Unread, Reading, Read };

    // The cast to unsigned char keeps bytes from 0x80 up from turning into negative numbers.
    int byteAt(qsizetype at) const { return static_cast<unsigned char>(data_.at(at)); }

    // Big-endian unsigned number of `bytes` bytes; the caller checked the range.
    quint64 unsignedAt(qsizetype at, int bytes) const
    {
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | static_cast<quint64>(byteAt(at + i));
        return value;
    }

    // Whether `length` bytes from `at` lie between the header and the offset table. Comparing
    // against the remaining space avoids the overflow that at + length could have. With the table
    // at 60, two bytes at 58 fit and three do not.
    bool inObjects(quint64 at, quint64 length) const
    {
        return at >= 8 && at <= tableOffset_ && length <= tableOffset_ - at;
    }

    // Looks up where an object starts. The table itself was checked in read(), so only the index
    // and the stored offset need checking here; success guarantees that the object's marker byte
    // can be read.
    Result<quint64> offsetOf(quint64 index) const
    {
        if (index >= count_)
            return fail(QStringLiteral("an object reference is out of range"));
        const quint64 at = unsignedAt(static_cast<qsizetype>(tableOffset_ + index * static_cast<quint64>(offsetSize_)), offsetSize_);
        if (!inObjects(at, 1))
            return fail(QStringLiteral("an object offset is out of range"));
        return at;
    }

    // The element count of a container or data object: the low nibble, or an integer after it.
    Result<quint64> lengthAt(quint64& at, int nibble)
    {
        // Nibbles 0 to 14 are the count itself, and 15 says that an integer object with the count
        // follows. For a text starting 5F 10 14, the marker 10 announces one byte, the length is
        // 0x14 = 20, and `at` moves on by 2 to the first character.
        if (nibble != 0xF)
            return static_cast<quint64>(nibble);
        if (!inObjects(at, 1))
            return fail(QStringLiteral("a length is cut off"));
        const int marker = byteAt(static_cast<qsizetype>(at));
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3)
            return fail(QStringLiteral("a length is no integer"));
        const int bytes = 1 << (marker & 0x0F);
        if (!inObjects(at + 1, static_cast<quint64>(bytes)))
            return fail(QStringLiteral("a length is cut off"));
        const quint64 length = unsignedAt(static_cast<qsizetype>(at + 1), bytes);
        at += 1 + static_cast<quint64>(bytes);
        // Keeps the length small enough that callers can double it or multiply it by the reference
        // size without overflow.
        if (length > tableOffset_)
            return fail(QStringLiteral("a length exceeds the data"));
        return length;
    }

    // Reads `count` object indexes stored one after another. The division test comes before the
    // multiplication so that the product cannot wrap, and both tests precede reserve(), so a
    // forged count cannot request a huge allocation. The indexes themselves are checked later, in
    // object().
    Result<std::vector<quint64>> references(quint64 at, quint64 count)
    {
        if (count > tableOffset_ / static_cast<quint64>(refSize_) || !inObjects(at, count * static_cast<quint64>(refSize_)))
            return fail(QStringLiteral("a container's references are cut off"));
        std::vector<quint64> refs;
        refs.reserve(count);
        for (quint64 i = 0; i < count; ++i)
            refs.push_back(unsignedAt(static_cast<qsizetype>(at + i * static_cast<quint64>(refSize_)), refSize_));
        return refs;
    }

    // Returns the object at an index, parsing it on first use. Containers come back here through
    // parse() for their elements, with the depth one higher.
    Result<QVariant> object(quint64 index, int depth)
    {
        if (depth > kMaxPlistDepth)
            return fail(QStringLiteral("property list nests deeper than %1 levels").arg(kMaxPlistDepth));
        if (index >= count_)
            return fail(QStringLiteral("an object reference is out of range"));
        if (state_[index] == State::Read)
            return done_[index];
        // The object is still being parsed further up the call chain, so following it again would
        // recurse without gaining anything new.
        if (state_[index] == State::Reading)
            return fail(QStringLiteral("the property list contains itself"));
        state_[index] = State::Reading;
        auto value = parse(index, depth);
        // The state stays Reading after a failure, which does no harm because the error ends the
        // whole read.
        if (!value)
            return value;
        state_[index] = State::Read;
        done_[index] = value.value();
        return value;
    }

    // Decodes one object from its marker byte: the high nibble selects the type, the low one
    // carries a size or count. `at` is moved past the marker, and each case checks its range with
    // inObjects before it reads the payload.
    Result<QVariant> parse(quint64 index, int depth)
    {
        auto start = offsetOf(index);
        if (!start)
            return fail(start.error());
        quint64 at = start.value();
        const int marker = byteAt(static_cast<qsizetype>(at));
        const int type = marker >> 4;
        const int nibble = marker & 0x0F;
        ++at;
        switch (type) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09)
                return QVariant(marker == 0x09);
            return fail(QStringLiteral("the property list holds a null"));
        case 0x1: {
            if (nibble > 4)
                return fail(QStringLiteral("an integer has a broken size"));
            // The nibble is a power of two: 0x10 has 1 byte, 0x13 has 8 and 0x14 has 16.
            const int bytes = 1 << nibble;
            if (!inObjects(at, static_cast<quint64>(bytes)))
                return fail(QStringLiteral("an integer is cut off"));
            // 16-byte integers keep their low eight bytes; 8-byte ones are signed.
            const quint64 value = bytes == 16 ? unsignedAt(static_cast<qsizetype>(at + 8), 8)
                                              : unsignedAt(static_cast<qsizetype>(at), bytes);
            // Shorter integers were zero-extended, so only eight-byte values can turn negative:
            // one byte FF gives 255, eight bytes FF give -1.
            return QVariant(static_cast<qint64>(value));
        }
        case 0x2: {
            if (nibble != 2 && nibble != 3)
                return fail(QStringLiteral("a real has a broken size"));
            const int bytes = 1 << nibble;
            if (!inObjects(at, static_cast<quint64>(bytes)))
                return fail(QStringLiteral("a real is cut off"));
            const quint64 bits = unsignedAt(static_cast<qsizetype>(at), bytes);
            if (bytes == 4) {
                const auto narrow = static_cast<quint32>(bits);
                float f;
                // Copies the bit pattern into the float; a plain cast would convert the number
                // instead.
                std::memcpy(&f, &narrow, sizeof f);
                return QVariant(static_cast<double>(f));
            }
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return QVariant(d);
        }
        case 0x3: {
            if (marker != 0x33 || !inObjects(at, 8))
                return fail(QStringLiteral("a date is broken"));
            const quint64 bits = unsignedAt(static_cast<qsizetype>(at), 8);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            const QVariant date = dateFromPlistSeconds(d);
            if (!date.isValid())
                return fail(QStringLiteral("a date is out of range"));
            return date;
        }
        case 0x4:
        case 0x5:
        case 0x6: {
            auto length = lengthAt(at, nibble);
            if (!length)
                return fail(length.error());
            // UTF-16 text counts code units of two bytes, so the range check needs twice the
            // length while the QString below is sized by the length itself.
            const quint64 bytes = type == 0x6 ? length.value() * 2 : length.value();
            if (!inObjects(at, bytes))
                return fail(QStringLiteral("a text or data object is cut off"));
            const char* begin = data_.constData() + at;
            if (type == 0x4)
                return QVariant(QByteArray(begin, static_cast<qsizetype>(bytes)));
            if (type == 0x5)
                return QVariant(QString::fromLatin1(begin, static_cast<qsizetype>(bytes)));
            // The buffer starts uninitialized, and the loop fills every position. unsignedAt joins
            // the big-endian bytes whatever the host's byte order: 20 AC becomes U+20AC.
            QString text(static_cast<qsizetype>(length.value()), Qt::Uninitialized);
            for (quint64 i = 0; i < length.value(); ++i)
                text[static_cast<qsizetype>(i)] = QChar(static_cast<char16_t>(unsignedAt(static_cast<qsizetype>(at + 2 * i), 2)));
            return QVariant(text);
        }
        case 0x8: {
            // Unlike integers, a uid stores its byte count minus one: 0x80 has one byte and 0x81
            // has two.
            const int bytes = nibble + 1;
            if (bytes > 8 || !inObjects(at, static_cast<quint64>(bytes)))
                return fail(QStringLiteral("a reference is broken"));
            return QVariant::fromValue(PlistUid {unsignedAt(static_cast<qsizetype>(at), bytes)});
        }
        case 0xA: {
            auto length = lengthAt(at, nibble);
            if (!length)
                return fail(length.error());
            auto refs = references(at, length.value());
            if (!refs)
                return fail(refs.error());
            QVariantList list;
            list.reserve(static_cast<qsizetype>(refs.value().size()));
            for (const quint64 ref : refs.value()) {
                auto item = object(ref, depth + 1);
                if (!item)
                    return item;
                list.append(item.value());
            }
            return QVariant(list);
        }
        case 0xD: {
            auto length = lengthAt(at, nibble);
            if (!length)
                return fail(length.error());
            auto keyRefs = references(at, length.value());
            if (!keyRefs)
                return fail(keyRefs.error());
            // All key references come first, followed by all value references. With 3 entries and
            // 1-byte references, the keys are at `at` to at + 2 and the values at at + 3 to at +
            // 5; the i-th key belongs to the i-th value.
            auto valueRefs = references(at + length.value() * static_cast<quint64>(refSize_), length.value());
            if (!valueRefs)
                return fail(valueRefs.error());
            QVariantMap map;
            QStringList order;
            for (quint64 i = 0; i < length.value(); ++i) {
                auto key = object(keyRefs.value()[i], depth + 1);
                if (!key)
                    return key;
                if (key.value().typeId() != QMetaType::QString)
                    return fail(QStringLiteral("a dictionary key is no text"));
                auto value = object(valueRefs.value()[i], depth + 1);
                if (!value)
                    return value;
                // A repeated key appears twice in the order, while the map keeps its last value.
                order.append(key.value().toString());
                map.insert(key.value().toString(), value.value());
            }
            // Only the root is parsed at depth 0, so nested dictionaries do not overwrite its key
            // order.
            if (depth == 0)
                rootKeys_ = order;
            return QVariant(map);
        }
        default:
            return fail(QStringLiteral("the property list holds an unknown object type"));
        }
    }

    // Held by reference, so the bytes must outlive the reader.
    const QByteArray& data_;
    int offsetSize_ = 0;
    int refSize_ = 0;
    quint64 count_ = 0;
    quint64 tableOffset_ = 0;
    // An entry of done_ is meaningful only where state_ at the same index is Read.
    std::vector<QVariant> done_;
    std::vector<State> state_;
    QStringList rootKeys_;
};

// ---- XML ------------------------------------------------------------------------------------

class XmlReader {
public:
    explicit XmlReader(const QByteArray& data)
        : xml_(data)
    {
        // Limits how far a document's own entity declarations may expand, so that a small input
        // cannot grow into a huge text.
        xml_.setEntityExpansionLimit(1024);
    }

    Result<QVariant> read(QStringList* keyOrder)
    {
        if (!nextElement() || xml_.name() != QLatin1String("plist"))
            return failure(QStringLiteral("no plist element"));
        // For an empty plist element the next token is its end tag, which makes nextElement()
        // return false.
        if (!nextElement())
            return failure(QStringLiteral("the plist element is empty"));
        auto root = value(0, keyOrder);
        if (!root)
            return root;
        // Nothing but the end may follow the one value.
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.isStartElement())
                return failure(QStringLiteral("more than one value in the plist element"));
        }
        // The loop above also ends on a parse error, so data cut off after the value is noticed
        // only here.
        if (xml_.hasError())
            return failure(xml_.errorString());
        return root;
    }

private:
    // The parser's own error wins over `what`, since callers often see only the consequence of it,
    // such as an element that seems unclosed.
    Failure failure(const QString& what) const
    {
        const QString detail = xml_.hasError() ? xml_.errorString() : what;
        return fail(QStringLiteral("not a readable XML property list (line %1: %2)").arg(xml_.lineNumber()).arg(detail));
    }

    // Moves to the next start element; false at an end element or the end of the data.
    bool nextElement()
    {
        // Whitespace, comments and the document type are skipped. Other text stops the search with
        // the stream on that text, so callers can tell a proper end from stray content by testing
        // isEndElement().
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.isStartElement())
                return true;
            if (xml_.isEndElement())
                return false;
            if (xml_.isCharacters() && !xml_.isWhitespace())
                return false;
        }
        return false;
    }

    Result<QString> text()
    {
        // Leaves the stream on the element's end tag, so the next nextElement() continues with
        // whatever follows it. A child element inside the text is an error.
        const QString content = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (xml_.hasError())
            return failure(QStringLiteral("broken text"));
        return content;
    }

    // The value of the current start element.
    Result<QVariant> value(int depth, QStringList* keyOrder = nullptr)
    {
        // Expects the stream on a start element and, on success, leaves it on the matching end
        // element; the loops over arrays and dictionaries depend on this.
        if (depth > kMaxPlistDepth)
            return fail(QStringLiteral("property list nests deeper than %1 levels").arg(kMaxPlistDepth));
        const QString name = xml_.name().toString();
        if (name == QLatin1String("dict"))
            return dict(depth, keyOrder);
        if (name == QLatin1String("array")) {
            QVariantList list;
            // After each item the stream is on that item's end tag, so the loop stops at the
            // array's own end tag.
            while (nextElement()) {
                // No key order is passed down, so only a dictionary at the root records one.
                auto item = value(depth + 1);
                if (!item)
                    return item;
                list.append(item.value());
            }
            if (xml_.hasError() || !xml_.isEndElement())
                return failure(QStringLiteral("an array is not closed"));
            return QVariant(list);
        }
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            const bool flag = name == QLatin1String("true");
            auto rest = text();
            // An empty element such as <true/> yields empty text; whitespace between the tags is
            // accepted as well.
            if (!rest || !rest.value().trimmed().isEmpty())
                return failure(QStringLiteral("a boolean holds text"));
            return QVariant(flag);
        }
        // The remaining elements hold only text, which is read before the name is tested.
        auto content = text();
        if (!content)
            return fail(content.error());
        const QString t = content.value();
        if (name == QLatin1String("string"))
            return QVariant(t);
        if (name == QLatin1String("integer")) {
            bool ok = false;
            const qint64 v = t.trimmed().toLongLong(&ok);
            if (ok)
                return QVariant(v);
            const quint64 u = t.trimmed().toULongLong(&ok);
            if (!ok)
                return failure(QStringLiteral("an integer is no number"));
            return QVariant(static_cast<qint64>(u));
        }
        if (name == QLatin1String("real")) {
            bool ok = false;
            const double v = t.trimmed().toDouble(&ok);
            if (!ok)
                return failure(QStringLiteral("a real is no number"));
            return QVariant(v);
        }
        if (name == QLatin1String("data")) {
            // Encoded data is commonly wrapped and indented; the option skips characters outside
            // the Base64 alphabet instead of failing on them.
            const auto decoded = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::IgnoreBase64DecodingErrors);
            return QVariant(decoded.decoded);
        }
        if (name == QLatin1String("date")) {
            const QDateTime when = QDateTime::fromString(t.trimmed(), Qt::ISODate);
            if (!when.isValid())
                return failure(QStringLiteral("a date is no date"));
            // A time given with another offset is converted, so the result is in UTC either way.
            return QVariant(when.toUTC());
        }
        return failure(QStringLiteral("unknown element <%1>").arg(name));
    }

    Result<QVariant> dict(int depth, QStringList* keyOrder)
    {
        QVariantMap map;
        QStringList order;
        // Each pass consumes one key and the value after it. For a key directly followed by the
        // dictionary's end tag, the second nextElement() returns false and the read fails.
        while (nextElement()) {
            if (xml_.name() != QLatin1String("key"))
                return failure(QStringLiteral("a dictionary entry has no key"));
            auto key = text();
            if (!key)
                return fail(key.error());
            if (!nextElement())
                return failure(QStringLiteral("a key has no value"));
            auto item = value(depth + 1);
            if (!item)
                return item;
            order.append(key.value());
            map.insert(key.value(), item.value());
        }
        if (xml_.hasError() || !xml_.isEndElement())
            return failure(QStringLiteral("a dictionary is not closed"));
        // Set before the rest of the document has been checked, so a caller may use the keys only
        // if the whole read succeeds.
        if (keyOrder)
            *keyOrder = order;
        // XML keyed archives write a reference as a dictionary holding only "CF$UID".
        if (map.size() == 1) {
            // A missing key gives an invalid QVariant, which fails the type test. A sole entry of
            // 5 becomes PlistUid {5}; a negative or non-integer one leaves an ordinary dictionary.
            const QVariant uid = map.value(QStringLiteral("CF$UID"));
            if (uid.typeId() == QMetaType::LongLong && uid.toLongLong() >= 0)
                return QVariant::fromValue(PlistUid {static_cast<quint64>(uid.toLongLong())});
        }
        return QVariant(map);
    }

    QXmlStreamReader xml_;
};

} // namespace

Result<QVariant> parsePropertyList(const QByteArray& data, QStringList* keyOrder)
{
    if (data.isEmpty())
        return fail(QStringLiteral("the property list is empty"));
    if (data.size() > kMaxPlistBytes)
        return fail(QStringLiteral("the property list is too large"));
    // The shorter prefix sends binary data of another version to BinaryReader too, which rejects
    // it as not a binary property list instead of leaving it to fail as broken XML.
    if (data.startsWith("bplist"))
        return BinaryReader(data).read(keyOrder);
    return XmlReader(data).read(keyOrder);
}

} // namespace mv
