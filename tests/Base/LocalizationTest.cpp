/*
 * Looks texts up by key in one table shared by the whole process, first the built-in English one,
 * then one loaded from a property list. A load either replaces the table or leaves it untouched,
 * and the fixture resets it after each test so that no text leaks into the next.
 */
#include "Localization.h"
#include "PropertyList.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    void TearDown() override { mv::resetLocalizationTable(); }
};

TEST_F(LocalizationTest, BuiltInEnglishTableAnswersKeysAndEmptyForMissing)
{
    EXPECT_EQ(mv::localizedString(QStringLiteral("Lan_Cancel")), QStringLiteral("Cancel"));
    EXPECT_FALSE(mv::localizedString(QStringLiteral("Lan_SetDuration")).isEmpty());
    EXPECT_EQ(mv::localizedString(QStringLiteral("Lan_NoSuchKey")), QString());
}

TEST_F(LocalizationTest, LoadedTableReplacesAndBrokenTableKeepsTheOld)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("German.plist"));
    // The number shows that a value of another type does not stop the load but answers like a
    // missing key.
    QVariantMap texts {{QStringLiteral("Lan_Cancel"), QStringLiteral("Abbrechen")}, {QStringLiteral("Lan_Count"), 3}};
    ASSERT_TRUE(mv::writePropertyListFile(good, texts, mv::PlistFormat::Xml));
    ASSERT_TRUE(mv::loadLocalizationTable(good));
    EXPECT_EQ(mv::localizedString(QStringLiteral("Lan_Cancel")), QStringLiteral("Abbrechen"));
    EXPECT_EQ(mv::localizedString(QStringLiteral("Lan_Count")), QString()); // not a text

    const QString bad = dir.filePath(QStringLiteral("Broken.plist"));
    // A well-formed list whose root is an array has no keys, so loading fails although the file
    // parses.
    ASSERT_TRUE(mv::writePropertyListFile(bad, QVariantList {1, 2}, mv::PlistFormat::Xml));
    EXPECT_FALSE(mv::loadLocalizationTable(bad));
    EXPECT_FALSE(mv::loadLocalizationTable(dir.filePath(QStringLiteral("missing.plist"))));
    EXPECT_EQ(mv::localizedString(QStringLiteral("Lan_Cancel")), QStringLiteral("Abbrechen"));
}

} // namespace
