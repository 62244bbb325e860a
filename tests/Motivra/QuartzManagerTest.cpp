/*
 * Tests QuartzManager against a skin bundle written to disk before each fixture test, where two
 * property lists name the effects and titles and .qtz files stand for their compositions. The
 * search folders, the version in use, the random source and the shared catalogues belong to the
 * process, not to a test, so the fixture sets them before a test and clears what would carry over.
 * Where a pick must be known in advance, the random source is replaced by a fixed cycle of draws.
 * Two tests do without this bundle: one reads the shipped resource folder, the other expects the
 * constructor to abort.
 */
#include "BundleFixture.h"

#include <ProcessRandom.h>
#include <QuartzInputKeys.h>
#include <QuartzManager.h>
#include <ResourceBundle.h>

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <thread>

namespace {

// A skin bundle with a few effects and title templates; every listed name has its composition
// file except "Listed Only".
class QuartzManagerTest : public ::testing::Test {
protected:
    // The bundle's files are in place before the search folders name their root. The shared
    // catalogues are released after that, so one asked for in the test is made from this bundle
    // and not left over from an earlier one.
    void SetUp() override
    {
        bundle_ = fixture_.makeBundle(QStringLiteral("skin"), QStringLiteral("com.skin"));
        // The categories are not in alphabetical order and "wipe" stands before "Dissolve", so
        // kept file order and sorted names can be told apart. ZoomIn gives its count as a string
        // rather than an integer, and must still count as 1.
        writeList(QStringLiteral("EffectConfigure"),
                  QString::fromLatin1(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>Transition</key><dict>
   <key>wipe</key><dict><key>imageCountKey</key><integer>2</integer></dict>
   <key>Dissolve</key><dict><key>imageCountKey</key><integer>2</integer></dict>
   <key>cube</key><dict><key>imageCountKey</key><integer>2</integer></dict>
   <key>Listed Only</key><dict><key>imageCountKey</key><integer>2</integer></dict>
 </dict>
 <key>Themes</key><dict>
   <key>Album</key><dict><key>imageCountKey</key><integer>4</integer></dict>
 </dict>
 <key>Standard</key><dict>
   <key>Old Fade</key><dict><key>imageCountKey</key><integer>2</integer></dict>
 </dict>
 <key>Template</key><dict>
   <key>Old Album</key><dict><key>imageCountKey</key><integer>3</integer></dict>
 </dict>
 <key>Motion</key><dict>
   <key>Appear2</key><dict><key>imageCountKey</key><integer>1</integer></dict>
   <key>ZoomIn</key><dict><key>imageCountKey</key><string>1</string></dict>
 </dict>
 <key>Others</key><dict>
   <key>None</key><dict><key>imageCountKey</key><integer>1</integer></dict>
   <key>Ken Burns</key><dict><key>imageCountKey</key><integer>1</integer></dict>
 </dict>
</dict></plist>)"));
        // Classic sets the keys whose values are read back; Plain has an empty dictionary and so
        // shows the defaults.
        writeList(QStringLiteral("SubtitleConfigure"),
                  QString::fromLatin1(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>Titles</key><dict>
   <key>Classic</key><dict><key>FontNameKey</key><string>Georgia</string><key>FontSizeKey</key><real>0.07</real>
     <key>XPositionKey</key><real>0.25</real><key>YPositionKey</key><real>-0.5</real><key>textCountKey</key><integer>2</integer>
     <key>FontColorKey</key><string>1.000000:0.000000:0.000000:1.000000</string></dict>
   <key>Plain</key><dict/>
 </dict>
 <key>Credits</key><dict>
   <key>Roll</key><dict><key>textCountKey</key><integer>1</integer></dict>
 </dict>
</dict></plist>)"));
        // "Movie" gets a file although neither list names it. Its image count of 1 does not depend
        // on that file, as the test without a bundle expects the same answer.
        for (const char* name : {"wipe", "Dissolve", "cube", "Album", "Old Fade", "Old Album", "Appear2", "ZoomIn", "None",
                                 "Ken Burns", "Classic", "Plain", "Roll", "Movie"})
            BundleFixture::writeFile(bundle_ + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".qtz"));
        // This file exists but has no list entry, so a path answered for it would show a lookup by
        // file instead of by list.
        BundleFixture::writeFile(bundle_ + QStringLiteral("/Unlisted.qtz"));
        // The .jpg is wipe's thumbnail and the .png below is its icon; the thumbnail is checked by
        // path alone, so its content does not matter.
        BundleFixture::writeFile(bundle_ + QStringLiteral("/wipe.jpg"));
        BundleFixture::writeImage(bundle_ + QStringLiteral("/wipe.png"), Qt::green);
        // Motion.png and Subtitle.png are the icons for names without one of their own; the
        // differing colours tell which file an icon came from.
        BundleFixture::writeImage(bundle_ + QStringLiteral("/Motion.png"), Qt::blue);
        BundleFixture::writeImage(bundle_ + QStringLiteral("/Subtitle.png"), Qt::yellow);
        BundleFixture::writeImage(bundle_ + QStringLiteral("/Preview/one.png"), Qt::gray);
        ResourceBundle::setSearchFolders({fixture_.root()});
        QuartzManager::releaseAll();
        QuartzManager::useVersion(2);
    }

    // Ends the fixed draws and takes the search off this fixture's folder, which would otherwise
    // reach the next test. The version is left as it is, because SetUp sets it to 2 again.
    void TearDown() override
    {
        setProcessRandomSource({});
        QuartzManager::releaseAll();
        ResourceBundle::setSearchFolders({});
    }

    void writeList(const QString& name, const QString& xml)
    {
        BundleFixture::writeFile(bundle_ + QLatin1Char('/') + name + QStringLiteral(".plist"), xml.toUtf8());
    }

    // Draws come from `values` in turn.
    static void drawSequence(std::vector<int> values)
    {
        // The queue sits behind a shared pointer, so copies of the lambda go on in one sequence
        // instead of each starting from the first value.
        auto queue = std::make_shared<std::deque<int>>(values.begin(), values.end());
        setProcessRandomSource([queue] {
            const int v = queue->front();
            // A value taken goes to the back, so the draws repeat: {0, 1} gives 0, 1, 0, 1 and so
            // on. The list must hold at least one value, since front() has no meaning on an empty
            // queue.
            queue->push_back(v);
            queue->pop_front();
            return v;
        });
    }

    BundleFixture fixture_;
    QString bundle_;
};

// With case counted, the capitals of "Dissolve" and "Listed Only" would put them before "cube";
// the expected order holds only when case is ignored.
TEST_F(QuartzManagerTest, CategoriesKeepTheFileOrderAndNamesSortWithoutCase)
{
    QuartzManager effects(QuartzManager::kEffectType, 2);
    EXPECT_EQ(effects.category(), (QStringList {"Transition", "Themes", "Standard", "Template", "Motion", "Others"}));
    EXPECT_EQ(effects.quartzNamesByType(QStringLiteral("Transition")),
              (QStringList {"cube", "Dissolve", "Listed Only", "wipe"}));
    // An unknown category answers with no list at all, which differs from an empty list.
    EXPECT_FALSE(effects.quartzNamesByType(QStringLiteral("Nope")));

    QuartzManager titles(QuartzManager::kSubtitleType, 2);
    EXPECT_EQ(titles.category(), (QStringList {"Titles", "Credits"}));
    EXPECT_TRUE(titles.allowMultipleSelected());
    EXPECT_FALSE(effects.allowMultipleSelected());
}

TEST_F(QuartzManagerTest, VersionNamesTheCategoriesAndTheRandomPool)
{
    // The static type names follow the version set here, while the catalogue below is given its
    // version in the constructor.
    QuartzManager::useVersion(1);
    EXPECT_EQ(QuartzManager::transitionTypeName(), QStringLiteral("Standard"));
    EXPECT_EQ(QuartzManager::styleTypeName(), QStringLiteral("Template"));
    QuartzManager v1(QuartzManager::kEffectType, 1);
    // Version 1 draws from "Standard" then "Template": index = draw modulo 2.
    drawSequence({0, 1, 2, 3});
    EXPECT_EQ(v1.randomTransition(), QStringLiteral("Old Fade"));
    EXPECT_EQ(v1.randomTransition(), QStringLiteral("Old Album"));
    // The third draw is 2, and 2 % 2 = 0 leads back to the first name; the 3 is not used.
    EXPECT_EQ(v1.randomTransition(), QStringLiteral("Old Fade"));

    // Version 0 must give the same names as version 2, so the older categories belong to version 1
    // and not to whatever differs from 2.
    for (const int version : {2, 0}) {
        SCOPED_TRACE(version);
        QuartzManager::useVersion(version);
        EXPECT_EQ(QuartzManager::transitionTypeName(), QStringLiteral("Transition"));
        EXPECT_EQ(QuartzManager::styleTypeName(), QStringLiteral("Themes"));
        QuartzManager catalogue(QuartzManager::kEffectType);
        drawSequence({5});
        EXPECT_EQ(catalogue.randomTransition(), QStringLiteral("Dissolve")); // 5 % 4 = 1
        // The cycle holds a single value, so this pick draws 5 again; Themes lists one name, and
        // the pick must land on it.
        EXPECT_EQ(catalogue.randomThemes(), QStringLiteral("Album"));
    }
}

TEST_F(QuartzManagerTest, SeededGeneratorRepeatsItsPicks)
{
    QuartzManager catalogue(QuartzManager::kEffectType, 2);
    // The seed is set inside the lambda so that both runs start from the same state. Seeded once
    // outside, the second run would go on where the first stopped and give other names.
    auto picks = [&] {
        seedProcessRandom(1234);
        QStringList names;
        for (int i = 0; i < 20; ++i)
            names << catalogue.randomTransition() << catalogue.autoAddMotion();
        return names;
    };
    const QStringList first = picks();
    EXPECT_EQ(picks(), first);
    // Twenty motion picks must bring up both names, so autoAddMotion does not settle on one.
    // ZoomOut stands in neither list, so it cannot have come from the catalogue's entries.
    EXPECT_TRUE(first.contains(QStringLiteral("ZoomIn")) && first.contains(QStringLiteral("ZoomOut")));
}

TEST_F(QuartzManagerTest, ThemesAndTransitionsNeverPickMotionOrOthers)
{
    const auto effects = QuartzManager::effectQuartzResourceManager();
    std::set<QString> seen;
    // Tries 8 * 4 = 32 pairs of draws. The first value runs past the six categories of the list,
    // so draws that must be wrapped are covered too, and the second reaches 3 for the four
    // transitions.
    for (int category = 0; category < 8; ++category) {
        for (int name = 0; name < 4; ++name) {
            // A new sequence for each pick makes sure that its first draw is the category value,
            // however many draws the pick before it used.
            drawSequence({category, name});
            seen.insert(effects->randomThemesAndTransition());
        }
    }
    for (const QString& name : seen) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(effects->isMotionEffect(name));
        EXPECT_NE(name, QStringLiteral("None"));
        EXPECT_NE(name, QStringLiteral("Ken Burns"));
    }
    // The loop above only rules names out; this asks that picks really spread over the categories.
    // "Old Album" shows that a Template entry can be picked although version 2 is in use.
    EXPECT_TRUE(seen.count(QStringLiteral("Album")) && seen.count(QStringLiteral("wipe")) && seen.count(QStringLiteral("Old Album")));
}

TEST_F(QuartzManagerTest, CountsAndMotionTest)
{
    QuartzManager effects(QuartzManager::kEffectType, 2);
    QuartzManager titles(QuartzManager::kSubtitleType, 2);
    struct Case {
        const char* name;
        qint64 images;
        bool motion;
    };
    // Two rows need care. Ken Burns counts as motion and None does not, though both stand in
    // Others with one image. "Listed Only" gives 0 in spite of its imageCountKey of 2, because it
    // has no composition file.
    const Case cases[] = {
        {"Movie", 1, false},   {"None", 1, false}, {"Appear2", 1, true},    {"ZoomIn", 1, true},
        {"Ken Burns", 1, true}, {"wipe", 2, false}, {"Album", 4, false},    {"Listed Only", 0, false},
        {"Unlisted", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(effects.imageCountByName(name), c.images);
        EXPECT_EQ(effects.isMotionEffect(name), c.motion);
        // The title catalogue knows none of these names and gives 0 even for "Movie", which the
        // effect catalogue counts as 1.
        EXPECT_EQ(titles.imageCountByName(name), 0);
    }
    // Album has no textCountKey; the 4 is its imageCountKey, so an effect catalogue answers a text
    // count with the image count.
    EXPECT_EQ(effects.textCountByName(QStringLiteral("Album")), 4);
    EXPECT_EQ(titles.textCountByName(QStringLiteral("Classic")), 2);
    // The other way round does not hold: Classic has two texts, yet the title catalogue gives no
    // images for it.
    EXPECT_EQ(titles.imageCountByName(QStringLiteral("Classic")), 0);
}

TEST_F(QuartzManagerTest, TitleDefaults)
{
    QuartzManager titles(QuartzManager::kSubtitleType, 2);
    EXPECT_EQ(titles.titleDefaultFontNameByName(QStringLiteral("Classic")), QStringLiteral("Georgia"));
    // 0.07 has no exact binary form; the tolerance leaves room for a value that passed through
    // single precision.
    EXPECT_NEAR(titles.titleDefaultFontSizeByName(QStringLiteral("Classic")), 0.07, 1e-6);
    EXPECT_NEAR(titles.titleDefaultXPositionByName(QStringLiteral("Classic")), 0.25, 1e-6);
    EXPECT_NEAR(titles.titleDefaultYPositionByName(QStringLiteral("Classic")), -0.5, 1e-6);
    // The list's text 1.000000:0.000000:0.000000:1.000000 becomes the four parts {1, 0, 0, 1}.
    EXPECT_EQ(titles.titleDefaultFontColorByName(QStringLiteral("Classic")), (mv::Rgba {1, 0, 0, 1}));

    // A listed title without keys gets Arial, white and size 0, whereas an unlisted name gets no
    // font name at all.
    EXPECT_EQ(titles.titleDefaultFontNameByName(QStringLiteral("Plain")), QStringLiteral("Arial"));
    EXPECT_EQ(titles.titleDefaultFontColorByName(QStringLiteral("Plain")), mv::Rgba::white());
    EXPECT_EQ(titles.titleDefaultFontSizeByName(QStringLiteral("Plain")), 0.0);
    EXPECT_EQ(titles.titleDefaultFontSizeByName(QStringLiteral("Unknown")), 0.0);
    EXPECT_FALSE(titles.titleDefaultFontNameByName(QStringLiteral("Unknown")));

    QuartzManager effects(QuartzManager::kEffectType, 2);
    // An effect catalogue answers 0.6 here although it does not list Classic, while the title
    // catalogue gives 0 for a name it does not know.
    EXPECT_EQ(effects.titleDefaultFontSizeByName(QStringLiteral("Classic")), 0.6);
    EXPECT_FALSE(effects.titleDefaultFontNameByName(QStringLiteral("wipe")));
    EXPECT_FALSE(effects.titleDefaultFontColorByName(QStringLiteral("wipe")));
    EXPECT_EQ(effects.titleDefaultXPositionByName(QStringLiteral("wipe")), 0.0);
}

TEST_F(QuartzManagerTest, PathsOnlyForListedNames)
{
    QuartzManager effects(QuartzManager::kEffectType, 2);
    EXPECT_EQ(effects.quartzPathByName(QStringLiteral("wipe")), bundle_ + QStringLiteral("/wipe.qtz"));
    EXPECT_EQ(effects.quartzThumbnailPathByName(QStringLiteral("wipe")), bundle_ + QStringLiteral("/wipe.jpg"));
    // A listed name without a composition file stays listed and answers nothing else.
    EXPECT_EQ(effects.quartzPathByName(QStringLiteral("Listed Only")), QString());
    // A file the catalogue does not list is never reached by its name, nor anything outside.
    for (const char* name : {"Unlisted", "../skin/wipe", "/etc/passwd", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(effects.quartzPathByName(QString::fromLatin1(name)), QString());
        EXPECT_EQ(effects.quartzThumbnailPathByName(QString::fromLatin1(name)), QString());
    }
    // wipe has its own green icon. cube has none and takes the blue Motion.png, as does the
    // unlisted name, so a missing icon does not give a null image while the bundle is there.
    EXPECT_EQ(effects.iconByType(QStringLiteral("wipe")).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(effects.iconByType(QStringLiteral("cube")).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(effects.iconByType(QStringLiteral("Unlisted")).pixelColor(0, 0), QColor(Qt::blue));
    QuartzManager titles(QuartzManager::kSubtitleType, 2);
    EXPECT_EQ(titles.iconByType(QStringLiteral("Classic")).pixelColor(0, 0), QColor(Qt::yellow));
    // The whole list is compared, so the images beside the Preview folder, such as wipe.png, must
    // not appear in it.
    EXPECT_EQ(effects.previewImages(), QStringList {bundle_ + QStringLiteral("/Preview/one.png")});
}

TEST_F(QuartzManagerTest, WithoutABundleTheCatalogueIsEmptyAndPicksAreHarmless)
{
    // The folder does not exist, so no bundle can be found. The shared catalogues are dropped
    // after the switch, so the one asked for next is made under the new setting.
    ResourceBundle::setSearchFolders({fixture_.root() + QStringLiteral("/nowhere")});
    QuartzManager::releaseAll();
    const auto effects = QuartzManager::effectQuartzResourceManager();
    EXPECT_TRUE(effects->category().isEmpty());
    EXPECT_EQ(effects->randomTransition(), QString());
    EXPECT_EQ(effects->randomThemes(), QString());
    EXPECT_EQ(effects->randomThemesAndTransition(), QString());
    EXPECT_EQ(effects->imageCountByName(QStringLiteral("wipe")), 0);
    // "Movie" keeps its count of 1 without any list, while wipe falls to 0 with the list gone.
    EXPECT_EQ(effects->imageCountByName(QStringLiteral("Movie")), 1);
    EXPECT_TRUE(effects->iconByType(QStringLiteral("wipe")).isNull());
    EXPECT_TRUE(effects->previewImages().isEmpty());
}

TEST_F(QuartzManagerTest, SharedCataloguesAreMadeOnceWhateverThreadAsksFirst)
{
    // Sized before the threads start, so each thread writes its own element and the vector does
    // not move under them; the joins below come before the first read.
    std::vector<std::shared_ptr<QuartzManager>> seen(8);
    std::vector<std::thread> threads;
    // The threads ask with versions 2 to 9, yet must get one object: a differing version in a
    // later call does not make another catalogue.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = QuartzManager::effectQuartzManager(static_cast<int>(i) + 2); });
    for (auto& t : threads)
        t.join();
    for (const auto& catalogue : seen)
        EXPECT_EQ(catalogue, seen.front());
    EXPECT_NE(QuartzManager::subtitleQuartzResourceManager(), seen.front());
    QuartzManager::releaseAll();
    // seen still holds the released catalogue, so the new one cannot be given the same address and
    // the comparison means what it says.
    EXPECT_NE(QuartzManager::effectQuartzResourceManager(), seen.front());
}

// The threadsafe style runs the test program anew for the dying statement instead of going on in a
// forked copy, which matters once threads are in play. The text is matched against the error
// output, so rewording the constructor's assertion breaks this test.
TEST(QuartzManagerDeathTest, UnknownResourceTypeIsAProgrammingError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(QuartzManager(4, 2), "type == kEffectType");
}

TEST(QuartzInputKeysTest, KeysHaveTheirFixedValues)
{
    EXPECT_EQ(QString(InputParamPercent), QStringLiteral("Percent"));
    EXPECT_EQ(inputImageKey(0), QStringLiteral("Image0"));
    EXPECT_EQ(QString(InputParamImageFormat), QStringLiteral("Image%d"));
    EXPECT_EQ(QString(InputParamInterpolation), QStringLiteral("Interpolation"));
    // Titles and motions share one percent key, so changing one of the two constants means
    // changing the other.
    EXPECT_EQ(QString(InputParamTitlePercent), QString(InputParamMotionPercent));
}

} // namespace

namespace {

// The skin bundle shipped with the program is well formed and found without any setting.
TEST(ShippedSkinTest, CataloguesReadTheirListsInOrder)
{
    // This test has no fixture, so it names the resource folder itself and clears the setting at
    // its end.
    ResourceBundle::setSearchFolders({QStringLiteral(MONTAVIO_TEST_SOURCE_RESOURCES)});
    QuartzManager effects(QuartzManager::kEffectType, 2);
    // The shipped list has no Standard or Template, the two categories that version 1 draws from.
    EXPECT_EQ(effects.category(), (QStringList {"Transition", "Themes", "Motion", "Others"}));
    QuartzManager titles(QuartzManager::kSubtitleType, 2);
    EXPECT_EQ(titles.category().size(), 2);
    ResourceBundle::setSearchFolders({});
}

} // namespace

namespace {

TEST_F(QuartzManagerTest, CompositionsAreLoadedOnceAndBrokenFilesAnswerNothing)
{
    const QByteArray valid = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>Inputs</key><array><dict><key>Name</key><string>Percent</string><key>Type</key><string>number</string></dict></array>
 <key>Layers</key><array><dict><key>Type</key><string>shader</string>
   <key>Fragment</key><string>void main() { fragColor = vec4(progress, 0.0, 0.0, 1.0); }</string></dict></array>
</dict></plist>)";
    // Replaces the file from SetUp. This must come before the catalogue is made, since
    // compositions are loaded at its creation.
    BundleFixture::writeFile(bundle_ + QStringLiteral("/wipe.qtz"), valid);
    QuartzManager effects(QuartzManager::kEffectType, 2);
    const auto wipe = effects.compositionByName(QStringLiteral("wipe"));
    ASSERT_TRUE(wipe) << "the test composition follows the file format";
    EXPECT_EQ(effects.compositionByName(QStringLiteral("wipe")), wipe) << "loaded once, at creation";
    EXPECT_TRUE(wipe->inputKeys().contains(QStringLiteral("Percent")));
    // Three ways to get nothing: cube has a file that is no composition, "Listed Only" has no
    // file, and "Unlisted" has a file but no entry.
    EXPECT_FALSE(effects.compositionByName(QStringLiteral("cube"))) << "an unreadable file answers nothing";
    EXPECT_FALSE(effects.compositionByName(QStringLiteral("Listed Only")));
    EXPECT_FALSE(effects.compositionByName(QStringLiteral("Unlisted")));
}

} // namespace
