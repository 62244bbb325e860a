/*
 * Checks that KDSkin takes an image from the bundle's Images folder before one beside it, with
 * clearCache called after each change of search folders so that no answer comes from the old ones.
 */
#include "BundleFixture.h"

#include <KDSkin.h>
#include <ResourceBundle.h>

#include <gtest/gtest.h>

namespace {

TEST(KDSkinTest, ImagesComeFromTheImagesFolderThenTheBundle)
{
    BundleFixture fixture;
    const QString path = fixture.makeBundle(QStringLiteral("skin"), QStringLiteral("com.skin"));
    // Red and blue copies of one name show which folder answered; Blank.png lies only beside
    // Images and needs the second look.
    BundleFixture::writeImage(path + QStringLiteral("/Images/Middle_Bar.png"), Qt::red);
    BundleFixture::writeImage(path + QStringLiteral("/Middle_Bar.png"), Qt::blue);
    BundleFixture::writeImage(path + QStringLiteral("/Blank.png"), Qt::black, {8, 6});
    ResourceBundle::setSearchFolders({fixture.root()});
    KDSkin::clearCache();

    EXPECT_EQ(KDSkin::imagePathNamed(QStringLiteral("Middle_Bar.png")), path + QStringLiteral("/Images/Middle_Bar.png"));
    EXPECT_EQ(KDSkin::imageNamed(QStringLiteral("Middle_Bar.png")).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(KDSkin::imageNamed(QStringLiteral("Blank.png")).size(), QSize(8, 6));
    EXPECT_TRUE(KDSkin::imageNamed(QStringLiteral("Missing.png")).isNull());
    // From the bundle this path leads back to the Blank.png that exists, so the empty answer comes
    // from refusing the name.
    EXPECT_EQ(KDSkin::imagePathNamed(QStringLiteral("../skin/Blank.png")), QString());

    ResourceBundle::setSearchFolders({fixture.root() + QStringLiteral("/nothing")});
    KDSkin::clearCache();
    EXPECT_TRUE(KDSkin::imageNamed(QStringLiteral("Blank.png")).isNull());
    ResourceBundle::setSearchFolders({});
    KDSkin::clearCache();
}

} // namespace
