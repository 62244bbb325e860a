/*
 * Runs prepareSettingsAtStart() on a recording settings store and a temporary Movies folder, then
 * checks which keys were written and in what order. A test first brings the store into a state,
 * such as blank, already set up, holding user values or cut short, and afterwards reads the
 * outcome through KDConfig, JYConfig and CodaraConfig, which work on the same standard store. The
 * last two tests look at the media folders: their paths, and a start that cannot create them.
 */
#include "SettingsFixture.h"

#include <AppSettingsStartup.h>
#include <CodaraConfig.h>
#include <JYConfig.h>
#include <KDConfig.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class StartupSettingsTest : public SettingsTest {
protected:
    MediaFolders folders() const { return MediaFolders::under(movies_.path(), QStringLiteral("Montavio")); }

    DefaultStartupStores stores_;
};

// Written at each start, in this order. The second key switches the buttons back on even when the
// user had turned them off.
const QStringList kEveryStart {"App_init", "App_kShowFlowPlayAndFullButtonKey"};

// Written by the first run alone, in this order. App_initApp has to stay last: a run that stops
// earlier leaves it unset, and the next start then does the work again.
const QStringList kFirstRun {
    "App_ExportDirectory",          "Data_titleDefaultDuration", "Data_imageDefaultDuration",
    "Data_transitionDefaultDuration", "timeline_imageAspect",      "timeline_pixelsPerSecond",
    "Codara_fadeInOut",             "Codara_fadeInDuration",     "Codara_fadeOutDuration",
    "Data_autoCrop",                "Data_defaultFontName",      "Data_defaultFontSize",
    "Data_defaultFontColor",        "Data_useCustomFont",        "Codara_subtitleFontName",
    "Codara_subtitleFontSize",      "Codara_subtitleFontColor",  "App_initApp",
};

TEST_F(StartupSettingsTest, TheFirstStartWritesTheDefaultsInOrderAndMarksThemDoneLast)
{
    prepareSettingsAtStart(folders(), stores_);

    // That makes 2 + 1 + 18 = 21 writes. Repeats are recorded too, so a key written twice would
    // fail here.
    EXPECT_EQ(written(), kEveryStart + QStringList {"timeline_downloadFolderPath"} + kFirstRun);
    EXPECT_EQ(defaults().doubleForKey(QStringLiteral("App_init")), 1.0);
    EXPECT_TRUE(KDConfig::canShowFlowPlayAndFullButton());
    EXPECT_TRUE(KDConfig::inited());
    EXPECT_EQ(KDConfig::exportDirectory(), folders().local);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("timeline_downloadFolderPath")), folders().download);
    // This folder is held by stores_ and not by the settings store, which is why the list above
    // has no key for it.
    EXPECT_EQ(stores_.mediaBrowserDownloadFolder(), folders().download);
    EXPECT_EQ(JYConfig::titleDefaultDuration(), 10.0);
    EXPECT_EQ(JYConfig::imageDefaultDuration(), 4.0);
    EXPECT_EQ(JYConfig::transitionDefaultDuration(), 4.0);
    EXPECT_EQ(defaults().doubleForKey(QStringLiteral("timeline_imageAspect")), 1.6);
    EXPECT_EQ(defaults().doubleForKey(QStringLiteral("timeline_pixelsPerSecond")), 18.0);
    EXPECT_TRUE(CodaraConfig::fadeInOut());
    EXPECT_EQ(CodaraConfig::fadeOutDuration(), 3.0);
    EXPECT_TRUE(JYConfig::autoCrop());
    // Only presence is checked, so the test holds whichever font name start-up picks.
    EXPECT_TRUE(JYConfig::defaultFontName().has_value());
    EXPECT_FALSE(JYConfig::defaultFontName()->isEmpty());
    EXPECT_EQ(JYConfig::defaultFontSize(), 50.0f);
    EXPECT_EQ(JYConfig::defaultFontColor(), mv::Rgba::white());
    EXPECT_EQ(CodaraConfig::subtitleFontName(), QStringLiteral("Helvetica"));
    EXPECT_EQ(CodaraConfig::subtitleFontSize(), 35.0f);
    EXPECT_EQ(CodaraConfig::subtitleFontColor(), QColor(Qt::white));
}

TEST_F(StartupSettingsTest, ALaterStartWritesOnlyWhatEveryStartWritesAndRemakesMissingFolders)
{
    prepareSettingsAtStart(folders(), stores_);
    // A folder that has gone missing shows whether folders are made again on a start that skips
    // the first-run defaults.
    QDir(folders().iDVD).removeRecursively();
    forgetWrites();
    // The call writes a key itself, so the record is cleared once more below; otherwise it would
    // count as a write of the second start.
    KDConfig::showFlowPlayAndFullButton(false);
    forgetWrites();

    prepareSettingsAtStart(folders(), stores_);
    EXPECT_EQ(written(), kEveryStart);
    EXPECT_TRUE(QFileInfo(folders().iDVD).isDir());
    EXPECT_TRUE(KDConfig::canShowFlowPlayAndFullButton());
}

TEST_F(StartupSettingsTest, WhatTheUserStoredSurvivesTheFirstRun)
{
    // App_initApp is still unset, so the start below is a first run that meets values already in
    // place.
    JYConfig::setTitleDefaultDuration(7.0);
    // Values the setters refuse, as an older settings file may still hold them.
    defaults().setDouble(QStringLiteral("Data_imageDefaultDuration"), 0.0);
    defaults().setDouble(QStringLiteral("Data_transitionDefaultDuration"), -1.0);
    KDConfig::setExportDirectory(QStringLiteral("/exports"));
    defaults().setString(QStringLiteral("timeline_downloadFolderPath"), QStringLiteral("/downloads"));

    prepareSettingsAtStart(folders(), stores_);
    EXPECT_EQ(JYConfig::titleDefaultDuration(), 7.0);
    // The stored 0.0 and -1.0 count as missing and give way to the default 4.0, whereas the
    // positive 7.0 above stays.
    EXPECT_EQ(JYConfig::imageDefaultDuration(), 4.0);
    EXPECT_EQ(JYConfig::transitionDefaultDuration(), 4.0);
    EXPECT_EQ(KDConfig::exportDirectory(), QStringLiteral("/exports"));
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("timeline_downloadFolderPath")), QStringLiteral("/downloads"));
    // The media browser is given the program's own download folder at every start.
    EXPECT_EQ(stores_.mediaBrowserDownloadFolder(), folders().download);
}

TEST_F(StartupSettingsTest, AFirstRunCutShortIsCompletedAtTheNextStart)
{
    // What an interrupted first run leaves: some defaults, but not the mark that they are done.
    KDConfig::setExportDirectory(folders().local);
    JYConfig::setTitleDefaultDuration(10.0);
    forgetWrites();

    prepareSettingsAtStart(folders(), stores_);
    EXPECT_TRUE(KDConfig::inited());
    EXPECT_EQ(written().last(), QStringLiteral("App_initApp"));
    // This key stands next to last in the first-run list, so the run went on past the two values
    // it found.
    EXPECT_TRUE(written().contains(QStringLiteral("Codara_subtitleFontColor")));
}

TEST_F(StartupSettingsTest, MediaFoldersAreMadeUnderTheMoviesFolder)
{
    const MediaFolders made = folders();
    EXPECT_EQ(made.application, movies_.filePath(QStringLiteral("Montavio")));
    const QStringList expected {made.download, made.local, made.iDVD, made.iTunes};
    const QStringList leaves {"Download", "Local", "iDVD", "iTunes"};
    // The two lists are paired by index and must keep the same order.
    for (int i = 0; i < leaves.size(); ++i)
        EXPECT_EQ(expected[i], made.application + QLatin1Char('/') + leaves[i]);
    made.create();
    for (const QString& folder : expected)
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
}

TEST_F(StartupSettingsTest, FoldersThatCannotBeMadeLeaveStartUpGoingWithTheirPaths)
{
    // A plain file stands where the Movies folder would be. No folder can be created below a file,
    // whatever rights the user running the test has.
    QFile blocker(movies_.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const MediaFolders blocked = MediaFolders::under(blocker.fileName(), QStringLiteral("Montavio"));

    prepareSettingsAtStart(blocked, stores_);
    EXPECT_FALSE(QFileInfo::exists(blocked.download));
    // The paths are stored although nothing exists on disk behind them.
    EXPECT_EQ(KDConfig::exportDirectory(), blocked.local);
    EXPECT_EQ(stores_.mediaBrowserDownloadFolder(), blocked.download);
    EXPECT_TRUE(KDConfig::inited());
}

} // namespace
