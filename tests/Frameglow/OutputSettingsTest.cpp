/*
 * The tests drive the export settings view and the rules behind it. The view reads the stored
 * format, resolution and quality as it is built, sets the save panel's allowed file types from
 * them, and stores a choice again when its change handler runs. The rules, tested without a view,
 * turn quality columns and resolution titles into values and read the list of export types from a
 * property list.
 */
#include "ExportFixture.h"

#include <OutputSettingViewController.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QAbstractButton>

namespace {

// Stands in for the save dialog by keeping the file types it is given, which the view reads back
// when it adds another.
class FakePanel final : public OutputSavePanel {
public:
    QStringList allowedFileTypes() const override { return types; }
    void setAllowedFileTypes(const QStringList& allowed) override { types = allowed; }
    QStringList types;
};

// QuickTime comes second on purpose of the checks: a view that merely took the first entry would
// show MPEG-4 and fail the defaults test.
std::vector<ExportType> fixtureTypes()
{
    return {
        {QStringLiteral("MPEG-4 Movie"), {}, QStringLiteral("mp4"), QStringLiteral("mp4"),
         {QStringLiteral("1920x1080"), QStringLiteral("1280x720")}},
        {QStringLiteral("QuickTime Movie"), {}, QStringLiteral("mov"), QStringLiteral("mov"),
         {QStringLiteral("1280x720"), QStringLiteral("640x360")}},
    };
}

class OutputSettingsTest : public ExportSettingsTest {};

} // namespace

TEST_F(OutputSettingsTest, DefaultsAreQuickTimeAtNormalQuality)
{
    FakePanel panel;
    OutputSettingViewController view(&panel, nullptr, fixtureTypes());
    EXPECT_EQ(view.exportTypePopUpButton()->currentText(), QStringLiteral("QuickTime Movie"));
    EXPECT_EQ(view.selectFormat(), QStringLiteral("mov"));
    EXPECT_EQ(view.selectResolution(), QSizeF(1280, 720));
    EXPECT_EQ(view.selectQuality(), 512);
    EXPECT_EQ(panel.types, QStringList {QStringLiteral("mov")});
}

TEST_F(OutputSettingsTest, StoredChoicesComeBackAndAStaleResolutionFallsBackToTheFirst)
{
    // Stored before the view exists, since it is the constructor that picks them up.
    OutputSettings::storeQualityColumn(3);
    OutputSettings::storeExportType(QStringLiteral("MPEG-4 Movie"));
    OutputSettings::storeResolution(QStringLiteral("MPEG-4 Movie"), QStringLiteral("4096x2160"));
    OutputSettings::storeResolution(QStringLiteral("QuickTime Movie"), QStringLiteral("640x360"));
    FakePanel panel;
    OutputSettingViewController view(&panel, nullptr, fixtureTypes());

    EXPECT_EQ(view.selectQuality(), 1023);
    EXPECT_TRUE(view.qualityMatrix()->button(3)->isChecked());
    EXPECT_EQ(view.selectResolution(), QSizeF(1920, 1080));

    // Choosing QuickTime after MPEG-4: its remembered resolution, "mov" first and "mp4" kept.
    view.exportTypePopUpButton()->setCurrentIndex(1);
    // The handler is called by hand after the index is set, and it must look up the resolution
    // under the newly chosen type, as each type has its own.
    view.exportTypeChange();
    EXPECT_EQ(view.selectResolution(), QSizeF(640, 360));
    EXPECT_EQ(panel.types, (QStringList {QStringLiteral("mov"), QStringLiteral("mp4")}));
    EXPECT_EQ(OutputSettings::storedExportType(), QStringLiteral("QuickTime Movie"));
}

TEST_F(OutputSettingsTest, ChoicesAreRememberedWhenMade)
{
    // Built without a panel: choices must still be stored when there are no file types to pass on.
    OutputSettingViewController view(nullptr, nullptr, fixtureTypes());
    view.resolutionPopUpButton()->setCurrentIndex(1);
    view.resolutionChange();
    view.qualityMatrix()->button(0)->setChecked(true);
    view.qualityChange();
    EXPECT_EQ(OutputSettings::storedResolution(QStringLiteral("QuickTime Movie")), QStringLiteral("640x360"));
    EXPECT_EQ(OutputSettings::storedQualityColumn(), 0);
    EXPECT_EQ(view.selectQuality(), 256);
}

TEST(OutputSettingsRulesTest, QualityStepsAndResolutionTitles)
{
    // Columns 0 to 3 step by 256, except that the last gives 1023 and not 1024; a column outside
    // that range gives the caller's fallback, here 77.
    const std::pair<int64_t, int32_t> steps[] = {{0, 256}, {1, 512}, {2, 768}, {3, 1023}, {4, 77}, {-1, 77}};
    for (const auto& [column, quality] : steps)
        EXPECT_EQ(OutputSettings::qualityForColumn(column, 77), quality) << column;
    EXPECT_EQ(OutputSettings::sizeFromResolution(QStringLiteral("1920x1080")), QSizeF(1920, 1080));
    // A title with a second "x" keeps its width, but its height comes out as 0.
    EXPECT_EQ(OutputSettings::sizeFromResolution(QStringLiteral("720x576x2")), QSizeF(720, 0));
}

TEST(OutputSettingsRulesTest, ExportConfigKeepsFileOrderAndSkipsIncompleteTypes)
{
    // Zeta stands before Alpha to show that the order is the file's and not sorted. Alpha has no
    // format and no resolutions and is skipped, "bad" is dropped as it is no size, and a missing
    // icon is allowed.
    const QByteArray plist = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
        <key>Zeta</key><dict><key>extention</key><string>mov</string><key>format</key><string>mov</string>
            <key>resolution</key><array><string>640x360</string><string>bad</string></array></dict>
        <key>Alpha</key><dict><key>extention</key><string>mp4</string></dict>
        <key>Beta</key><dict><key>icon</key><string>b.png</string><key>extention</key><string>mp4</string>
            <key>format</key><string>mp4</string><key>resolution</key><array><string>1280x720</string></array></dict>
        </dict></plist>)";
    const auto types = OutputSettings::parseExportConfig(plist);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].title, QStringLiteral("Zeta"));
    EXPECT_EQ(types[0].resolutions, QStringList {QStringLiteral("640x360")});
    EXPECT_EQ(types[1].icon, QStringLiteral("b.png"));

    const auto program = OutputSettings::exportConfig();
    // An empty or unknown title still selects an entry, so the result can be dereferenced below.
    EXPECT_TRUE(OutputSettings::typeToSelect(program, QString()).has_value());
    EXPECT_EQ(program[*OutputSettings::typeToSelect(program, QStringLiteral("Gone"))].title, QStringLiteral("QuickTime Movie"));
}
