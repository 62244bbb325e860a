/*
 * Writes trees of values as XML and binary property lists, reads them back and checks that
 * damaged, too deeply nested or contradictory input is refused. One sample tree and one comparing
 * helper serve both formats. Layouts that need exact control are built by a small assembler that
 * places objects, offset table and trailer itself.
 */
#include "PropertyList.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QVariantMap sampleTree()
{
    // The values sit on edges: 2^40 needs more than 32 bits, 0.625 is exact in binary, and the
    // bytes include a zero and one that is not UTF-8. The explicit length 3 keeps the leading zero
    // from ending the array.
    return {
        {QStringLiteral("name"), QStringLiteral("Ken Burns – ünïcode")},
        {QStringLiteral("count"), qint64(-3)},
        {QStringLiteral("big"), qint64(1) << 40},
        {QStringLiteral("ratio"), 0.625},
        {QStringLiteral("on"), true},
        {QStringLiteral("bytes"), QByteArray("\x00\x01\xff", 3)},
        {QStringLiteral("when"), QDateTime(QDate(2024, 2, 29), QTime(12, 30, 15), QTimeZone::utc())},
        {QStringLiteral("ref"), QVariant::fromValue(mv::PlistUid {7})},
        {QStringLiteral("list"), QVariantList {1, QStringLiteral("two"), QVariantMap {{QStringLiteral("x"), 3.5}}}},
        {QStringLiteral("empty"), QVariantMap {}},
    };
}

// Several values are compared with literals, so a change to the sample tree has to be repeated
// here. Checking the type of on tells a real boolean from the number 1.
void expectSameTree(const QVariant& read, const QVariantMap& expected)
{
    ASSERT_EQ(read.typeId(), QMetaType::QVariantMap);
    const QVariantMap map = read.toMap();
    EXPECT_EQ(map.keys(), expected.keys());
    EXPECT_EQ(map.value(QStringLiteral("name")).toString(), expected.value(QStringLiteral("name")).toString());
    EXPECT_EQ(map.value(QStringLiteral("count")).toLongLong(), -3);
    EXPECT_EQ(map.value(QStringLiteral("big")).toLongLong(), qint64(1) << 40);
    EXPECT_DOUBLE_EQ(map.value(QStringLiteral("ratio")).toDouble(), 0.625);
    EXPECT_EQ(map.value(QStringLiteral("on")).typeId(), QMetaType::Bool);
    EXPECT_TRUE(map.value(QStringLiteral("on")).toBool());
    EXPECT_EQ(map.value(QStringLiteral("bytes")).toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(map.value(QStringLiteral("when")).toDateTime(), expected.value(QStringLiteral("when")).toDateTime());
    EXPECT_EQ(map.value(QStringLiteral("ref")).value<mv::PlistUid>().value, 7u);
    const QVariantList list = map.value(QStringLiteral("list")).toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1].toString(), QStringLiteral("two"));
    EXPECT_DOUBLE_EQ(list[2].toMap().value(QStringLiteral("x")).toDouble(), 3.5);
    EXPECT_TRUE(map.value(QStringLiteral("empty")).toMap().isEmpty());
}

TEST(PropertyListTest, RoundTripsEveryKindInBothFormats)
{
    for (const auto format : {mv::PlistFormat::Xml, mv::PlistFormat::Binary}) {
        SCOPED_TRACE(format == mv::PlistFormat::Xml ? "xml" : "binary");
        const auto bytes = mv::writePropertyList(sampleTree(), format);
        ASSERT_TRUE(bytes) << bytes.error().toStdString();
        EXPECT_EQ(mv::isBinaryPropertyList(bytes.value()), format == mv::PlistFormat::Binary);
        const auto read = mv::readPropertyList(bytes.value());
        ASSERT_TRUE(read) << read.error().toStdString();
        expectSameTree(read.value(), sampleTree());
    }
}

TEST(PropertyListTest, FileIsReplacedWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Settings.plist"));
    ASSERT_TRUE(mv::writePropertyListFile(path, sampleTree(), mv::PlistFormat::Binary));
    // Written over a longer file in the other format, this short list would show old bytes or keys
    // left behind.
    ASSERT_TRUE(mv::writePropertyListFile(path, QVariantMap {{QStringLiteral("a"), 1}}, mv::PlistFormat::Xml));
    const auto read = mv::readPropertyListFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value().toMap().keys(), QStringList {QStringLiteral("a")});
    EXPECT_FALSE(mv::readPropertyListFile(dir.filePath(QStringLiteral("missing.plist"))));
}

TEST(PropertyListTest, BrokenInputIsAnErrorNotACrash)
{
    const QByteArray binary = mv::writePropertyList(sampleTree(), mv::PlistFormat::Binary).value();
    const QByteArray xml = mv::writePropertyList(sampleTree(), mv::PlistFormat::Xml).value();
    // Twelve bytes keep the signature and little else; the last entry fills the whole trailer with
    // 0xFF, so its sizes, counts and offsets are far out of range.
    const QList<QByteArray> broken {
        QByteArray(),
        QByteArray("not a property list at all"),
        binary.left(binary.size() / 2),
        binary.left(12),
        xml.left(xml.size() / 2),
        QByteArray("bplist00") + QByteArray(40, '\xff'),
    };
    for (const QByteArray& data : broken) {
        SCOPED_TRACE(data.left(16).toHex().toStdString());
        const auto read = mv::readPropertyList(data);
        EXPECT_FALSE(read);
        EXPECT_FALSE(read.error().isEmpty());
    }
}

TEST(PropertyListTest, NestingBeyondTheLimitIsRefused)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    // The tags are balanced, so the depth is the only reason to refuse this text.
    const int depth = mv::kMaxPlistDepth + 50;
    for (int i = 0; i < depth; ++i)
        xml += "<array>";
    for (int i = 0; i < depth; ++i)
        xml += "</array>";
    xml += "</plist>";
    EXPECT_FALSE(mv::readPropertyList(xml));
}

TEST(PropertyListTest, ValuesNoPropertyListHoldsAreRefused)
{
    EXPECT_FALSE(mv::writePropertyList(QVariantMap {{QStringLiteral("null"), QVariant()}}, mv::PlistFormat::Xml));
}

} // namespace

namespace {

TEST(PropertyListTest, KeyOrderFollowsTheFile)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Transition</key><dict/><key>Themes</key><dict/><key>Motion</key><dict/><key>Others</key><dict/></dict></plist>)";
    // A QVariantMap sorts its keys and would give Motion first, so the order of the file needs a
    // reader of its own.
    const auto keys = mv::readPropertyListKeyOrder(xml);
    ASSERT_TRUE(keys) << keys.error().toStdString();
    EXPECT_EQ(keys.value(), (QStringList {"Transition", "Themes", "Motion", "Others"}));
    // An array at the root has no keys to order, which is an error, not an empty list.
    EXPECT_FALSE(mv::readPropertyListKeyOrder("<plist><array/></plist>"));
}

} // namespace

namespace {

// A binary property list assembled byte by byte: objects, then the offset table and trailer.
QByteArray binaryPlist(const QList<QByteArray>& objects, quint8 top = 0)
{
    QByteArray data = "bplist00";
    // Offsets take one byte each, so signature and objects together must stay below 256 bytes. The
    // signature is 8 bytes long: a single object of 4 bytes starts at offset 8 and its table at
    // 12.
    QList<quint8> offsets;
    for (const QByteArray& object : objects) {
        offsets.append(static_cast<quint8>(data.size()));
        data += object;
    }
    const auto tableOffset = static_cast<quint8>(data.size());
    for (const quint8 offset : offsets)
        data += static_cast<char>(offset);
    // The counts and offsets at the end are 8-byte big-endian fields; setting just the last byte
    // of each is enough for these small values.
    QByteArray trailer(32, '\0');
    trailer[6] = 1; // offset size
    trailer[7] = 1; // reference size
    trailer[15] = static_cast<char>(objects.size());
    trailer[23] = static_cast<char>(top);
    trailer[31] = static_cast<char>(tableOffset);
    return data + trailer;
}

TEST(PropertyListTest, TextWithZeroBytesStaysText)
{
    // The literal is split so that the a is not taken as part of the hexadecimal escape, and the
    // length 4 covers the marker and three characters, zero included.
    const QByteArray withZero = binaryPlist({QByteArray("\x53" "a\0b", 4)});
    const auto read = mv::readPropertyList(withZero);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read.value().toString(), QString::fromLatin1("a\0b", 3));
    const auto xml = mv::readPropertyList("<plist><string>a&#0;b</string></plist>");
    EXPECT_FALSE(xml) << "XML 1.0 has no zero character";
}

TEST(PropertyListTest, HostileBinaryLayoutsAreRefused)
{
    struct Case {
        const char* name;
        QByteArray data;
    };
    // Each reference is the index of an object: 0xA1 with 0x00 is an array whose one item is
    // object 0, the array itself. In the string case the announced length is 0x7F, 127 bytes, more
    // than the whole of the data.
    const Case cases[] = {
        {"an array holding itself", binaryPlist({QByteArray("\xA1\x00", 2)})},
        {"two arrays holding each other", binaryPlist({QByteArray("\xA1\x01", 2), QByteArray("\xA1\x00", 2)})},
        {"a reference past the objects", binaryPlist({QByteArray("\xA1\x05", 2)})},
        {"a string longer than the data", binaryPlist({QByteArray("\x5F\x10\x7F" "abc", 6)})},
        {"a dictionary key that is no text", binaryPlist({QByteArray("\xD1\x01\x01", 3), QByteArray("\x10\x01", 2)})},
        {"a null", binaryPlist({QByteArray("\x00", 1)})},
        {"a top object out of range", binaryPlist({QByteArray("\x09", 1)}, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(mv::readPropertyList(c.data));
    }
    // Shared objects are read once: thirty levels of an array holding the next one twice stay small.
    QList<QByteArray> doubling;
    // Object i refers twice to object i + 1, and object 30 is the single value appended last.
    // Reading each reference anew would create 2^30, over a billion, leaves.
    for (int i = 0; i < 30; ++i)
        doubling.append(QByteArray("\xA2") + char(i + 1) + char(i + 1));
    doubling.append(QByteArray("\x09", 1));
    const auto read = mv::readPropertyList(binaryPlist(doubling));
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read.value().toList().size(), 2);
}

} // namespace
