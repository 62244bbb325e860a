/*
 * Checks what a capture tells its delegate and what it does to the sound output. The plain tests
 * call QMCapture directly, one of them passing in the end of a recording by hand, and compare the
 * reports gathered. The loopback tests look up real devices on the test sound server, are skipped
 * without it, and count starts and stops through AudioletReports. Reports guards its lists with a
 * mutex, which read() also takes to copy a field out.
 */
#include "QMAudioDeviceController.h"
#include "QMCapture.h"
#include "SoundFixtures.h"

#include <CaptureCategory.h>

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Counts every report; thread safe, since the session's thread reports too.
class Reports : public QMCaptureDelegate, public QMCaptureSucceedDelegate {
public:
    void captureUpdateAudioAveragePowerLevelChannel1(float channel1, float channel2) override
    {
        std::lock_guard lock(mutex);
        levels.emplace_back(channel1, channel2);
    }
    void captureDidFailed(const std::optional<CaptureError>& error) override
    {
        std::lock_guard lock(mutex);
        // The error is kept as it came, so a failure reported without one still counts.
        failures.push_back(error);
    }
    void captureRecordingDuration(CaptureTime duration) override
    {
        std::lock_guard lock(mutex);
        lastDuration = duration;
    }
    void captureAutomaticallyFinished(const QString& path) override
    {
        std::lock_guard lock(mutex);
        automatic.push_back(path);
    }
    void captureSucceed(const QString& path) override
    {
        std::lock_guard lock(mutex);
        succeeded.push_back(path);
    }

    // Returns by value, so the copy is made while the lock is held and later reports can't change
    // it. The mutex is not recursive: don't call this while holding it.
    template<typename T>
    T read(const T& field)
    {
        std::lock_guard lock(mutex);
        return field;
    }

    std::mutex mutex;
    std::vector<std::pair<float, float>> levels;
    std::vector<std::optional<CaptureError>> failures;
    // Invalid until a duration is reported, which tells "none yet" from a duration of zero.
    CaptureTime lastDuration = CaptureTime::invalid();
    std::vector<QString> automatic;
    std::vector<QString> succeeded;
};

// A delegate that also takes the audiolet reports. The capture accepts it through the same
// setDelegate as a plain Reports, so a test chooses by type whether those reports have a receiver.
class AudioletReports final : public Reports, public QMCaptureAudioletDelegate {
public:
    void captureDidStartAudiolet() override { ++started; }
    void captureDidStopAudiolet() override { ++stopped; }
    int started = 0;
    int stopped = 0;
};

class PresentedErrors {
public:
    // The presenter is set through a free function and not per capture, so one of these should
    // live at a time.
    PresentedErrors()
    {
        setDisplayErrorPresenter([this](const CaptureError& error) {
            std::lock_guard lock(mutex_);
            codes_.push_back(error.code);
        });
    }
    // The presenter captured this object, so it must be taken out before the object goes.
    ~PresentedErrors() { setDisplayErrorPresenter({}); }
    std::vector<int> codes()
    {
        std::lock_guard lock(mutex_);
        return codes_;
    }

private:
    std::mutex mutex_;
    std::vector<int> codes_;
};

// One way a recording can end, with the number of reports of each kind and the error codes
// expected to be shown to the user.
struct FinishCase {
    const char* name;
    std::optional<CaptureError> error;
    int failures;
    int automatic;
    int succeeded;
    std::vector<int> presented;
};

TEST(QMCaptureTest, EndOfARecordingIsAFailureAnAutomaticFinishOrASuccess)
{
    // An error flagged false is a failure and no success. Flagged true, or with no flag, the
    // recording still succeeds, and it also counts as an automatic finish unless the configuration
    // changed. Two codes are never presented here: nothing captured and configuration changed. So
    // the longest length reached gives 0 failures, 1 automatic finish, 1 success and one code
    // shown.
    const FinishCase cases[] = {
        {"no error", std::nullopt, 0, 0, 1, {}},
        {"nothing captured", CaptureError {CaptureError::kNoDataCaptured, "none", false}, 1, 0, 0, {}},
        {"file not written", CaptureError {CaptureError::kFileWriteFailed, "disk", false}, 1, 0, 0, {CaptureError::kFileWriteFailed}},
        {"configuration changed, usable", CaptureError {CaptureError::kSessionConfigurationChanged, "", true}, 0, 0, 1, {}},
        {"longest length reached", CaptureError {CaptureError::kMaximumDurationReached, "3 h", true}, 0, 1, 1,
         {CaptureError::kMaximumDurationReached}},
        {"error without the flag", CaptureError {CaptureError::kDeviceNotConnected, "gone", std::nullopt}, 0, 1, 1,
         {CaptureError::kDeviceNotConnected}},
    };
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh objects each round start the counts from zero. The presenter is declared first, so
        // it is still in place while the capture is destroyed.
        PresentedErrors presented;
        Reports reports;
        QMCapture capture;
        capture.setDelegate(&reports);
        // Calls the output's callback by hand, so no recording is made and the path is just a text
        // to pass on.
        capture.captureOutputDidFinishRecording(nullptr, "/rec/a.m4a", c.error);
        EXPECT_EQ(static_cast<int>(reports.failures.size()), c.failures);
        EXPECT_EQ(static_cast<int>(reports.automatic.size()), c.automatic);
        EXPECT_EQ(static_cast<int>(reports.succeeded.size()), c.succeeded);
        EXPECT_EQ(presented.codes(), c.presented);
    }
}

TEST(QMCaptureTest, MeterWithoutASoundInputReportsZeroLevels)
{
    Reports reports;
    QMCapture capture;
    capture.setDelegate(&reports);
    // An output is added but no input, so there is no sound to measure; one update still has to
    // give exactly one report.
    capture.addOutput(capture.audioFileOutput());
    capture.updateAudioVisual();
    ASSERT_EQ(reports.levels.size(), 1u);
    EXPECT_EQ(reports.levels[0], std::make_pair(0.0f, 0.0f));
}

TEST(QMCaptureTest, OutputsAreTheOnesARecordingNeeds)
{
    QMCapture capture;
    // 10800 s is 3 hours. The sound output below has no valid maximum.
    EXPECT_EQ(capture.movieFileOutput()->maxRecordedDuration, CaptureTime::make(10800, 1));
    EXPECT_FALSE(capture.audioFileOutput()->maxRecordedDuration.isValid());
    capture.setAudioEnable(true);
    EXPECT_TRUE(capture.tempURL().endsWith(".m4a"));
    // Sound stays enabled here, so it is the added video that turns the name from .m4a to .mov.
    capture.setVideoEnable(true);
    EXPECT_TRUE(capture.tempURL().endsWith(".mov"));
}

TEST(QMCaptureTest, RecordingNamesTellSecondsApartAndHoldNoFolder)
{
    const QDateTime first(QDate(2026, 12, 17), QTime(16, 5, 6));
    for (const char* name : {"en_US", "de_DE", "C"}) {
        const QLocale locale(QString::fromLatin1(name));
        const QString one = QMCapture::recordingName(locale, first);
        // A format without seconds would give both times the same name, and the second recording
        // would clash with the first.
        EXPECT_NE(one, QMCapture::recordingName(locale, first.addSecs(1))) << name << " " << one.toStdString();
        // A slash, common in dates such as 12/17/26, would be read as a folder separator.
        EXPECT_FALSE(one.contains(QLatin1Char('/'))) << one.toStdString();
    }
    // 16:05:06 in the 12-hour form; searching for the time alone leaves the rest of the name free.
    EXPECT_TRUE(QMCapture::recordingName(QLocale(QStringLiteral("en_US")), first).contains(QLatin1String("4:05:06")));
}

class LoopbackSwitchTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (testSinkName().isEmpty())
            GTEST_SKIP() << "needs the test sound server";
        // Sorts the devices by name into two members. Each further device that isn't the loopback
        // replaces the one before, so microphone_ ends up as the last of them.
        for (const CaptureDevice& device : audioCaptureDevices())
            (device.localizedName == kLoopbackDeviceName ? loopback_ : microphone_) = device;
        // The loopback of the computer's sound is the default output's monitor.
        ASSERT_EQ(loopback_.uniqueID, testSinkName() + ".monitor");
        // The switch test needs a second device to change to.
        ASSERT_FALSE(microphone_.uniqueID.isEmpty());
    }

    CaptureDevice loopback_;
    CaptureDevice microphone_;
};

TEST_F(LoopbackSwitchTest, LoopbackIsStartedOnAddingAndOnEveryStartAndStoppedOnStop)
{
    EXPECT_TRUE(soundFlowerInstalled());
    AudioletReports reports;
    QMCapture capture;
    capture.setDelegate(&reports);
    // Adding the loopback is enough to remember the current output and start the audiolet, before
    // any session runs.
    capture.addInput(std::make_shared<CaptureDeviceInput>(loopback_));
    EXPECT_EQ(capture.defaultOutputAudioDeviceName(), testSinkName());
    EXPECT_EQ(reports.started, 1);
    capture.startSession();
    // Starting the session starts it once more, while the stop below is reported once for both
    // starts.
    EXPECT_EQ(reports.started, 2);
    EXPECT_EQ(reports.stopped, 0);
    capture.stopSession();
    EXPECT_EQ(reports.stopped, 1);
    // The output is the one it was: nothing had to be switched for the loopback.
    EXPECT_EQ(QMAudioDeviceController::systemUsingAudioDeviceName(false), testSinkName());
}

TEST_F(LoopbackSwitchTest, AnotherDeviceRestoresTheOutputAtOnce)
{
    AudioletReports reports;
    QMCapture capture;
    capture.setDelegate(&reports);
    const auto loopback = std::make_shared<CaptureDeviceInput>(loopback_);
    capture.addInput(loopback);
    capture.startSession();
    // The swap happens between begin and commit while the session is running, as when a user picks
    // another device.
    capture.beginConfigure();
    // The input is found by its device, not by the input object added above.
    capture.removeInputCaptureDevice(loopback_);
    capture.addInput(std::make_shared<CaptureDeviceInput>(microphone_));
    capture.commmitConfigure();
    // The stop comes with the change of device, not with the end of the session, and the
    // remembered output is dropped.
    EXPECT_EQ(reports.stopped, 1);
    EXPECT_FALSE(capture.defaultOutputAudioDeviceName());
    capture.stopSession();
    // Still one: with the loopback gone, stopping the session has nothing further to undo.
    EXPECT_EQ(reports.stopped, 1);
}

TEST_F(LoopbackSwitchTest, WithoutTheAudioletReportsNothingIsSwitched)
{
    // A plain Reports has no audiolet methods, which is the case under test.
    Reports reports;
    QMCapture capture;
    capture.setDelegate(&reports);
    capture.addInput(std::make_shared<CaptureDeviceInput>(loopback_));
    // The output is remembered all the same.
    EXPECT_EQ(capture.defaultOutputAudioDeviceName(), testSinkName());
    capture.startSession();
    capture.stopSession();
    // Compared after a full start and stop, so a switch that was not undone would show up here.
    EXPECT_EQ(QMAudioDeviceController::systemUsingAudioDeviceName(false), testSinkName());
}

} // namespace
