/*
 * Drives the real window controller through its menu items, buttons and capture callbacks, with
 * FakeSystem standing in for the computer's devices and volume and Owner acting as the delegate.
 * What the controller is told on another thread takes effect through the main thread's event loop,
 * so those tests run the loop with waitUntil before they look at the result. Tests that need real
 * sound play a tone into a null sink on the test sound server and skip themselves when no server
 * is set. startRecord both starts and stops, which is why several tests check that a stop is not
 * carried out twice.
 */
#include "QMRecordWindowController.h"
#include "RecordWindowRules.h"
#include "RecordingWindowOpener.h"

#include <CaptureCategory.h>
#include <KDConfig.h>
#include <Setwell.h>
#include <UserDefaults.h>
#include <VRAudioWaveView.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>

#include <pulse/simple.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

// Runs the event loop in short turns until the condition holds or the time is up, then asks the
// condition once more for the result. With a condition that stays false it is a plain pause during
// which queued calls still arrive.
bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return done();
}

// Empty when there is no test sound server; the tests that need sound check this first.
QString testSink()
{
    return qEnvironmentVariable("MONTAVIO_TEST_SINK");
}

// Gives the trimmed output of pactl. A program that cannot be started, a run of over ten seconds
// and an error exit all come back as an empty string, so callers have one failure to check.
QString pactl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A null sink of the test's own on the test server: its tone and recording stay apart from the
// sound of other tests. Empty without the server.
class OwnSink {
public:
    OwnSink()
    {
        if (testSink().isEmpty())
            return;
        // The process id keeps test programs that run at the same time from asking for the same
        // sink name.
        const QString name = QStringLiteral("montavio_window_%1").arg(QCoreApplication::applicationPid());
        // load-module prints the index of the new module, and the destructor needs that index to
        // unload it.
        module_ = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), "sink_name=" + name});
        // The name is set only after the module has loaded, so a name that is not empty means a
        // sink that exists.
        if (!module_.isEmpty())
            name_ = name;
    }
    ~OwnSink()
    {
        if (!module_.isEmpty())
            pactl({QStringLiteral("unload-module"), module_});
    }
    // A copy would unload the same module a second time.
    OwnSink(const OwnSink&) = delete;
    OwnSink& operator=(const OwnSink&) = delete;
    QString name() const { return name_; }

private:
    QString name_;
    QString module_;
};

// Button texts are checked against these descriptions and session inputs against the device names,
// so a mix-up of the two shows.
const QString kMicrophoneDescription = QStringLiteral("Headset Microphone");
const QString kOutputDescription = QStringLiteral("Speakers");

// The system as the window sees it: the two devices (the test server's sources when it runs,
// else sources no server has), a volume in memory and the loopback calls counted.
class FakeSystem final : public RecordAudioSystem {
public:
    explicit FakeSystem(bool loopback, QString sink = {})
        : loopback_(loopback)
        , sink_(std::move(sink))
    {
    }
    std::vector<CaptureDevice> audioCaptureDevices() override
    {
        if (noDevices)
            return {};
        const QString sink = sink_.isEmpty() ? QStringLiteral("montavio_absent") : sink_;
        // Both devices read the monitor of the same sink, so a tone played there is heard
        // whichever of them is chosen.
        std::vector<CaptureDevice> devices {{sink + ".monitor", kMicrophoneDeviceName, kMicrophoneDescription}};
        if (loopback_)
            devices.push_back({sink + ".monitor", kLoopbackDeviceName, kOutputDescription});
        return devices;
    }
    // Gives an input for whatever device it is handed and leaves the error untouched; a test that
    // needs a failure sets noDevices instead.
    std::shared_ptr<CaptureDeviceInput> deviceInput(const CaptureDevice& device, CaptureError*) override
    {
        return std::make_shared<CaptureDeviceInput>(device);
    }
    bool soundFlowerInstalled() override { return loopback_; }
    void startSoundDevice() override { ++started; }
    void stopSoundDevice() override { ++stopped; }
    float volume() override { return volume_; }
    void setVolume(float volume) override { volume_ = volume; }
    void openUrl(const QUrl& url) override { opened.push_back(url); }
    // With no package on disk, the installer item has to go through openUrl, where the address is
    // collected.
    QString installerPackagePath() override { return {}; }

    int started = 0;
    int stopped = 0;
    // Read at each call for the devices, so it can be set after the fake is made, as long as the
    // window has not been loaded.
    bool noDevices = false;
    std::vector<QUrl> opened;

private:
    bool loopback_;
    QString sink_;
    // The slider shows this as 40, since it runs from 0 to 100.
    float volume_ = 0.4f;
};

class Owner final : public QMRecordWindowControllerDelegate {
public:
    bool recordWindowControllerSupportAudiolet(QMRecordWindowController*) override { return supported; }
    bool recordWindowControllerIsInvalidDate(QMRecordWindowController*) override { return invalidDate; }
    void recordWindowControllerDidNotSupportAudiolet(QMRecordWindowController*) override { ++refusals; }
    void recordWindowControllerCaptureSucceed(QMRecordWindowController*, const QString& path) override
    {
        // The files list has no lock, and the tests read it on the main thread, so the delegate
        // must be called there even when the capture reports from another thread.
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        files.push_back(path);
    }
    bool supported = true;
    bool invalidDate = false;
    int refusals = 0;
    std::vector<QString> files;
};

class RecordWindowTest : public testing::Test {
protected:
    // Each test starts with empty defaults in memory, so a device index stored by one test does
    // not reach the next, nor the user's own settings.
    void SetUp() override { mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>()); }

    // Opens the window the way a stored choice would find it. The order counts: window() loads the
    // window and picks its input, so the stored index, the system and the delegate must be in
    // place before it. A stored index of 0 writes nothing and stands for a first start.
    std::unique_ptr<QMRecordWindowController> open(bool loopback, int64_t storedIndex)
    {
        if (storedIndex)
            mv::UserDefaults::standard().setInteger(kAudioDeviceIndexKey, storedIndex);
        system_ = std::make_shared<FakeSystem>(loopback, sink_.name());
        auto controller = QMRecordWindowController::soundWindowController(system_);
        controller->setDelegate(&owner_);
        controller->window();
        return controller;
    }

    // Name of the first device input in the running session, or an empty string when there is
    // none. It looks at the session itself, so it shows what would be recorded and not just what
    // the menu has checked.
    static QString inputDevice(QMRecordWindowController& controller)
    {
        for (const auto& input : controller.captureSession()->session()->inputs())
            if (auto device = std::dynamic_pointer_cast<CaptureDeviceInput>(input))
                return device->device().localizedName;
        return {};
    }

    // The controllers are locals of the test bodies and go before these members, which matters for
    // owner_, as its address was handed to them.
    OwnSink sink_;
    std::shared_ptr<FakeSystem> system_;
    Owner owner_;
};

TEST_F(RecordWindowTest, WithoutTheLoopbackOnlyTheMicrophoneIsOffered)
{
    auto controller = open(false, 2);
    // The stored 2 would be the installer row here, which cannot be an input, so the first row is
    // checked.
    EXPECT_TRUE(controller->deviceItem(1)->isChecked());
    EXPECT_FALSE(controller->deviceItem(2)->isVisible());
    EXPECT_FALSE(controller->deviceItem(2)->isChecked());
    EXPECT_EQ(controller->deviceItem(2)->text(), deviceItemTitle(DeviceItem::InstallLoopback, {}));
    EXPECT_EQ(controller->soundDevicesButton()->text(), kMicrophoneDescription) << "named as the server names it";
    EXPECT_EQ(inputDevice(*controller), kMicrophoneDeviceName);
    EXPECT_NEAR(controller->soundVolume()->progress(), 40.0, 1e-4);
}

TEST_F(RecordWindowTest, StoredComputerSoundIsTheInputAtOnceAndTheMicrophoneTakesOver)
{
    auto controller = open(true, 2);
    EXPECT_TRUE(controller->deviceItem(2)->isChecked());
    EXPECT_EQ(controller->soundDevicesButton()->text(), QStringLiteral("Computer sound (Speakers)"));
    EXPECT_EQ(inputDevice(*controller), kLoopbackDeviceName);
    // Once when its input was added, once when the session started.
    EXPECT_EQ(system_->started, 2);
    EXPECT_EQ(system_->stopped, 0);

    controller->deviceItem(1)->trigger();
    EXPECT_TRUE(controller->deviceItem(1)->isChecked());
    EXPECT_FALSE(controller->deviceItem(2)->isChecked());
    EXPECT_EQ(inputDevice(*controller), kMicrophoneDeviceName);
    // Moving away from the computer's sound stops the sound device exactly once.
    EXPECT_EQ(system_->stopped, 1);
    // The choice is stored as well, so the next window starts on it.
    EXPECT_EQ(mv::UserDefaults::standard().integerForKey(kAudioDeviceIndexKey), 1);
}

TEST_F(RecordWindowTest, RefusedDeviceChoiceChangesNothing)
{
    auto controller = open(true, 1);
    // Set only after the window is open, so that the refusal answers the menu choice and not the
    // opening.
    owner_.supported = false;
    // Triggering a checkable QAction flips its check mark by itself, so after a refusal both marks
    // must be back as they were.
    controller->deviceItem(2)->trigger();
    EXPECT_EQ(owner_.refusals, 1);
    EXPECT_TRUE(controller->deviceItem(1)->isChecked());
    EXPECT_FALSE(controller->deviceItem(2)->isChecked());
    EXPECT_EQ(mv::UserDefaults::standard().integerForKey(kAudioDeviceIndexKey), 1);
    EXPECT_EQ(inputDevice(*controller), kMicrophoneDeviceName);
}

TEST_F(RecordWindowTest, InstallerItemOpensTheDownloadFromTheSetSite)
{
    auto controller = open(false, 1);
    // The installer opens even while the delegate answers that the date is invalid.
    owner_.invalidDate = true;
    KDConfig::setPrefsValue(QVariant(QStringLiteral("http://mirror.example:8080/other/path")),
                            kAudioletDownloadSiteKey);
    controller->deviceItem(2)->trigger();
    ASSERT_EQ(system_->opened.size(), 1u);
    EXPECT_EQ(system_->opened[0], QUrl(QStringLiteral("http://mirror.example:8080/downloads/Audiolet.pkg")));
    // Choosing the installer changes no device.
    EXPECT_TRUE(controller->deviceItem(1)->isChecked());
    EXPECT_EQ(inputDevice(*controller), kMicrophoneDeviceName);
}

TEST_F(RecordWindowTest, ClosingDoesNotWaitForTheFirstReadAndTheCaptureGoesAfterIt)
{
    if (testSink().isEmpty())
        GTEST_SKIP() << "needs the test sound server";
    auto controller = open(false, 0);
    // Watches the capture without owning it and turns null when it is deleted, which may be some
    // time after the controller has gone.
    QPointer<QMCapture> capture(controller->captureSession());
    ASSERT_TRUE(capture);
    ASSERT_TRUE(capture->session()->isRunning());
    // The test server hands a new recording stream its first sound only after a second or two.
    waitUntil([] { return false; }, 100);
    QElapsedTimer closing;
    closing.start();
    controller.reset();
    // The limit lies well below the second or two that the first read can take, so a close that
    // waited for the capture thread would fail here.
    EXPECT_LT(closing.elapsed(), 500);
    // The event loop deletes it, as the program's main loop does.
    EXPECT_TRUE(waitUntil(
        [&] {
            // processEvents leaves deferred deletes in the queue when no event loop is running, so
            // they are sent by hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return capture.isNull();
        },
        10000))
        << "the capture goes once its thread has ended";
}

TEST_F(RecordWindowTest, WithoutADeviceTheErrorIsShownAndNothingRecords)
{
    std::vector<int> presented;
    // Built without open(), because noDevices and the error presenter must be set before window()
    // looks for a device.
    system_ = std::make_shared<FakeSystem>(false);
    system_->noDevices = true;
    auto controller = QMRecordWindowController::soundWindowController(system_);
    setDisplayErrorPresenter([&](const CaptureError& error) { presented.push_back(error.code); });
    controller->window();
    ASSERT_EQ(presented, std::vector<int> {CaptureError::kDeviceNotConnected});
    // Starting tries for a device again and fails in the same way, which gives the second error.
    // The close button stays, so the user can still leave.
    controller->startRecord();
    EXPECT_FALSE(controller->isRecording());
    EXPECT_EQ(presented.size(), 2u);
    EXPECT_FALSE(controller->window()->closeButton()->isHidden());
    // The presenter holds a reference to the local list, so it is taken out before the list goes.
    setDisplayErrorPresenter({});
}

TEST_F(RecordWindowTest, VolumeButtonsAndSliderSetTheOutput)
{
    auto controller = open(false, 0);
    controller->setMaxVolumeScalar();
    EXPECT_NEAR(controller->soundVolume()->progress(), 100.0, 1e-4);
    controller->setMuteVolume();
    EXPECT_NEAR(controller->soundVolume()->progress(), 0.0, 1e-4);
}

TEST_F(RecordWindowTest, MeterShowsTheFirstChannel)
{
    auto controller = open(false, 0);
    // The two channels differ so that the source of the level shows: the first alone gives 0.6,
    // the second 0.0 and their mean of -70 would give 0.3.
    controller->captureUpdateAudioAveragePowerLevelChannel1(-40.0f, -100.0f);
    EXPECT_NEAR(controller->audioWaveView()->level(), 0.6, 1e-6);
}

TEST_F(RecordWindowTest, AutomaticStopEndsTheRecordingOnceFromAnotherThread)
{
    Setwell::useAutoStop(true);
    Setwell::setRecordingTimeMinuteValue(0);
    Setwell::setRecordingTimeSecondValue(10);
    auto controller = open(false, 0);
    controller->startRecord();
    ASSERT_TRUE(controller->isRecording());
    EXPECT_TRUE(controller->window()->closeButton()->isHidden());
    // Reports from the capture thread: the queued stop must not be undone by the next report.
    std::thread capture([&] {
        controller->captureRecordingDuration(CaptureTime::fromSeconds(10.5, 600));
        controller->captureRecordingDuration(CaptureTime::fromSeconds(11.0, 600));
        controller->captureRecordingDuration(CaptureTime::fromSeconds(11.1, 600));
    });
    // The main thread is held here until all three reports are in, so a queued stop cannot run
    // between them.
    capture.join();
    ASSERT_TRUE(waitUntil([&] { return !controller->isRecording(); }, 3000));
    // A second stop left in the queue would start a new recording, because startRecord switches
    // between the two; this pause gives it time to show.
    waitUntil([] { return false; }, 100);
    EXPECT_FALSE(controller->isRecording());
    EXPECT_FALSE(controller->window()->closeButton()->isHidden());
    Setwell::useAutoStop(false);
}

TEST_F(RecordWindowTest, FailureStopsTheRecordingOnceAndALateOneStartsNothing)
{
    if (testSink().isEmpty())
        GTEST_SKIP() << "needs the test sound server";
    auto controller = open(false, 0);
    controller->startRecord();
    ASSERT_TRUE(controller->isRecording());
    std::thread capture([&] {
        controller->captureDidFailed(CaptureError {CaptureError::kFileWriteFailed, "disk", false});
        // This one arrives before the main thread has dealt with the first. If both were carried
        // out, the second would start a recording again.
        controller->captureDidFailed(CaptureError {CaptureError::kFileWriteFailed, "disk", false});
    });
    capture.join();
    waitUntil([] { return false; }, 200);
    EXPECT_FALSE(controller->isRecording());
    // A late end without an error, on a window that is already idle, must not start a recording
    // either.
    controller->captureDidFailed(std::nullopt);
    waitUntil([] { return false; }, 100);
    EXPECT_FALSE(controller->isRecording());
}

TEST_F(RecordWindowTest, FinishedFileReachesTheDelegateOnTheMainThread)
{
    auto controller = open(false, 0);
    // The call comes from a thread of its own, and Owner checks that the path is then handed over
    // on the main thread.
    std::thread capture([&] { controller->captureSucceed("/rec/a.m4a"); });
    capture.join();
    ASSERT_TRUE(waitUntil([&] { return !owner_.files.empty(); }, 3000));
    EXPECT_EQ(owner_.files, std::vector<QString> {"/rec/a.m4a"});
}

TEST_F(RecordWindowTest, WhileRecordingTheWindowCannotBeClosed)
{
    auto controller = open(false, 0);
    controller->window()->show();
    controller->startRecord();
    controller->window()->close();
    EXPECT_TRUE(controller->window()->isVisible());
    // The same call now ends the recording, and from then on close() is accepted.
    controller->startRecord();
    controller->window()->close();
    EXPECT_FALSE(controller->window()->isVisible());
}

TEST_F(RecordWindowTest, OpenerHidesTheMainWindowAndPlacesTheRecordingOnce)
{
    QWidget mainWindow;
    mainWindow.show();
    std::vector<QString> placed;
    auto system = std::make_shared<FakeSystem>(false);
    RecordingWindowOpener opener([&] { return &mainWindow; }, [&](const QString& path) { placed.push_back(path); },
                                 [&] { return QMRecordWindowController::soundWindowController(system); });
    opener.soundRecord();
    ASSERT_NE(opener.winCtrl(), nullptr);
    QMRecordWindowController* first = opener.winCtrl();
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_TRUE(first->window()->isVisible());
    // Asking again while a recording window is open keeps that window and makes no second one.
    opener.soundRecord();
    EXPECT_EQ(opener.winCtrl(), first);

    // Called on the main thread, this hands the file over before it returns: the checks below run
    // no event loop.
    first->captureSucceed("/rec/b.m4a");
    EXPECT_EQ(placed, std::vector<QString> {"/rec/b.m4a"});
    EXPECT_EQ(opener.winCtrl(), nullptr);
    EXPECT_TRUE(mainWindow.isVisible());
    // The opener has let go of the controller, but the object must outlive the call it has just
    // made, so its deletion comes later from the event loop.
    QPointer<QObject> gone(first);
    ASSERT_TRUE(waitUntil([&] { return gone.isNull(); }, 3000));
}

// A tone played to the test sound server's output until destroyed.
class Tone {
public:
    // The thread starts with the object and writes until told to stop. Without a stream it ends at
    // once, and the test then hears silence.
    explicit Tone(const QString& sink)
        : thread_([this, sink] {
            const pa_sample_spec spec {PA_SAMPLE_S16LE, 44100, 2};
            pa_simple* stream = pa_simple_new(nullptr, "Montavio tests", PA_STREAM_PLAYBACK,
                                              sink.toUtf8().constData(), "tone", &spec, nullptr, nullptr, nullptr);
            // 441 frames of two channels, which is 10 ms at 44100 Hz, so a request to stop is
            // noticed between short blocks.
            std::vector<int16_t> block(882);
            // The frame count runs on from block to block, so the sine has no jump where two
            // blocks meet.
            for (int64_t frame = 0; stream && !stop_.load();) {
                for (size_t i = 0; i < 441; ++i, ++frame)
                    block[2 * i] = block[2 * i + 1] =
                        static_cast<int16_t>(16000 * std::sin(2 * M_PI * 440 * static_cast<double>(frame) / 44100));
                // The length is in bytes: 882 samples of two bytes make 1764. The call blocks
                // while the server's buffer is full, which keeps the loop at playing speed.
                if (pa_simple_write(stream, block.data(), block.size() * 2, nullptr) < 0)
                    break;
            }
            if (stream)
                pa_simple_free(stream);
        })
    {
    }
    ~Tone()
    {
        // The flag must be set before the join, or the loop would not end.
        stop_.store(true);
        thread_.join();
    }

private:
    // Declared before thread_, since members are built in this order and the thread reads the flag
    // as soon as it starts.
    std::atomic<bool> stop_ {false};
    std::thread thread_;
};

// The whole road on the test sound server: a tone played to the computer's output is recorded
// from the window and handed over as a file of the record folder.
TEST_F(RecordWindowTest, RecordsTheComputersSoundIntoTheRecordFolder)
{
    if (testSink().isEmpty())
        GTEST_SKIP() << "needs the test sound server";
    Tone tone(sink_.name());
    auto controller = open(true, 2);
    // A level of 0.7 is -30 dB, well below the tone's peak of about -6 dB. Waiting for it makes
    // sure that sound is arriving before the recording starts.
    ASSERT_TRUE(waitUntil([&] { return controller->audioWaveView()->level() > 0.7; }, 5000));
    controller->startRecord();
    // The label shows this text for about a second and is looked at every few milliseconds, so the
    // wait does not miss it.
    ASSERT_TRUE(waitUntil([&] { return controller->recordDuration()->text() == "00:00:01"; }, 5000));
    controller->startRecord();
    ASSERT_TRUE(waitUntil([&] { return !owner_.files.empty(); }, 5000));
    const QFileInfo file(owner_.files.front());
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.absolutePath(), QMRecordWindowController::audioRecordDirectory());
    // Fourteen digits: four for the year and two each for month, day, hour, minute and second.
    EXPECT_TRUE(QRegularExpression("^\\d{14}\\.m4a$").match(file.fileName()).hasMatch()) << file.fileName().toStdString();
    EXPECT_GT(file.size(), 10000);
}

TEST_F(RecordWindowTest, RecordingStopsByItselfAfterTheSetTime)
{
    if (testSink().isEmpty())
        GTEST_SKIP() << "needs the test sound server";
    Setwell::useAutoStop(true);
    Setwell::setRecordingTimeMinuteValue(0);
    Setwell::setRecordingTimeSecondValue(1);
    Tone tone(sink_.name());
    auto controller = open(true, 2);
    controller->startRecord();
    // Nobody presses stop: the file arrives once two seconds are recorded.
    ASSERT_TRUE(waitUntil([&] { return !owner_.files.empty(); }, 10000));
    Setwell::useAutoStop(false);
    EXPECT_FALSE(controller->isRecording());
    // The set second plus the one that the stop rule adds; the label keeps the time at which the
    // recording ended.
    EXPECT_EQ(controller->recordDuration()->text(), "00:00:02");
    EXPECT_GT(QFileInfo(owner_.files.front()).size(), 10000);
}

} // namespace
