/*
 * Checks the values the settings store answers, the keys it keeps them under and the fixed lists
 * and texts it offers. Each test starts from the fixture's empty in-memory store, sets values
 * through the store's setters or directly by key, and reads them back through the other way or the
 * getters. Some getters write their default back, so reading can change what is stored.
 */
#include "SetwellFixture.h"

#include <Setwell.h>

#include <QFileInfo>
#include <QSet>

namespace {

// Reads every getter of the store once.
void readEveryGetter()
{
    (void)Setwell::numOfReadThread();
    (void)Setwell::enableUseThreadPool();
    (void)Setwell::captureScreenType();
    (void)Setwell::waterMarkType();
    (void)Setwell::waterMarkPosition();
    (void)Setwell::enableWatermark();
    (void)Setwell::needDrawMouseCursor();
    (void)Setwell::selectedFrameRate();
    (void)Setwell::enableAudioInVideo();
    (void)Setwell::waterMarkAlpha();
    (void)Setwell::watermarkText();
    (void)Setwell::watermarkImagePath();
    (void)Setwell::defaultWatermarkLogo();
    (void)Setwell::waterMarkTextColor();
    (void)Setwell::waterTextFontSize();
    (void)Setwell::waterTextFontSizeScale();
    (void)Setwell::waterTextFontName();
    (void)Setwell::wjExportWidth();
    (void)Setwell::indexOfExportWidth();
    (void)Setwell::downTimeValue();
    (void)Setwell::autoStopRecord();
    (void)Setwell::recordingTimeMinuteValue();
    (void)Setwell::recordingTimeSecondValue();
}

TEST_F(SetwellTest, AnEmptyStoreReadsTheDefaultsAndKeepsOnlyTheWrittenBackOnes)
{
    readEveryGetter();
    // Taken after a single pass over the getters, so these seven keys can only come from reading.
    // They are compared as a set because their order does not matter.
    const QStringList keys = storedKeys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              (QSet<QString> {"waterMarkTypeKey", "watermarkPositionKey", "drawMouseCursorKey", "enableAudioInVideoKey",
                              "watermarkAlphaKey", "watermarkTextkey", "watermarkImagePathkey"}));

    EXPECT_EQ(Setwell::waterMarkType(), 0);
    // Entry 4 is the middle one of the nine positions, 0 to 8.
    EXPECT_EQ(Setwell::waterMarkPosition(), 4);
    EXPECT_FALSE(Setwell::needDrawMouseCursor());
    EXPECT_TRUE(Setwell::enableAudioInVideo());
    EXPECT_EQ(Setwell::waterMarkAlpha(), 1.0);
    EXPECT_EQ(Setwell::watermarkText(), QStringLiteral("Water mark"));
    EXPECT_EQ(Setwell::watermarkImagePath(), QString());
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("watermarkTextkey")), QStringLiteral("Water mark"));

    EXPECT_TRUE(Setwell::enableUseThreadPool());
    EXPECT_EQ(Setwell::captureScreenType(), 2);
    EXPECT_FALSE(Setwell::enableWatermark());
    EXPECT_EQ(Setwell::selectedFrameRate(), 25);
    EXPECT_FALSE(Setwell::defaultWatermarkLogo());
    EXPECT_EQ(Setwell::waterTextFontSize(), 36);
    EXPECT_EQ(Setwell::waterTextFontSizeScale(), 0.5f);
    EXPECT_EQ(Setwell::waterTextFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(Setwell::wjExportWidth(), 960);
    // Index 2 belongs to 960 in the list 1280, 1024, 960, 720, so it has to agree with the default
    // width above.
    EXPECT_EQ(Setwell::indexOfExportWidth(), 2);
    EXPECT_EQ(Setwell::downTimeValue(), 5u);
    EXPECT_FALSE(Setwell::autoStopRecord());
    EXPECT_EQ(Setwell::recordingTimeMinuteValue(), 3u);
    EXPECT_EQ(Setwell::recordingTimeSecondValue(), 0u);
    // Only a lower bound is set for the default. A stored 0 is still answered as 0, as the next
    // test shows.
    EXPECT_GE(Setwell::numOfReadThread(), 1);
}

// Key spellings such as watermartTextFontSizeScaleKey are part of the stored data: with a changed
// spelling, values saved earlier would no longer be found.
TEST_F(SetwellTest, StoredValuesWinOverTheDefaultsUnderTheirOwnSpellings)
{
    // Zero here, and false for the audio setting below, differ from the defaults. They show that a
    // getter asks whether a value is stored, not whether it is non-zero.
    Setwell::setNumReadThread(0);
    Setwell::setCaptureScreenType(1);
    Setwell::setWaterTextFontSizeScale(0.25f);
    Setwell::setWaterTextContent(QStringLiteral("Mine"));
    Setwell::setWaterImagePath(QStringLiteral("/pictures/logo.png"));
    Setwell::setDownTimeValue(10);
    Setwell::useWatermarkChanged(true);
    Setwell::enableAudioInVideo(false);

    EXPECT_EQ(Setwell::numOfReadThread(), 0);
    EXPECT_EQ(Setwell::captureScreenType(), 1);
    // 0.25 is exact both as float and as double, so the two can be compared for equality.
    EXPECT_EQ(defaults().doubleForKey(QStringLiteral("watermartTextFontSizeScaleKey")), 0.25);
    EXPECT_EQ(Setwell::watermarkText(), QStringLiteral("Mine"));
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("watermarkImagePathkey")), QStringLiteral("/pictures/logo.png"));
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("recordScreenTypeKey")), 1);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("kDefaultDownTimeKey")), 10);
    EXPECT_TRUE(Setwell::enableWatermark());
    EXPECT_FALSE(Setwell::enableAudioInVideo());
}

// Unlike a stored zero or false, an empty text counts as not set, and reading it writes the
// default over it.
TEST_F(SetwellTest, AStoredEmptyTextReadsAsTheDefaultAndIsReplaced)
{
    Setwell::setWaterTextContent(QString());
    EXPECT_EQ(Setwell::watermarkText(), QStringLiteral("Water mark"));
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("watermarkTextkey")), QStringLiteral("Water mark"));
}

TEST_F(SetwellTest, TheWatermarkColourNeedsAllThreeComponents)
{
    const QColor fallback = QColor::fromRgbF(3.0f / 255, 135.0f / 255, 206.0f / 255, 1.0f);
    EXPECT_EQ(Setwell::waterMarkTextColor(), fallback);

    defaults().setObject(QStringLiteral("watermarkTextFontRColorKey"), 1.0f);
    defaults().setObject(QStringLiteral("watermarkTextFontGColorKey"), 0.5f);
    // Red and green alone are not enough: the getter answers the whole fallback instead of mixing
    // it with the stored parts.
    EXPECT_EQ(Setwell::waterMarkTextColor(), fallback);

    // A blue of 0 completes the colour, since what counts is that the key is there, not its value.
    defaults().setObject(QStringLiteral("watermarkTextFontBColorKey"), 0.0f);
    EXPECT_EQ(Setwell::waterMarkTextColor(), QColor::fromRgbF(1.0f, 0.5f, 0.0f, 1.0f));

    // The opacity comes from the watermark's own setting. The colour is saved with 0.75 but read
    // back with 0.25, and its alpha is not stored under a key of its own.
    Setwell::setWaterMarkAlpha(0.25);
    Setwell::saveTextColor(QColor::fromRgbF(0.0f, 0.0f, 1.0f, 0.75f));
    EXPECT_EQ(Setwell::waterMarkTextColor(), QColor::fromRgbF(0.0f, 0.0f, 1.0f, 0.25f));
    EXPECT_FALSE(defaults().contains(QStringLiteral("watermarkTextFontAColorKey")));
}

TEST_F(SetwellTest, FrameRateChoices)
{
    const struct {
        int index;
        int stored;
    } cases[] = {{0, 15}, {3, 30}, {4, 25}, {7, 25}, {-1, 25}};
    // Indexes 0 to 3 pick from 15, 20, 25 and 30. Index 4 follows a stored 30 and still gives 25,
    // so an index outside the list sets the rate back to 25 and does not keep the earlier choice.
    for (const auto& c : cases) {
        Setwell::selectFrameRateAtIndex(c.index);
        EXPECT_EQ(Setwell::selectedFrameRate(), c.stored) << "index " << c.index;
    }
}

TEST_F(SetwellTest, ExportWidthChoices)
{
    Setwell::selectExportSizeAtIndex(0);
    EXPECT_EQ(Setwell::wjExportWidth(), 1280);
    EXPECT_EQ(Setwell::indexOfExportWidth(), 0);
    Setwell::selectExportSizeAtIndex(3);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("kExportWidthKey")), 720);
    // 800 is not in the list of widths, so no index fits and -1 is answered.
    defaults().setInteger(QStringLiteral("kExportWidthKey"), 800);
    EXPECT_EQ(Setwell::indexOfExportWidth(), -1);
}

TEST_F(SetwellTest, FixedLists)
{
    EXPECT_EQ(Setwell::frameRates(), (QStringList {"15", "20", "25", "30"}));
    EXPECT_EQ(Setwell::fontSizes(), (QStringList {"8", "9", "10", "11", "12", "14", "17", "20", "24", "28", "36", "48",
                                                  "54", "60", "64", "72"}));
    EXPECT_EQ(Setwell::exportWidths(), (QStringList {"1280 px", "1024 px", "960 px", "720 px"}));
    const QStringList positions = Setwell::waterMarkPositionTypes();
    // Fatal on a wrong size, because the next line reads entry 4.
    ASSERT_EQ(positions.size(), 9);
    EXPECT_FALSE(positions[4].isEmpty());
    EXPECT_EQ(Setwell::waterMarkTypesName().size(), 2);
}

// Parts of a second are cut off, not rounded: 59.9 gives 00:59. Minutes do not turn into hours, so
// 6000 seconds give 100:00.
TEST_F(SetwellTest, TimeTexts)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "00:00"}, {59.9, "00:59"}, {65, "01:05"}, {599, "09:59"}, {600, "10:00"}, {605, "10:05"},
                 {3599, "59:59"}, {6000, "100:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(Setwell::drawTimeDescStr(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST_F(SetwellTest, TheCloseHelpNotificationReachesItsObserversAtOnce)
{
    QStringList names;
    const auto connection = QObject::connect(&SetwellNotifier::shared(), &SetwellNotifier::notified,
                                             [&](const QString& name) { names.append(name); });
    Setwell::closeMiniHelpWin();
    // No event loop runs between the call and this line, so a queued notification would be missed.
    // The notifier is shared and outlives the test, while the lambda refers to a local list.
    QObject::disconnect(connection);
    EXPECT_EQ(names, QStringList {QStringLiteral("kCloseMiniHelpNotify")});
}

TEST_F(SetwellTest, TheWatermarkReferenceListLivesInTheConfigFolderAndKeepsOtherEntries)
{
    const QString list = Setwell::watermarkBookmarkFilePath();
    EXPECT_TRUE(list.startsWith(home_.filePath(QStringLiteral("config")))) << list.toStdString();
    EXPECT_TRUE(list.endsWith(QStringLiteral("/watermarkBookmarkFile.plist")));
    // Before anything is saved the answer is empty, not an error.
    EXPECT_FALSE(Setwell::readWaterBookmark());

    Setwell::saveWaterBookmark(QStringLiteral("/pictures/first.png"));
    Setwell::saveWaterBookmark(QStringLiteral("/pictures/second.png"));
    EXPECT_EQ(Setwell::readWaterBookmark(), QStringLiteral("/pictures/second.png"));

    // Read from another working folder, the same list is found.
    const QString before = QDir::currentPath();
    // A list kept under a relative path would be looked for in this folder and not be found.
    QDir::setCurrent(home_.path());
    EXPECT_EQ(Setwell::readWaterBookmark(), QStringLiteral("/pictures/second.png"));
    // The working folder belongs to the whole process, and the temporary home is removed after the
    // test.
    QDir::setCurrent(before);
}

} // namespace
