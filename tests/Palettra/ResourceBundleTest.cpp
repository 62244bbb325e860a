/*
 * Tests how ResourceBundle finds a bundle by identifier and a file within it. The tests build
 * bundles under the fixture's folder and either name search folders or open a path directly. The
 * search folders are shared by the process, so they are cleared after each test.
 */
#include "BundleFixture.h"

#include <ResourceBundle.h>

#include <gtest/gtest.h>

namespace {

class ResourceBundleTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceBundle::setSearchFolders({}); }
    BundleFixture fixture;
};

TEST_F(ResourceBundleTest, FirstFolderHoldingTheIdentifierWins)
{
    const QString first = fixture.makeBundle(QStringLiteral("a/skin"), QStringLiteral("com.skin"));
    const QString second = fixture.makeBundle(QStringLiteral("b/skin"), QStringLiteral("com.skin"));
    fixture.makeBundle(QStringLiteral("b/other"), QStringLiteral("com.other"));
    // Both folders hold com.skin and the order decides, so "a" wins. com.other is only in "b",
    // which shows that the search goes on past the first folder.
    ResourceBundle::setSearchFolders({fixture.root() + QStringLiteral("/a"), fixture.root() + QStringLiteral("/b")});

    const auto skin = ResourceBundle::bundleWithIdentifier(QStringLiteral("com.skin"));
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->path(), first);
    const auto other = ResourceBundle::bundleWithIdentifier(QStringLiteral("com.other"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->path(), fixture.root() + QStringLiteral("/b/other"));
    EXPECT_FALSE(ResourceBundle::bundleWithIdentifier(QStringLiteral("com.none")));

    // A search folder may be a bundle itself.
    ResourceBundle::setSearchFolders({second});
    EXPECT_EQ(ResourceBundle::bundleWithIdentifier(QStringLiteral("com.skin"))->path(), second);
}

TEST_F(ResourceBundleTest, ProgramFoldersEndWithTheEnvironmentSetting)
{
    qputenv("MONTAVIO_BUNDLE_PATH", "/x/one:/x/two");
    const QStringList folders = ResourceBundle::searchFolders();
    // Unset before the checks, because a failed ASSERT leaves the test at once and the variable
    // would stay for later tests.
    qunsetenv("MONTAVIO_BUNDLE_PATH");
    // Two entries come from the variable, so at least one more must stand before them; a shorter
    // list would make the look at the last two pointless.
    ASSERT_GE(folders.size(), 3);
    EXPECT_EQ(folders.mid(folders.size() - 2), (QStringList {"/x/one", "/x/two"}));
    EXPECT_TRUE(folders.contains(QStringLiteral(MONTAVIO_TEST_SOURCE_RESOURCES)));
}

TEST_F(ResourceBundleTest, ResourcesAreFoundByNameAndTypeInsideTheBundleOnly)
{
    const QString path = fixture.makeBundle(QStringLiteral("skin"), QStringLiteral("com.skin"));
    BundleFixture::writeFile(path + QStringLiteral("/Ken Burns.qtz"));
    BundleFixture::writeFile(path + QStringLiteral("/Preview/b.png"));
    BundleFixture::writeFile(path + QStringLiteral("/Preview/a.png"));
    BundleFixture::writeFile(path + QStringLiteral("/Preview/c.jpg"));
    // This file really exists outside the bundle, so the empty answers for "../secret" and for the
    // folder ".." come from a refusal and not from a missing file.
    BundleFixture::writeFile(fixture.root() + QStringLiteral("/secret.qtz"));
    const auto bundle = ResourceBundle::open(path);
    ASSERT_TRUE(bundle);

    EXPECT_EQ(bundle->pathForResource(QStringLiteral("Ken Burns"), QStringLiteral("qtz")), path + QStringLiteral("/Ken Burns.qtz"));
    EXPECT_EQ(bundle->pathForResource(QStringLiteral("Ken Burns"), QStringLiteral("jpg")), QString());
    EXPECT_EQ(bundle->pathForResource(QStringLiteral("../secret"), QStringLiteral("qtz")), QString());
    EXPECT_EQ(bundle->pathForResource(QStringLiteral("secret"), QStringLiteral("qtz"), QStringLiteral("..")), QString());
    EXPECT_EQ(bundle->pathForResource(QStringLiteral("Preview"), QString()), QString()); // a folder is no resource
    // b.png was written before a.png, so the answer is sorted by name; c.jpg is left out by its
    // type.
    EXPECT_EQ(bundle->pathsForResourcesOfType(QStringLiteral("png"), QStringLiteral("Preview")),
              (QStringList {path + "/Preview/a.png", path + "/Preview/b.png"}));
}

TEST_F(ResourceBundleTest, FolderWithoutIdentifierIsNoBundle)
{
    const QString path = fixture.root() + QStringLiteral("/plain");
    // The property list can be read but its dictionary is empty: what is missing is the
    // identifier, not the file.
    BundleFixture::writeFile(path + QStringLiteral("/Bundle.plist"), "<plist><dict/></plist>");
    EXPECT_FALSE(ResourceBundle::open(path));
    EXPECT_FALSE(ResourceBundle::open(fixture.root() + QStringLiteral("/missing")));
}

} // namespace
