/*
 * Checks that settings fall back to defaults when absent and survive a write to disk. The
 * accessors are static and share one standard store, so each test begins by replacing its backend
 * with a new in-memory one.
 */
#include <CodaraConfig.h>
#include <UserDefaults.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CodaraConfigTest : public testing::Test {
protected:
    void SetUp() override { mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>()); }
};

TEST_F(CodaraConfigTest, MissingSettingsReadAsTheirFallbacks)
{
    EXPECT_FALSE(CodaraConfig::fadeInOut());
    EXPECT_EQ(CodaraConfig::fadeInDuration(), 3.0);
    EXPECT_EQ(CodaraConfig::fadeOutDuration(), 3.0);
    EXPECT_EQ(CodaraConfig::subtitleFontName(), QStringLiteral("Helvetica"));
    EXPECT_EQ(CodaraConfig::subtitleFontSize(), 35.0f);
    EXPECT_EQ(CodaraConfig::subtitleFontColor(), QColor(Qt::white));
    EXPECT_EQ(CodaraConfig::audioWaveSamples(), 10);
}

TEST_F(CodaraConfigTest, SetValuesReadBackUnchangedAcrossAReopenedStore)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Montavio.conf"));
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::SettingsDefaultsBackend>(ini));
    // The values differ from the fallbacks, so a lost write shows. The zeros also prove that a
    // stored 0 is not taken for a missing setting.
    CodaraConfig::setFadeInOut(true);
    CodaraConfig::setFadeInDuration(1.25);
    CodaraConfig::setFadeOutDuration(0.0);
    CodaraConfig::setSubtitleFontName(QStringLiteral("DejaVu Sans"));
    CodaraConfig::setSubtitleFontSize(41.5f);
    CodaraConfig::setSubtitleFontColor(QColor(255, 128, 0, 51));
    CodaraConfig::setAudioWaveSamples(0);
    // The file must be complete before a second backend opens it below; that new backend makes the
    // reads come from disk.
    mv::UserDefaults::standard().waitUntilWritten();

    mv::UserDefaults::setStandardBackend(std::make_unique<mv::SettingsDefaultsBackend>(ini));
    EXPECT_TRUE(CodaraConfig::fadeInOut());
    EXPECT_EQ(CodaraConfig::fadeInDuration(), 1.25);
    EXPECT_EQ(CodaraConfig::fadeOutDuration(), 0.0);
    EXPECT_EQ(CodaraConfig::subtitleFontName(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(CodaraConfig::subtitleFontSize(), 41.5f);
    // Compares 8-bit channels, alpha 51 included, rather than QColor's finer internal values.
    EXPECT_EQ(CodaraConfig::subtitleFontColor().rgba(), QColor(255, 128, 0, 51).rgba());
    EXPECT_EQ(CodaraConfig::audioWaveSamples(), 0);
    // Detaches the shared store from the file before the temporary folder is removed.
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
}

} // namespace
