#pragma once
// Keyed archives as the platform writes them: a binary property list with "$archiver",
// "$version", "$top" holding "root", and "$objects", whose first entry is "$null". Every object
// is stored once and referred to by a UID: an object reached twice (a photo cell shared by two
// neighbours) is written once and read back as one object. An object is a dictionary with a
// "$class" reference to a class description ("$classname", "$classes").
//
// Scalars (doubles, integers, booleans) are stored inline in their object; strings, rectangles,
// points, numbers as objects, arrays and colours are separate objects. The reader accepts a
// scalar, string, rectangle or point either inline or by reference (archivers differ), binary
// or XML, and checks every reference, type, size and nesting before anything is built from it.

#include "ColorText.h"
#include "PropertyList.h"
#include "Result.h"

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace mv {

// "{{x, y}, {w, h}}" and "{x, y}" in the C locale, and their readers (nothing for other text).
QString rectText(const QRectF& rect);
QString pointText(const QPointF& point);
std::optional<QRectF> parseRectText(const QString& text);
std::optional<QPointF> parsePointText(const QString& text);

class KeyedArchiver {
public:
    // The fields of one object being written.
    class Object {
    public:
        void encodeDouble(const QString& key, double value) { fields_.insert(key, value); }
        void encodeInt64(const QString& key, qint64 value) { fields_.insert(key, value); }
        void encodeBool(const QString& key, bool value) { fields_.insert(key, value); }
        void encodeReference(const QString& key, PlistUid reference) { fields_.insert(key, QVariant::fromValue(reference)); }

    private:
        friend class KeyedArchiver;
        QVariantMap fields_;
    };

    KeyedArchiver();

    // Writes an object once per identity: a second call with the same identity answers the first
    // reference without calling `body`. `classChain` is the class and its bases, most derived first.
    PlistUid encodeObject(const void* identity, const QStringList& classChain, const std::function<void(Object&)>& body);
    PlistUid encodeString(const QString& text);
    PlistUid encodeRect(const QRectF& rect) { return encodeString(rectText(rect)); }
    PlistUid encodePoint(const QPointF& point) { return encodeString(pointText(point)); }
    PlistUid encodeNumber(qint64 value);
    PlistUid encodeArray(const std::vector<PlistUid>& items);
    PlistUid encodeStringArray(const QStringList& texts);
    PlistUid encodeColor(const Rgba& colour);

    Result<QByteArray> finish(PlistUid root, PlistFormat format = PlistFormat::Binary);

private:
    PlistUid add(const QVariant& object);
    PlistUid classReference(const QStringList& chain);

    QVariantList objects_;
    QHash<const void*, quint64> identities_;
    QHash<QString, quint64> classes_;
    QHash<QString, quint64> strings_;
};

class KeyedUnarchiver {
public:
    struct Limits {
        int maxObjects = 4'000'000;
        int maxArrayItems = 1'000'000;
        int maxDepth = 64;
    };

    static Result<KeyedUnarchiver> open(const QByteArray& data);
    static Result<KeyedUnarchiver> open(const QByteArray& data, Limits limits);

    PlistUid root() const { return root_; }
    const Limits& limits() const { return limits_; }

    // The class name of the object at a reference; fails for anything but an object dictionary.
    Result<QString> classNameOf(PlistUid reference) const;
    // The fields of the object at a reference ("$class" left out).
    Result<QVariantMap> fieldsOf(PlistUid reference) const;

    // Reading one field of an object; a missing key answers the type's missing reading.
    Result<double> decodeDouble(const QVariantMap& fields, const QString& key) const;
    Result<qint64> decodeInt64(const QVariantMap& fields, const QString& key) const;
    Result<bool> decodeBool(const QVariantMap& fields, const QString& key) const;
    Result<std::optional<QString>> decodeString(const QVariantMap& fields, const QString& key) const;
    Result<QRectF> decodeRect(const QVariantMap& fields, const QString& key) const;
    Result<QPointF> decodePoint(const QVariantMap& fields, const QString& key) const;
    Result<std::optional<Rgba>> decodeColor(const QVariantMap& fields, const QString& key) const;
    // The references held by an array object; nothing when the key is missing.
    Result<std::optional<std::vector<PlistUid>>> decodeArray(const QVariantMap& fields, const QString& key) const;
    Result<std::optional<QStringList>> decodeStringArray(const QVariantMap& fields, const QString& key) const;
    // The reference stored under a key; nothing when missing or "$null".
    Result<std::optional<PlistUid>> decodeReference(const QVariantMap& fields, const QString& key) const;

private:
    KeyedUnarchiver() = default;
    Result<QVariant> objectAt(PlistUid reference) const;
    // An inline value, or the value of the object it refers to.
    Result<QVariant> valueOf(const QVariant& stored) const;

    QVariantList objects_;
    PlistUid root_;
    Limits limits_;
};

} // namespace mv
