/*
 * Writes and reads object graphs in the NSKeyedArchiver layout: a flat list of objects that refer
 * to each other by index, carried in a property list. The archiver appends to objects_ as callers
 * encode, reusing entries by identity, text or class name, and finish wraps the list with its
 * root. The unarchiver's open checks the envelope; callers then go from a reference to its class
 * name and fields, and decode each field by key. Index 0 is "$null" on both sides and stands for
 * no object. A missing key reads as zero, false or nothing, while a malformed value is a failure.
 */
#include "KeyedArchive.h"

#include <QRegularExpression>

#include <cmath>

namespace mv {
namespace {

const QString kNull = QStringLiteral("$null");
const QString kClass = QStringLiteral("$class");

// 17 significant digits let any finite double read back unchanged, at the price of texts such as
// 0.10000000000000001 for 0.1.
QString number(double value)
{
    return QString::number(value, 'g', 17);
}

bool isUid(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<PlistUid>();
}

// Booleans count as numbers, so a flag stored as an integer and an integer stored as a flag can
// both be read.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

Failure wrongType(const QString& key, const char* expected)
{
    return fail(QStringLiteral("the value of \"%1\" is not %2").arg(key, QLatin1String(expected)));
}

// The numbers of an NSRGB or NSWhite data field: ASCII, space separated, NUL terminated.
std::vector<double> componentsOf(const QByteArray& data)
{
    std::vector<double> values;
    // The text ends at the first NUL, or at the end of the data when there is none.
    const QByteArray text = data.left(data.indexOf('\0') < 0 ? data.size() : data.indexOf('\0'));
    // simplified() folds runs of white space, so doubled spaces give no empty parts. Empty data
    // still gives one empty part, which fails below.
    for (const QByteArray& part : text.simplified().split(' ')) {
        bool ok = false;
        const double v = part.toDouble(&ok);
        // One bad part rejects the whole field. The empty list then matches none of the sizes
        // decodeColor accepts.
        if (!ok || !std::isfinite(v))
            return {};
        values.push_back(v);
    }
    return values;
}

} // namespace

// ---- rectangle and point texts ----------------------------------------------------------------

QString rectText(const QRectF& rect)
{
    // A rectangle at (0, 0.5) of size 1 by 2 gives "{{0, 0.5}, {1, 2}}".
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height()));
}

QString pointText(const QPointF& point)
{
    return QStringLiteral("{%1, %2}").arg(number(point.x()), number(point.y()));
}

namespace {

// Holds exactly one capture group, so the nth number of a pattern built from it is group n. Spaces
// around the number are allowed.
const QString kNumber = QStringLiteral(R"(\s*([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)\s*)");

// The count must equal the number of capture groups in the pattern. Group 0 is the whole match, so
// the numbers start at 1.
std::optional<std::vector<double>> numbersIn(const QString& text, const QRegularExpression& pattern, int count)
{
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    std::vector<double> values;
    for (int i = 1; i <= count; ++i) {
        bool ok = false;
        const double v = match.captured(i).toDouble(&ok);
        // The pattern lets through a number too large for a double, such as 1e999; it is refused
        // here.
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        values.push_back(v);
    }
    return values;
}

} // namespace

std::optional<QRectF> parseRectText(const QString& text)
{
    // Compiled once, on the first call. The single arg fills all four %1 marks, and the anchors
    // refuse any text before or after the braces.
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*\{\s*\{%1,%1\}\s*,\s*\{%1,%1\}\s*\}\s*$)").arg(kNumber));
    const auto n = numbersIn(text, pattern, 4);
    if (!n)
        return std::nullopt;
    // Negative widths and heights are passed on as they stand.
    return QRectF((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
}

std::optional<QPointF> parsePointText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*\{%1,%1\}\s*$)").arg(kNumber));
    const auto n = numbersIn(text, pattern, 2);
    if (!n)
        return std::nullopt;
    return QPointF((*n)[0], (*n)[1]);
}

// ---- writing --------------------------------------------------------------------------------

KeyedArchiver::KeyedArchiver()
{
    // Takes index 0, so that no real object gets the number that means "no object". Reading
    // refuses a list that does not start this way.
    objects_.append(kNull);
}

// Entries are only appended or replaced in place, so a number handed out stays valid until finish.
PlistUid KeyedArchiver::add(const QVariant& object)
{
    objects_.append(object);
    return PlistUid {static_cast<quint64>(objects_.size() - 1)};
}

// The chain runs from the class itself up to its root class and must not be empty. Descriptions
// are shared by the first name alone, so a later call with the same name and another chain gets
// the first description.
PlistUid KeyedArchiver::classReference(const QStringList& chain)
{
    const QString name = chain.first();
    if (const auto it = classes_.constFind(name); it != classes_.constEnd())
        return PlistUid {it.value()};
    QVariantList classes;
    for (const QString& c : chain)
        classes.append(c);
    const PlistUid uid = add(QVariantMap {{QStringLiteral("$classname"), name}, {QStringLiteral("$classes"), classes}});
    classes_.insert(name, uid.value);
    return uid;
}

// A non-null identity is written once: a second call with the same address returns the first
// number and does not run the body. Such addresses must therefore stay in use by the same object
// while the archiver lives, or a new object at a reused address would be taken for the old one. A
// null identity makes a new entry each time.
PlistUid KeyedArchiver::encodeObject(const void* identity, const QStringList& classChain,
                                     const std::function<void(Object&)>& body)
{
    if (identity) {
        if (const auto it = identities_.constFind(identity); it != identities_.constEnd())
            return PlistUid {it.value()};
    }
    // The slot is taken before the fields are written, so that the object comes before what it
    // refers to, as the platform writes them.
    const PlistUid uid = add(QVariant());
    // Registered before the body runs, so an object that refers back to this one finds its number
    // instead of recursing without end.
    if (identity)
        identities_.insert(identity, uid.value);
    Object object;
    // The body may encode further objects and so grow objects_. The fields are collected in a
    // local object and stored by index afterwards, which holds no reference into the list
    // meanwhile.
    body(object);
    // Set after the body, so the class entry wins over a field of the same name.
    object.fields_.insert(kClass, QVariant::fromValue(classReference(classChain)));
    objects_[static_cast<qsizetype>(uid.value)] = object.fields_;
    return uid;
}

// Equal texts share one entry. The text "$null" is not looked up at index 0 but gets an entry of
// its own, and decodeString relies on this to tell it from a missing string.
PlistUid KeyedArchiver::encodeString(const QString& text)
{
    if (const auto it = strings_.constFind(text); it != strings_.constEnd())
        return PlistUid {it.value()};
    const PlistUid uid = add(text);
    strings_.insert(text, uid.value);
    return uid;
}

// Equal numbers are not shared; each call adds an entry.
PlistUid KeyedArchiver::encodeNumber(qint64 value)
{
    return add(value);
}

// The items must already be encoded; only their numbers are stored, in the given order. Without an
// identity, two equal arrays become two objects.
PlistUid KeyedArchiver::encodeArray(const std::vector<PlistUid>& items)
{
    QVariantList references;
    for (const PlistUid& item : items)
        references.append(QVariant::fromValue(item));
    return encodeObject(nullptr, {QStringLiteral("NSMutableArray"), QStringLiteral("NSArray"), QStringLiteral("NSObject")},
                        [&](Object& array) { array.fields_.insert(QStringLiteral("NS.objects"), references); });
}

// The strings are encoded first, so new ones come before the array in the object list.
PlistUid KeyedArchiver::encodeStringArray(const QStringList& texts)
{
    std::vector<PlistUid> items;
    for (const QString& text : texts)
        items.push_back(encodeString(text));
    return encodeArray(items);
}

PlistUid KeyedArchiver::encodeColor(const Rgba& colour)
{
    // Opaque red becomes "1 0 0 1" followed by a NUL, the form componentsOf reads.
    const QByteArray components = QStringLiteral("%1 %2 %3 %4")
                                      .arg(number(colour.red), number(colour.green), number(colour.blue), number(colour.alpha))
                                      .toLatin1()
        + QByteArray(1, '\0');
    return encodeObject(nullptr, {QStringLiteral("NSColor"), QStringLiteral("NSObject")}, [&](Object& object) {
        object.encodeInt64(QStringLiteral("NSColorSpace"), 2); // device RGB
        object.fields_.insert(QStringLiteral("NSRGB"), components);
    });
}

// The root must be a number returned by one of the encode calls. It is not checked here, but open
// refuses 0 or a number past the end of the list.
Result<QByteArray> KeyedArchiver::finish(PlistUid root, PlistFormat format)
{
    const QVariantMap archive {
        {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
        {QStringLiteral("$version"), qint64(100000)},
        {QStringLiteral("$top"), QVariantMap {{QStringLiteral("root"), QVariant::fromValue(root)}}},
        {QStringLiteral("$objects"), objects_},
    };
    return writePropertyList(archive, format);
}

// ---- reading --------------------------------------------------------------------------------

Result<KeyedUnarchiver> KeyedUnarchiver::open(const QByteArray& data)
{
    return open(data, Limits());
}

// Only the envelope, the object list's start and size, and the root are checked here. References
// between the objects are checked when a decode call follows them, so an archive that opens can
// still fail later.
Result<KeyedUnarchiver> KeyedUnarchiver::open(const QByteArray& data, Limits limits)
{
    auto tree = readPropertyList(data);
    if (!tree)
        return fail(tree.error());
    const QVariant& rootValue = tree.value();
    if (rootValue.typeId() != QMetaType::QVariantMap)
        return fail(QStringLiteral("not a keyed archive: the top is no dictionary"));
    const QVariantMap top = rootValue.toMap();
    if (top.value(QStringLiteral("$archiver")).toString() != QLatin1String("NSKeyedArchiver"))
        return fail(QStringLiteral("not a keyed archive"));
    const QVariant objects = top.value(QStringLiteral("$objects"));
    if (objects.typeId() != QMetaType::QVariantList)
        return fail(QStringLiteral("the archive holds no object list"));
    KeyedUnarchiver reader;
    reader.limits_ = limits;
    reader.objects_ = objects.toList();
    // The emptiness test comes first because first() needs an element.
    if (reader.objects_.isEmpty() || reader.objects_.first() != QVariant(kNull))
        return fail(QStringLiteral("the archive's object list does not start with $null"));
    // The "$null" entry counts too: a limit of 100 leaves room for 99 real objects.
    if (reader.objects_.size() > limits.maxObjects)
        return fail(QStringLiteral("the archive holds too many objects"));
    // A missing "$top" gives an empty map and a missing root an invalid value, so the one test
    // below covers both.
    const QVariant rootRef = top.value(QStringLiteral("$top")).toMap().value(QStringLiteral("root"));
    if (!isUid(rootRef))
        return fail(QStringLiteral("the archive names no root object"));
    reader.root_ = rootRef.value<PlistUid>();
    // Index 0 is in range but means no object, so it cannot be the root.
    if (reader.root_.value == 0 || reader.root_.value >= static_cast<quint64>(reader.objects_.size()))
        return fail(QStringLiteral("the archive's root reference is out of range"));
    return reader;
}

// With 5 objects the references 0 to 4 are accepted. Reference 0 is no failure here: it gives the
// text "$null".
Result<QVariant> KeyedUnarchiver::objectAt(PlistUid reference) const
{
    if (reference.value >= static_cast<quint64>(objects_.size()))
        return fail(QStringLiteral("a reference points outside the archive (%1)").arg(reference.value));
    return objects_.at(static_cast<qsizetype>(reference.value));
}

// Takes two steps: from the object to its class description, then to the name in it. The list of
// parent classes is not consulted, so a subclass does not pass for its parent.
Result<QString> KeyedUnarchiver::classNameOf(PlistUid reference) const
{
    const auto object = objectAt(reference);
    if (!object)
        return fail(object.error());
    if (object.value().typeId() != QMetaType::QVariantMap)
        return fail(QStringLiteral("object %1 is no dictionary").arg(reference.value));
    const QVariant classRef = object.value().toMap().value(kClass);
    if (!isUid(classRef))
        return fail(QStringLiteral("object %1 names no class").arg(reference.value));
    const auto description = objectAt(classRef.value<PlistUid>());
    if (!description)
        return fail(description.error());
    // A description that is no dictionary turns into an empty map here and fails the type test
    // below.
    const QVariant name = description.value().toMap().value(QStringLiteral("$classname"));
    if (name.typeId() != QMetaType::QString)
        return fail(QStringLiteral("object %1 has a broken class description").arg(reference.value));
    return name.toString();
}

// The class entry is dropped, leaving the object's own fields. References among them stay
// unresolved until a decode call is given their key.
Result<QVariantMap> KeyedUnarchiver::fieldsOf(PlistUid reference) const
{
    const auto object = objectAt(reference);
    if (!object)
        return fail(object.error());
    if (object.value().typeId() != QMetaType::QVariantMap)
        return fail(QStringLiteral("object %1 is no dictionary").arg(reference.value));
    QVariantMap fields = object.value().toMap();
    fields.remove(kClass);
    return fields;
}

// Follows one reference at most. If the entry found is itself a reference it is returned as such
// and fails the caller's type test, so references in a circle cannot loop here.
Result<QVariant> KeyedUnarchiver::valueOf(const QVariant& stored) const
{
    if (!isUid(stored))
        return stored;
    return objectAt(stored.value<PlistUid>());
}

Result<double> KeyedUnarchiver::decodeDouble(const QVariantMap& fields, const QString& key) const
{
    // A missing key reads as 0, but a key that refers to "$null" is a failure, since that text is
    // no number.
    if (!fields.contains(key))
        return 0.0;
    const auto value = valueOf(fields.value(key));
    if (!value)
        return fail(value.error());
    if (!isNumber(value.value()))
        return wrongType(key, "a number");
    const double number = value.value().toDouble();
    if (!std::isfinite(number))
        return fail(QStringLiteral("the value of \"%1\" is not a finite number").arg(key));
    return number;
}

Result<qint64> KeyedUnarchiver::decodeInt64(const QVariantMap& fields, const QString& key) const
{
    if (!fields.contains(key))
        return qint64(0);
    const auto value = valueOf(fields.value(key));
    if (!value)
        return fail(value.error());
    const QVariant& v = value.value();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // The bound lies just below 2^53, up to which a double holds each integer exactly. It also
        // keeps the cast below within the range of qint64.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e15)
            return wrongType(key, "an integer");
        // The fraction is cut towards zero: 3.9 gives 3 and -3.9 gives -3.
        return static_cast<qint64>(d);
    }
    if (!isNumber(v))
        return wrongType(key, "an integer");
    return v.toLongLong();
}

Result<bool> KeyedUnarchiver::decodeBool(const QVariantMap& fields, const QString& key) const
{
    if (!fields.contains(key))
        return false;
    const auto value = valueOf(fields.value(key));
    if (!value)
        return fail(value.error());
    if (!isNumber(value.value()))
        return wrongType(key, "a boolean");
    // Any number other than zero is true, 0.5 included.
    return value.value().toDouble() != 0.0;
}

// A failure means a wrong type or a broken reference. Success with an empty optional means that
// the key is missing or refers to index 0, which callers must tell apart from an empty text.
Result<std::optional<QString>> KeyedUnarchiver::decodeString(const QVariantMap& fields, const QString& key) const
{
    if (!fields.contains(key))
        return std::optional<QString>();
    const auto value = valueOf(fields.value(key));
    if (!value)
        return fail(value.error());
    const QVariant& v = value.value();
    if (v.typeId() == QMetaType::QString) {
        // The text counts as no string only when reached through reference 0. The same text stored
        // inline or in another entry is an ordinary string.
        if (v.toString() == kNull && isUid(fields.value(key)) && fields.value(key).value<PlistUid>().value == 0)
            return std::optional<QString>();
        return std::optional<QString>(v.toString());
    }
    // A mutable string is an object holding its text.
    if (v.typeId() == QMetaType::QVariantMap && v.toMap().value(QStringLiteral("NS.string")).typeId() == QMetaType::QString)
        return std::optional<QString>(v.toMap().value(QStringLiteral("NS.string")).toString());
    return wrongType(key, "a string");
}

Result<QRectF> KeyedUnarchiver::decodeRect(const QVariantMap& fields, const QString& key) const
{
    const auto text = decodeString(fields, key);
    if (!text)
        return fail(text.error());
    // A missing key and a null reference both give an empty rectangle, while a text that does not
    // parse is a failure.
    if (!text.value())
        return QRectF();
    const auto rect = parseRectText(*text.value());
    if (!rect)
        return wrongType(key, "a rectangle");
    return *rect;
}

Result<QPointF> KeyedUnarchiver::decodePoint(const QVariantMap& fields, const QString& key) const
{
    const auto text = decodeString(fields, key);
    if (!text)
        return fail(text.error());
    // Nothing stored reads as the point (0, 0).
    if (!text.value())
        return QPointF();
    const auto point = parsePointText(*text.value());
    if (!point)
        return wrongType(key, "a point");
    return *point;
}

// Unlike the number and string calls, this refuses a value stored inline. A returned reference is
// in range and never 0, so callers can look it up directly.
Result<std::optional<PlistUid>> KeyedUnarchiver::decodeReference(const QVariantMap& fields, const QString& key) const
{
    if (!fields.contains(key))
        return std::optional<PlistUid>();
    const QVariant stored = fields.value(key);
    if (!isUid(stored))
        return wrongType(key, "a reference");
    const PlistUid uid = stored.value<PlistUid>();
    if (uid.value == 0)
        return std::optional<PlistUid>();
    if (uid.value >= static_cast<quint64>(objects_.size()))
        return fail(QStringLiteral("the reference of \"%1\" points outside the archive").arg(key));
    return std::optional<PlistUid>(uid);
}

Result<std::optional<std::vector<PlistUid>>> KeyedUnarchiver::decodeArray(const QVariantMap& fields, const QString& key) const
{
    const auto reference = decodeReference(fields, key);
    if (!reference)
        return fail(reference.error());
    if (!reference.value())
        return std::optional<std::vector<PlistUid>>();
    const auto className = classNameOf(*reference.value());
    if (!className)
        return fail(className.error());
    // The names are compared exactly, so an array of another class is refused even if it holds the
    // same fields.
    if (className.value() != QLatin1String("NSArray") && className.value() != QLatin1String("NSMutableArray"))
        return wrongType(key, "an array");
    const auto array = fieldsOf(*reference.value());
    if (!array)
        return fail(array.error());
    const QVariant items = array.value().value(QStringLiteral("NS.objects"));
    if (items.typeId() != QMetaType::QVariantList)
        return wrongType(key, "an array");
    const QVariantList list = items.toList();
    // Tested before the references are reserved and copied, so an overlong array costs no second
    // list.
    if (list.size() > limits_.maxArrayItems)
        return fail(QStringLiteral("the array \"%1\" is too long").arg(key));
    std::vector<PlistUid> references;
    references.reserve(static_cast<size_t>(list.size()));
    for (const QVariant& item : list) {
        // Reference 0 passes this test, so callers must be ready for an item that stands for no
        // object.
        if (!isUid(item) || item.value<PlistUid>().value >= static_cast<quint64>(objects_.size()))
            return fail(QStringLiteral("the array \"%1\" holds a broken reference").arg(key));
        references.push_back(item.value<PlistUid>());
    }
    return std::optional<std::vector<PlistUid>>(std::move(references));
}

Result<std::optional<QStringList>> KeyedUnarchiver::decodeStringArray(const QVariantMap& fields, const QString& key) const
{
    const auto items = decodeArray(fields, key);
    if (!items)
        return fail(items.error());
    if (!items.value())
        return std::optional<QStringList>();
    QStringList texts;
    for (const PlistUid& item : *items.value()) {
        // Each item is wrapped in a map of one field, so that decodeString's rules for references
        // and mutable strings apply to it too.
        const auto text = decodeString({{key, QVariant::fromValue(item)}}, key);
        if (!text)
            return fail(text.error());
        // An item that refers to "$null" fails the whole list; dropping it would shift the texts
        // after it.
        if (!text.value())
            return wrongType(key, "a list of strings");
        texts.append(*text.value());
    }
    return std::optional<QStringList>(texts);
}

Result<std::optional<Rgba>> KeyedUnarchiver::decodeColor(const QVariantMap& fields, const QString& key) const
{
    const auto reference = decodeReference(fields, key);
    if (!reference)
        return fail(reference.error());
    if (!reference.value())
        return std::optional<Rgba>();
    const auto className = classNameOf(*reference.value());
    if (!className)
        return fail(className.error());
    if (className.value() != QLatin1String("NSColor"))
        return wrongType(key, "a colour");
    const auto colour = fieldsOf(*reference.value());
    if (!colour)
        return fail(colour.error());
    const QVariantMap& c = colour.value();
    // NSRGB is preferred. If it is there but unreadable, NSWhite is not tried.
    if (c.value(QStringLiteral("NSRGB")).typeId() == QMetaType::QByteArray) {
        const auto v = componentsOf(c.value(QStringLiteral("NSRGB")).toByteArray());
        // Three values leave out alpha, which is then 1: "1 0 0" is opaque red. The values are not
        // clamped.
        if (v.size() == 3 || v.size() == 4)
            return std::optional<Rgba>(Rgba {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0});
    } else if (c.value(QStringLiteral("NSWhite")).typeId() == QMetaType::QByteArray) {
        const auto v = componentsOf(c.value(QStringLiteral("NSWhite")).toByteArray());
        // The first value serves as red, green and blue: "0.5 0.25" is a mid grey with alpha 0.25.
        if (v.size() == 1 || v.size() == 2)
            return std::optional<Rgba>(Rgba {v[0], v[0], v[0], v.size() == 2 ? v[1] : 1.0});
    }
    // Reached when neither field holds data, or when the data has a bad number or the wrong count
    // of them.
    return wrongType(key, "a readable colour");
}

} // namespace mv
