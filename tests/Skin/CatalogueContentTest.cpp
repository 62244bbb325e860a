// What the skin bundle holds: the catalogue's categories and counts, the names with a fixed
// meaning, the inputs each composition declares for the program's composers, title defaults that
// survive the title model, and the pictures the build renders.
#include "SkinFixture.h"

#include <ColorText.h>
#include <Composition.h>
#include <QuartzManager.h>
#include <ResourceBundle.h>

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Kind = SkinEntry::Kind;

// A load failure is recorded here with EXPECT, because gtest's ASSERT macros only work in
// functions returning void. The null pointer then tells the caller, so callers must ASSERT on the
// result before they dereference it.
std::shared_ptr<const mv::Composition> load(const QString& name)
{
    auto loaded = mv::Composition::load(SkinFixture::catalogue().compositionPath(name));
    EXPECT_TRUE(loaded) << name.toStdString() << ": " << loaded.error().toStdString();
    return loaded ? loaded.value() : nullptr;
}

// The names stay in the order the composition declares them, so a comparison with an expected list
// checks order as well as content.
QStringList imageInputs(const mv::Composition& composition)
{
    QStringList names;
    for (const mv::CompositionInput& input : composition.inputs())
        if (input.type == mv::InputType::Image)
            names << input.name;
    return names;
}

TEST(CatalogueContentTest, CategoriesComeInTheirOrderWithEnoughOfEachKind)
{
    const SkinCatalogue& catalogue = SkinFixture::catalogue();
    EXPECT_EQ(catalogue.categories(Kind::Effect), (QStringList {"Transition", "Themes", "Motion", "Others"}));
    // Only the first two title categories are pinned. mid(0, 2) lets further ones follow without
    // breaking the test, while the effect list above must match entirely.
    EXPECT_EQ(catalogue.categories(Kind::Title).mid(0, 2), (QStringList {"Titles", "Credits"}));

    // The sizes are lower bounds, so adding compositions keeps the test passing and only a
    // shrinking catalogue fails it.
    EXPECT_GE(SkinFixture::entries(QStringLiteral("Transition")).size(), 30u);
    EXPECT_GE(SkinFixture::entries(QStringLiteral("Themes")).size(), 10u);
    EXPECT_GE(SkinFixture::entries(QStringLiteral("Motion")).size(), 10u);
    size_t titles = 0;
    bool oneLine = false, twoLines = false;
    for (const SkinEntry& entry : catalogue.entries()) {
        if (entry.kind != Kind::Title)
            continue;
        ++titles;
        // The flags gather over the whole loop: one title with a count of 1 and another with a
        // count of 2 are enough to satisfy the check after it.
        oneLine |= entry.count == 1;
        twoLines |= entry.count == 2;
    }
    EXPECT_GE(titles, 12u);
    EXPECT_TRUE(oneLine && twoLines);

    // For an effect, count is the number of photos it takes: a transition joins exactly two, a
    // theme shows three to six and a motion works on a single one. The rendering inputs are built
    // from this number, so a wrong count would leave a photo unset.
    for (const SkinEntry* entry : SkinFixture::entries(QStringLiteral("Transition")))
        EXPECT_EQ(entry->count, 2) << entry->name.toStdString();
    for (const SkinEntry* entry : SkinFixture::entries(QStringLiteral("Themes"))) {
        EXPECT_GE(entry->count, 3) << entry->name.toStdString();
        EXPECT_LE(entry->count, 6) << entry->name.toStdString();
    }
    for (const SkinEntry* entry : SkinFixture::entries(QStringLiteral("Motion")))
        EXPECT_EQ(entry->count, 1) << entry->name.toStdString();
}

TEST(CatalogueContentTest, NamesWithAFixedMeaningAreListed)
{
    const SkinCatalogue& catalogue = SkinFixture::catalogue();
    for (const char* name : {"None", "Ken Burns", "Movie", "Banner", "Appear2", "ZoomIn", "ZoomOut"})
        EXPECT_TRUE(catalogue.find(QString::fromLatin1(name))) << name;
    for (const char* motion : {"Appear2", "ZoomIn", "ZoomOut"})
        EXPECT_EQ(catalogue.find(QString::fromLatin1(motion))->category, QStringLiteral("Motion")) << motion;
    EXPECT_EQ(catalogue.find(QStringLiteral("None"))->count, 1);
    EXPECT_EQ(catalogue.find(QStringLiteral("Ken Burns"))->count, 1);
}

// The composers set photos as Image0 .. Image<n-1> and keep a cache that they fill in that order
// without gaps; every effect takes Percent.
TEST(CatalogueContentTest, EffectsDeclareTheirPhotosWithoutGaps)
{
    for (const SkinEntry& entry : SkinFixture::catalogue().entries()) {
        // Movie and Banner are effects by kind but do not follow the photo numbering. Their inputs
        // are checked by name in the next test.
        if (entry.kind != Kind::Effect || entry.name == QLatin1String("Movie") || entry.name == QLatin1String("Banner"))
            continue;
        const auto composition = load(entry.name);
        ASSERT_TRUE(composition);
        QStringList expected;
        // An entry with a count of 3 expects Image0, Image1, Image2. The comparison is between
        // whole lists, so a missing number, an extra image input or a different order fails.
        for (int i = 0; i < entry.count; ++i)
            expected << QStringLiteral("Image%1").arg(i);
        EXPECT_EQ(imageInputs(*composition), expected) << entry.name.toStdString();
        EXPECT_TRUE(composition->input(QStringLiteral("Percent"))) << entry.name.toStdString();
        EXPECT_TRUE(composition->clearsFrame()) << entry.name.toStdString();
    }
}

TEST(CatalogueContentTest, FixedCompositionsDeclareTheInputsTheirCallersSet)
{
    const auto keyInputs = [](const mv::Composition& c) { return c.inputKeys(); };
    const auto kenBurns = load(QStringLiteral("Ken Burns"));
    ASSERT_TRUE(kenBurns);
    for (const char* key : {"Begin_X", "Begin_Y", "Begin_W", "Begin_H", "End_X", "End_Y", "End_W", "End_H", "Interpolation"})
        EXPECT_TRUE(keyInputs(*kenBurns).contains(QString::fromLatin1(key))) << key;

    const auto movie = load(QStringLiteral("Movie"));
    ASSERT_TRUE(movie);
    for (const char* key : {"Movie_Location", "Playing", "SubtitleIndex", "PluginSubtitle", "Rotation"})
        EXPECT_TRUE(keyInputs(*movie).contains(QString::fromLatin1(key))) << key;
    // This must be an ASSERT: the lines after it index layers()[0], which needs a layer to exist.
    ASSERT_EQ(movie->layers().size(), 1u);
    EXPECT_EQ(movie->layers()[0].kind, mv::LayerKind::Patch);
    EXPECT_EQ(movie->layers()[0].patchName, QStringLiteral("VideoRender"));
    // The patch reads its file through the Path port, so that port has to be bound to the same key
    // that callers set. With another binding, Movie_Location would be declared but never reach the
    // patch.
    EXPECT_EQ(movie->layers()[0].portBindings.value(QStringLiteral("Path")), QStringLiteral("Movie_Location"));

    const auto banner = load(QStringLiteral("Banner"));
    ASSERT_TRUE(banner);
    for (const char* key : {"Text", "Font_Name", "Font_Size", "Image", "ImageRadio", "Font_Color", "Position"})
        EXPECT_TRUE(keyInputs(*banner).contains(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(banner->clearsFrame()) << "the watermark is drawn over the picture";
}

// A title template's default size goes through the model as a whole number of hundredths (read
// as a float, multiplied by 100 and truncated) before it comes back as "FontSize".
TEST(CatalogueContentTest, TitleDefaultsSurviveTheTitleModel)
{
    const QStringList families = QFontDatabase::families();
    for (const SkinEntry& entry : SkinFixture::catalogue().entries()) {
        if (entry.kind != Kind::Title)
            continue;
        SCOPED_TRACE(entry.name.toStdString());
        // This repeats the model's arithmetic. A size of 0.25 becomes 25 and returns as 0.25, but
        // 0.125 becomes 12.5, is cut to 12 and returns as 0.12, which fails. The detour through
        // float matters too: 0.29 as a float lies just below 0.29, so it is cut to 28 and returns
        // as 0.28.
        const double hundredths = std::trunc(double(float(entry.fontSize)) * 100.0);
        EXPECT_NEAR(hundredths / 100.0, entry.fontSize, 1e-6);
        // Zero would pass the round trip above, since 0 comes back as 0, so it needs a check of
        // its own.
        EXPECT_GT(entry.fontSize, 0.0);
        EXPECT_TRUE(mv::parseUnitColorText(entry.fontColorText));
        // Qt quietly substitutes another font for an unknown family, so a misspelt or unregistered
        // name would change the title's look without any error.
        EXPECT_TRUE(families.contains(entry.fontName)) << entry.fontName.toStdString();
        EXPECT_GE(entry.xPosition, 0.0);
        EXPECT_LE(entry.xPosition, 1.0);
        EXPECT_GE(entry.yPosition, 0.0);
        EXPECT_LE(entry.yPosition, 1.0);

        const auto composition = load(entry.name);
        ASSERT_TRUE(composition);
        EXPECT_FALSE(composition->clearsFrame()) << "titles are drawn over the picture";
        for (const char* key : {"Title_1", "FontName", "FontSize", "FontColor", "XPosition", "YPosition", "Percent"})
            EXPECT_TRUE(composition->input(QString::fromLatin1(key))) << key;
        // The check works in both directions: a two-line title must declare Title_2, and a
        // one-line title must not, or its count would misreport the lines it offers.
        EXPECT_EQ(bool(composition->input(QStringLiteral("Title_2"))), entry.count == 2);
    }
}

TEST(CatalogueContentTest, EveryNameHasItsThumbnailAndIcon)
{
    const QString folder = SkinFixture::bundleFolder();
    for (const SkinEntry& entry : SkinFixture::catalogue().entries()) {
        SCOPED_TRACE(entry.name.toStdString());
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + entry.name + QStringLiteral(".qtz")));
        // QImageReader takes the size from the file without decoding the whole picture, and
        // reports an invalid size for a missing or unreadable one. The comparison therefore covers
        // existence as well as the 240x135 format.
        EXPECT_EQ(QImageReader(folder + QLatin1Char('/') + entry.name + QStringLiteral(".jpg")).size(), QSize(240, 135));
        EXPECT_FALSE(QImage(folder + QLatin1Char('/') + entry.name + QStringLiteral(".png")).isNull());
    }
    EXPECT_FALSE(QImage(folder + QStringLiteral("/Motion.png")).isNull());
    EXPECT_FALSE(QImage(folder + QStringLiteral("/Subtitle.png")).isNull());
    EXPECT_GE(QDir(folder + QStringLiteral("/Preview")).entryList({QStringLiteral("*.png")}).size(), 3);
}

// The catalogue of the program finds the same bundle in the build tree and loads every composition.
TEST(CatalogueContentTest, TheProgramsCatalogueLoadsEveryComposition)
{
    // The search folder is the one that contains the bundle, not the bundle itself: absolutePath()
    // drops the last part of the path. The setting is static and so shared by the whole process,
    // which is why it is set before the managers are used and cleared at the end.
    ResourceBundle::setSearchFolders({QFileInfo(SkinFixture::bundleFolder()).absolutePath()});
    QuartzManager effects(QuartzManager::kEffectType, 2);
    QuartzManager titles(QuartzManager::kSubtitleType, 2);
    for (const SkinEntry& entry : SkinFixture::catalogue().entries()) {
        // Each entry is looked up in the manager of its own kind. The loop uses only EXPECT,
        // because a failing ASSERT would leave the test before the search folders are cleared.
        const QuartzManager& manager = entry.kind == Kind::Effect ? effects : titles;
        SCOPED_TRACE(entry.name.toStdString());
        EXPECT_TRUE(manager.compositionByName(entry.name));
        EXPECT_FALSE(manager.quartzThumbnailPathByName(entry.name).isEmpty());
        EXPECT_FALSE(manager.iconByType(entry.name).isNull());
    }
    EXPECT_TRUE(effects.isMotionEffect(QStringLiteral("ZoomIn")));
    EXPECT_FALSE(effects.previewImages().isEmpty());
    ResourceBundle::setSearchFolders({});
}

} // namespace
