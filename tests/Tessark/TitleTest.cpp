/*
 * Checks where a title gets its font, size, colour, position and lines: from a template in a
 * resource bundle, from the user's settings when a custom font is on, or from another title. The
 * fixture writes a bundle with two templates before each test and points the bundle search at it.
 * A title finds its template through its quartz name.
 */
#include "BundleFixture.h"
#include "ModelFixture.h"

#include <KDTitleTrack.h>
#include <Localization.h>
#include <QuartzManager.h>
#include <ResourceBundle.h>

namespace {

// Title templates "Classic" (two lines, Georgia at 0.07, placed at 0.25, -0.5) and "Plain".
class TitleTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        const QString bundle = fixture_.makeBundle(QStringLiteral("skin"), QStringLiteral("com.skin"));
        BundleFixture::writeFile(
            bundle + QStringLiteral("/SubtitleConfigure.plist"), R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Titles</key><dict>
 <key>Classic</key><dict><key>FontNameKey</key><string>Georgia</string><key>FontSizeKey</key><real>0.07</real>
   <key>XPositionKey</key><real>0.25</real><key>YPositionKey</key><real>-0.5</real><key>textCountKey</key><integer>2</integer></dict>
 <key>Plain</key><dict><key>textCountKey</key><integer>1</integer></dict>
</dict></dict></plist>)");
        BundleFixture::writeFile(bundle + QStringLiteral("/Classic.qtz"));
        BundleFixture::writeFile(bundle + QStringLiteral("/Plain.qtz"));
        // The bundle is complete on disk before the search is pointed at it, so a lookup finds the
        // property list and both template files.
        ResourceBundle::setSearchFolders({ fixture_.root() });
        QuartzManager::releaseAll();
    }
    void TearDown() override
    {
        QuartzManager::releaseAll();
        ResourceBundle::setSearchFolders({});
        ModelTest::TearDown();
    }
    BundleFixture fixture_;
};

TEST_F(TitleTest, NewTitlesTakeTheTemplateDefaults)
{
    KDTitleTrack track;
    ASSERT_EQ(track.insertTitle(QStringLiteral("Classic"), 2, 10), 0);
    const auto title = track.titleAtIndex(0);
    EXPECT_EQ(title->fontName(), QStringLiteral("Georgia"));
    // The template gives 0.07 and the title holds 7: template sizes are scaled by 100 into whole
    // numbers.
    EXPECT_EQ(title->fontSize(), 7u);
    EXPECT_EQ(title->position(), QPointF(0.25, -0.5));
    // The template names no colour, so the title's colour stays unset rather than taking some
    // default.
    EXPECT_FALSE(title->fontColor());
    EXPECT_EQ(title->textArray(),
        (QStringList { mv::localizedString(QStringLiteral("Lan_DEFAULT_MAIN_TITLE")),
            mv::localizedString(QStringLiteral("Lan_DEFAULT_SUB_TITLE")) }));
    EXPECT_EQ(title->trackStart(), 2);
    EXPECT_EQ(title->duration(), 10);

    // A start of 0 sorts this title before the one at 2, so it is now index 0. Its template names
    // no font, which leaves the title with Arial.
    track.insertTitle(QStringLiteral("Plain"), 0, 1);
    EXPECT_EQ(track.titleAtIndex(0)->textArray().size(), 1);
    EXPECT_EQ(track.titleAtIndex(0)->fontName(), QStringLiteral("Arial"));
}

TEST_F(TitleTest, CustomFontReplacesFontSizeAndColourButNotPosition)
{
    JYConfig::setUseCustomFont(true);
    JYConfig::setDefaultFontName(QStringLiteral("DejaVu Sans"));
    JYConfig::setDefaultFontSize(50.7f);
    JYConfig::setDefaultFontColor({ 0, 0, 1, 1 });
    KDTitle title;
    // The name selects the template, so it has to be set before the defaults are taken.
    title.setQuartzName(QStringLiteral("Classic"));
    title.initTitleFontNameSizeAndPosition();
    EXPECT_EQ(title.fontName(), QStringLiteral("DejaVu Sans"));
    // The size from the settings is cut to a whole number, 50.7 to 50, and is not scaled by 100 as
    // a template's size is.
    EXPECT_EQ(title.fontSize(), 50u);
    EXPECT_EQ(title.fontColor(), (mv::Rgba { 0, 0, 1, 1 }));
    EXPECT_EQ(title.position(), QPointF(0.25, -0.5));
}

TEST_F(TitleTest, LinesOfCopiesAndEmptyTitles)
{
    KDTitle empty;
    EXPECT_EQ(empty.mainText(), QString());
    EXPECT_EQ(empty.subText(), QString());

    KDTitle oneLine;
    oneLine.setTextArray({ QStringLiteral("Hello") });
    oneLine.setFontColor(mv::Rgba { 1, 0, 0, 1 });
    KDTitle target;
    target.setTextArray({ QStringLiteral("a"), QStringLiteral("b") });
    target.copyFromSource(oneLine);
    // The target keeps its own number of lines: "Hello" replaces "a", and the second line is
    // blanked because the source has none for it. Leaving "b" there would mix two titles.
    EXPECT_EQ(target.textArray(), (QStringList { "Hello", "" }));
    EXPECT_EQ(target.fontColor(), oneLine.fontColor());

    const auto copy = std::dynamic_pointer_cast<KDTitle>(oneLine.copy());
    // Unlike copyFromSource, copy() takes over the source's number of lines. The list is the
    // copy's own, so changing it leaves the source alone.
    EXPECT_EQ(copy->textArray(), QStringList { "Hello" });
    copy->replaceObjectInTextArrayAtIndex(0, QStringLiteral("Bye"));
    EXPECT_EQ(oneLine.mainText(), QStringLiteral("Hello"));
}

} // namespace
