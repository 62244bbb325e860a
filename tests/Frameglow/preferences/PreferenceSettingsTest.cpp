/*
 * Checks how preferences travel between the settings stores and the value struct that
 * PreferenceSettings::read() fills and write() puts back. A table of cases drives one round trip
 * per setting: store, read, write unchanged, change, write, look in the store. Further tests cover
 * values that were not set or that match no row or tab, and the pure rules that turn options into
 * rows and fonts into label text. The fixture swaps the process-wide UserDefaults backend for an
 * in-memory one, so stored settings do not leak from one fixture test to the next.
 */
#include <CodaraConfig.h>
#include <JYConfig.h>
#include <PreferenceSettings.h>
#include <UserDefaults.h>
#include <functional>
#include <gtest/gtest.h>

namespace {

class PreferenceSettingsTest : public ::testing::Test {
protected:
    // The backend is global, so a new empty one is installed before each test; the table-driven
    // test also calls this itself between its cases.
    void SetUp() override { mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>()); }
};

// Every setting the window edits: a value stored is read into the window's values, and a value
// changed there is what the store holds after the write.
TEST_F(PreferenceSettingsTest, EachSettingIsReadFromItsStoreAndWrittenBackToIt)
{
    using V = PreferenceValues;
    const mv::Rgba teal { 0.0, 0.5, 0.5, 1.0 };
    // The half opacity shows that alpha survives the write along with the three colour channels.
    const mv::Rgba halfRed { 1.0, 0.0, 0.0, 0.5 };
    // One row per setting. store puts a first value straight into the settings, reads looks for it
    // in the struct, change sets a second value there, and stored looks for that one in the
    // settings again. The two values differ (6.5 then 2.25 for the photo duration), so a write
    // that did nothing would be noticed. The font size row is the exception: its change is empty,
    // and 36.6 has to come through both writes untouched.
    const struct {
        const char* setting;
        std::function<void()> store;
        std::function<bool(const V&)> reads;
        std::function<void(V&)> change;
        std::function<bool()> stored;
    } cases[] = {
        { "photo duration", [] { JYConfig::setImageDefaultDuration(6.5); },
            [](const V& v) { return v.imageDuration == 6.5; }, [](V& v) { v.imageDuration = 2.25; },
            [] { return JYConfig::imageDefaultDuration() == 2.25; } },
        { "transition duration", [] { JYConfig::setTransitionDefaultDuration(1.5); },
            [](const V& v) { return v.transDuration == 1.5; }, [](V& v) { v.transDuration = 3; },
            [] { return JYConfig::transitionDefaultDuration() == 3; } },
        { "title duration", [] { JYConfig::setTitleDefaultDuration(10); },
            [](const V& v) { return v.titleDuration == 10; }, [](V& v) { v.titleDuration = 7.5; },
            [] { return JYConfig::titleDefaultDuration() == 7.5; } },
        { "fade switch", [] { CodaraConfig::setFadeInOut(true); }, [](const V& v) { return v.fadeInOut; },
            [](V& v) { v.fadeInOut = false; }, [] { return !CodaraConfig::fadeInOut(); } },
        { "fade-in", [] { CodaraConfig::setFadeInDuration(1.25); }, [](const V& v) { return v.fadeInDuration == 1.25; },
            [](V& v) { v.fadeInDuration = 4; }, [] { return CodaraConfig::fadeInDuration() == 4; } },
        { "fade-out", [] { CodaraConfig::setFadeOutDuration(2); }, [](const V& v) { return v.fadeOutDuration == 2; },
            [](V& v) { v.fadeOutDuration = 0.5; }, [] { return CodaraConfig::fadeOutDuration() == 0.5; } },
        { "effect option: row 4 is option 5", [] { JYConfig::setEffectOption(5); },
            [](const V& v) { return v.effectRow == 4; }, [](V& v) { v.effectRow = 7; },
            [] { return JYConfig::effectOption() == 8; } },
        { "effect option: the first row is 1", [] { JYConfig::setEffectOption(8); },
            [](const V& v) { return v.effectRow == 7; }, [](V& v) { v.effectRow = 0; },
            [] { return JYConfig::effectOption() == 1; } },
        { "automatic crop on is row 1", [] { JYConfig::setAutoCrop(true); },
            [](const V& v) { return v.imageOptionRow == 1; }, [](V& v) { v.imageOptionRow = 0; },
            [] { return !JYConfig::autoCrop(); } },
        { "automatic crop off is row 0", [] { JYConfig::setAutoCrop(false); },
            [](const V& v) { return v.imageOptionRow == 0; }, [](V& v) { v.imageOptionRow = 1; },
            [] { return JYConfig::autoCrop(); } },
        { "title font name", [] { JYConfig::setDefaultFontName(QStringLiteral("No Such Font Family")); },
            [](const V& v) { return v.effectFontName == QStringLiteral("No Such Font Family"); },
            [](V& v) { v.effectFontName = QStringLiteral("DejaVu Serif"); },
            [] { return JYConfig::defaultFontName() == QStringLiteral("DejaVu Serif"); } },
        // The point size itself goes back, not the whole number the window shows.
        { "title font size", [] { JYConfig::setDefaultFontSize(36.6f); },
            [](const V& v) { return static_cast<float>(v.effectFontSize) == 36.6f; }, [](V&) {},
            [] { return JYConfig::defaultFontSize() == 36.6f; } },
        { "title colour", [&] { JYConfig::setDefaultFontColor(teal); },
            [&](const V& v) { return v.titleColor == teal; }, [&](V& v) { v.titleColor = halfRed; },
            [&] { return JYConfig::defaultFontColor() == halfRed; } },
        { "custom font", [] { JYConfig::setUseCustomFont(true); }, [](const V& v) { return v.useCustomFont; },
            [](V& v) { v.useCustomFont = false; }, [] { return !JYConfig::useCustomFont(); } },
        { "subtitle file preferred", [] { JYConfig::setPreferSrtSubtitleFile(true); },
            [](const V& v) { return v.preferSrt; }, [](V& v) { v.preferSrt = false; },
            [] { return !JYConfig::preferSrtSubtitleFile(); } },
        { "subtitle file looked for", [] { JYConfig::setAutoCheckSrtSubtitleFile(false); },
            [](const V& v) { return !v.autoCheckSrt; }, [](V& v) { v.autoCheckSrt = true; },
            [] { return JYConfig::autoCheckSrtSubtitleFile(); } },
        { "movie font", [] { CodaraConfig::setSubtitleFontName(QStringLiteral("Courier")); },
            [](const V& v) { return v.movieFontName == QStringLiteral("Courier"); },
            [](V& v) {
                v.movieFontName = QStringLiteral("Serif");
                // Name and size change together, so this one case covers two fields; 22.5 is exact
                // in binary, which lets the float comparison below use plain equality.
                v.movieFontSize = 22.5;
            },
            [] {
                return CodaraConfig::subtitleFontName() == QStringLiteral("Serif")
                    && CodaraConfig::subtitleFontSize() == 22.5f;
            } },
        { "movie colour", [] { CodaraConfig::setSubtitleFontColor(Qt::yellow); },
            [](const V& v) { return v.movieColor == QColor(Qt::yellow); }, [](V& v) { v.movieColor = Qt::cyan; },
            [] { return CodaraConfig::subtitleFontColor() == QColor(Qt::cyan); } },
        { "selected tab",
            [] { mv::UserDefaults::standard().setString(QStringLiteral("selectMedia"), QStringLiteral("audio")); },
            [](const V& v) { return v.selectedTab == QStringLiteral("audio"); },
            [](V& v) { v.selectedTab = QStringLiteral("effect"); },
            [] {
                return mv::UserDefaults::standard().stringForKey(QStringLiteral("selectMedia"))
                    == QStringLiteral("effect");
            } },
    };
    for (const auto& entry : cases) {
        // Empties the store again, so a case cannot pass on a value left behind by the one before
        // it.
        SetUp();
        entry.store();
        PreferenceValues values = PreferenceSettings::read();
        EXPECT_TRUE(entry.reads(values)) << entry.setting;
        // Written back unchanged, the store keeps what it held.
        PreferenceSettings::write(values);
        // A second read is compared with the first as a whole, so a write that altered some other
        // compared field would show here, not just one that spoilt the setting under test.
        EXPECT_EQ(PreferenceSettings::read(), values) << entry.setting;
        entry.change(values);
        PreferenceSettings::write(values);
        // Asks the settings directly instead of reading the struct again; a mistake made alike in
        // read() and write() would cancel out in a round trip.
        EXPECT_TRUE(entry.stored()) << entry.setting;
    }
}

// What the stores hold when nothing was ever written is not turned into a value by a window
// that was opened and closed.
TEST_F(PreferenceSettingsTest, UnsetValuesStayUnsetAndOddOnesReadAsTheDefault)
{
    PreferenceValues values = PreferenceSettings::read();
    // -1 means that no row is selected, which is distinct from row 0, the row of option 1.
    EXPECT_EQ(values.effectRow, -1);
    EXPECT_EQ(values.imageDuration, 0);
    EXPECT_EQ(values.selectedTab, QStringLiteral("image"));
    PreferenceSettings::write(values);
    // Row -1 gives no option to store, so the write has to leave the option as not set.
    EXPECT_EQ(JYConfig::effectOption(), JYConfig::kEffectOptionNotSet);
    EXPECT_EQ(JYConfig::imageDefaultDuration(), 0);
    // The getter's 0 cannot tell an absent key from a stored zero, so the key itself is looked up.
    EXPECT_FALSE(mv::UserDefaults::standard().contains(QStringLiteral("Data_imageDefaultDuration")));

    // An option beyond the eight rows selects none, and is kept.
    JYConfig::setEffectOption(12);
    values = PreferenceSettings::read();
    EXPECT_EQ(values.effectRow, -1);
    // Option 12 was read as row -1, and writing -1 must not replace it: the struct no longer
    // carries the 12, so it survives only if the write skips the option.
    PreferenceSettings::write(values);
    EXPECT_EQ(JYConfig::effectOption(), 12U);

    // Text that names no tab and a value that is not text at all both have to fall back to the
    // photo tab.
    for (const QVariant& stored : { QVariant(QStringLiteral("../image")), QVariant(QStringLiteral("")), QVariant(3) }) {
        mv::UserDefaults::standard().setObject(QStringLiteral("selectMedia"), stored);
        EXPECT_EQ(PreferenceSettings::read().selectedTab, QStringLiteral("image")) << stored.toString().toStdString();
    }
}

// These rules are static functions called with plain arguments, so the test needs neither the
// fixture nor a store.
TEST(PreferenceRulesTest, RowsAndFontTexts)
{
    // Options count from 1 and rows from 0: option 5 becomes row 4 and comes back as 5, and option
    // 8 is the last, at row 7.
    for (uint64_t option = 1; option <= 8; ++option)
        EXPECT_EQ(PreferenceSettings::effectOptionForRow(PreferenceSettings::effectRowForOption(option)), option);
    // 0 and 9 are the neighbours just outside the valid range 1 to 8; the not-set marker has to
    // land on no row as well.
    for (uint64_t option : { uint64_t { 0 }, uint64_t { 9 }, JYConfig::kEffectOptionNotSet })
        EXPECT_EQ(PreferenceSettings::effectRowForOption(option), -1) << option;
    // In the other direction -1 and 8 lie just outside rows 0 to 7. An empty optional, not some
    // option number, tells the caller that there is nothing to store.
    EXPECT_EQ(PreferenceSettings::effectOptionForRow(-1), std::nullopt);
    EXPECT_EQ(PreferenceSettings::effectOptionForRow(8), std::nullopt);
    EXPECT_FALSE(PreferenceSettings::autoCropForRow(0));
    EXPECT_TRUE(PreferenceSettings::autoCropForRow(1));

    EXPECT_EQ(PreferenceSettings::loadedFontNameText(QStringLiteral("Helvetica")), QStringLiteral("Family: Helvetica"));
    // The fraction is cut, not rounded: 36.6 gives 36 where rounding would give 37. The loaded
    // texts also carry other labels than the chosen ones below.
    EXPECT_EQ(PreferenceSettings::loadedFontSizeText(36.6), QStringLiteral("Size: 36"));
    EXPECT_EQ(PreferenceSettings::chosenFontNameText(QStringLiteral("Serif")), QStringLiteral("Font Name: Serif"));
    EXPECT_EQ(PreferenceSettings::chosenFontSizeText(12.9), QStringLiteral("Font Size: 12"));
    // Converting NaN to an integer is undefined in C++, so the text function has to catch it
    // before the cut and show 0.
    EXPECT_EQ(PreferenceSettings::chosenFontSizeText(std::nan("")), QStringLiteral("Font Size: 0"));
}

} // namespace
