/*
 * Checks the rules behind the recording window by calling their functions with fixed values, with
 * no window, device or sound server involved. Several tests run a table of inputs and expected
 * results through one function, so a new case is one more row. The expected values pin down the
 * limits that the window relies on, such as the second at which a recording stops and the menu row
 * that a stored index selects.
 */
#include "RecordWindowRules.h"

#include <CaptureDevice.h>

#include <gtest/gtest.h>

namespace {

TEST(RecordWindowRulesTest, MeterLevelFromTheFirstChannelsDecibels)
{
    // The levels follow (decibels + 100) / 100, so -40 gives 0.6. Only the top is limited: 6 gives
    // 1.0 and not 1.06, while -120 goes below zero to -0.2.
    const std::pair<float, double> cases[] = {{-100.0f, 0.0}, {-120.0f, -0.2}, {-40.0f, 0.6}, {0.0f, 1.0}, {6.0f, 1.0}};
    for (const auto& [decibels, level] : cases)
        EXPECT_NEAR(meterLevel(decibels), level, 1e-9) << decibels;
}

TEST(RecordWindowRulesTest, AutomaticStopOneSecondAfterTheSetTime)
{
    struct Case {
        CaptureTime recorded;
        bool autoStop;
        uint64_t minutes, seconds;
        bool stops;
    };
    // The stop comes at minutes * 60 + seconds + 1: with 3 minutes set, 180.5 goes on and 181.0
    // stops. An invalid time does not stop anything, even with a set time of zero.
    const Case cases[] = {
        {CaptureTime::fromSeconds(10.9, 600), true, 0, 10, false},
        {CaptureTime::fromSeconds(11.0, 600), true, 0, 10, true},
        {CaptureTime::fromSeconds(180.5, 600), true, 3, 0, false},
        {CaptureTime::fromSeconds(181.0, 44100), true, 3, 0, true},
        {CaptureTime::fromSeconds(500.0, 600), false, 0, 10, false},
        {CaptureTime::invalid(), true, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reachedAutoStop(c.recorded, c.autoStop, c.minutes, c.seconds), c.stops) << c.recorded.seconds();
}

TEST(RecordWindowRulesTest, RecordingsAreNamedByTheSecondTheyStart)
{
    // The 100 ms matter: 800 more make 900 ms, which is still within second 06.
    const QDateTime start(QDate(2026, 12, 17), QTime(4, 5, 6, 100));
    EXPECT_EQ(recordFileName(start, true, false), "20261217040506.m4a");
    // Two recordings started in the same second get the same name.
    EXPECT_EQ(recordFileName(start.addMSecs(800), true, false), "20261217040506.m4a");
    // Only the last flag differs from the first call, and it alone turns m4a into mov.
    EXPECT_EQ(recordFileName(start, true, true), "20261217040506.mov");
    EXPECT_EQ(recordFolderPath("/home/u/Videos", "Montavio", true), "/home/u/Videos/Montavio/RecordAudio");
    EXPECT_EQ(recordFolderPath("/home/u/Videos", "Montavio", false), "/home/u/Videos/Montavio/RecordVideo");
}

TEST(RecordWindowRulesTest, DeviceMenuOffersTheComputersSoundOnlyWithTheLoopback)
{
    // A stored index is brought into the range 1 to 2, so 0 becomes 1 and 7 becomes 2. Without the
    // loopback a stored 2 falls back to 1, because the second row is then the installer.
    EXPECT_EQ(initialDeviceMenu(false, 2), (DeviceMenuState {DeviceItem::InstallLoopback, true, 1}));
    EXPECT_EQ(initialDeviceMenu(true, 0), (DeviceMenuState {DeviceItem::ComputerSound, false, 1}));
    EXPECT_EQ(initialDeviceMenu(true, 2), (DeviceMenuState {DeviceItem::ComputerSound, false, 2}));
    EXPECT_EQ(initialDeviceMenu(true, 7), (DeviceMenuState {DeviceItem::ComputerSound, false, 2}));
    EXPECT_EQ(deviceNameForItem(DeviceItem::ComputerSound), kLoopbackDeviceName);
    EXPECT_EQ(deviceNameForItem(DeviceItem::Microphone), kMicrophoneDeviceName);
    // The installer row stands for no device, so it has no name to look up.
    EXPECT_EQ(deviceNameForItem(DeviceItem::InstallLoopback), QString());
}

TEST(RecordWindowRulesTest, DevicesAreNamedAsTheSoundServerNamesThem)
{
    const struct {
        DeviceItem item;
        const char* description;
        const char* title;
    } cases[] = {
        {DeviceItem::Microphone, "Webcam C270 Mono", "Webcam C270 Mono"},
        {DeviceItem::Microphone, "", "Microphone"},
        {DeviceItem::ComputerSound, "Built-in Audio Analog Stereo", "Computer sound (Built-in Audio Analog Stereo)"},
        {DeviceItem::ComputerSound, "", "Computer sound"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(deviceItemTitle(c.item, QString::fromUtf8(c.description)), QString::fromUtf8(c.title));
    for (DeviceItem item : {DeviceItem::Microphone, DeviceItem::ComputerSound, DeviceItem::InstallLoopback})
        EXPECT_FALSE(deviceItemTitle(item, QStringLiteral("x")).contains(QStringLiteral("Built-in Mac")));
}

TEST(RecordWindowRulesTest, InstallerDownloadKeepsTheSitesHostAndTheFixedPath)
{
    // Scheme, host and port are kept; the path, query and fragment of the mirror row are dropped.
    // An empty or unreadable site gives the default host.
    const struct {
        const char* site;
        const char* address;
    } cases[] = {
        {"", "https://www.montavio.org/downloads/Audiolet.pkg"},
        {"https://downloads.example.net/", "https://downloads.example.net/downloads/Audiolet.pkg"},
        {"http://mirror.example:8080/a/b?c=d#e", "http://mirror.example:8080/downloads/Audiolet.pkg"},
        {"not an address", "https://www.montavio.org/downloads/Audiolet.pkg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(audioletDownloadAddress(QString::fromUtf8(c.site)), QUrl(QString::fromUtf8(c.address))) << c.site;
}

TEST(RecordWindowRulesTest, ScreenRegionWidthIsAMultipleOfFour)
{
    // The fraction is dropped first, then the width goes up to the next multiple of four: 401.7
    // becomes 401 and then 404, while 400.9 becomes 400 and stays.
    EXPECT_EQ(screenCropRect(QRectF(10, 20, 401.7, 300.2)), QRectF(10, 20, 404, 300));
    EXPECT_EQ(screenCropRect(QRectF(0, 0, 400.9, 10)), QRectF(0, 0, 400, 10));
}

} // namespace
