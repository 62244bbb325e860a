// Recording from the test sound server: a tone played into its null sink is recorded from the
// sink's monitor, the loopback of the computer's own sound.
#include "QMCapture.h"
#include "SoundFixtures.h"

#include <CaptureCategory.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// The callbacks store what they are told under the mutex, and the small getters read it back under
// the same mutex, because reports can come from the session's thread while the test polls from the
// main one. A new field that a callback fills needs the same lock unless, like loudest, it stays
// on the main thread.
class Recorder final : public QMCaptureDelegate, public QMCaptureSucceedDelegate {
public:
    // Keeps the highest level heard so far, so a poll that runs between two loud readings still
    // sees the tone.
    void captureUpdateAudioAveragePowerLevelChannel1(float channel1, float) override { loudest = std::max(loudest, channel1); }
    void captureDidFailed(const std::optional<CaptureError>& error) override
    {
        std::lock_guard lock(mutex);
        failures.push_back(error);
    }
    void captureRecordingDuration(CaptureTime duration) override
    {
        std::lock_guard lock(mutex);
        recorded = duration;
    }
    void captureAutomaticallyFinished(const QString&) override {}
    void captureSucceed(const QString& path) override
    {
        std::lock_guard lock(mutex);
        succeeded.push_back(path);
    }
    double recordedSeconds()
    {
        std::lock_guard lock(mutex);
        return recorded.seconds();
    }
    size_t successCount()
    {
        std::lock_guard lock(mutex);
        return succeeded.size();
    }
    // Answers a copy, so the test can look through the list after the lock is released. An entry
    // may be empty: a failure reported without an error still counts as one.
    std::vector<std::optional<CaptureError>> failed()
    {
        std::lock_guard lock(mutex);
        return failures;
    }

    float loudest = kSilenceDecibels; // main thread only
    std::mutex mutex;
    CaptureTime recorded = CaptureTime::zero();
    std::vector<QString> succeeded;
    std::vector<std::optional<CaptureError>> failures;
};

// Each test plays into and records from a sink of its own; the program's loopback device is
// the default output's monitor, whose listing the first test checks.
class RecordingTest : public testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the bodies use sink_
    // and loopback_ without checking them. The skip comes before the sink is made, since loading
    // one needs the server.
    void SetUp() override
    {
        if (testSinkName().isEmpty())
            GTEST_SKIP() << "needs the test sound server";
        sink_ = std::make_unique<OwnSink>(QStringLiteral("recording"));
        ASSERT_TRUE(sink_->loaded());
        loopback_ = {sink_->monitor(), kLoopbackDeviceName};
    }

    QTemporaryDir dir_;
    std::unique_ptr<OwnSink> sink_;
    CaptureDevice loopback_;
};

// Follows the plain path through the file output: tone, session, meter, recording, then the
// written file itself. The delegate's reports are compared with what a separate decoder finds in
// the file.
TEST_F(RecordingTest, ToneOfTheComputerIsRecordedWithItsLengthAndLevel)
{
    // A sine with peak 0.5 has an average level of 0.5 / √2, about 0.354, which is -9 dB. The
    // limit of -15 dB below leaves 6 dB of room, and the decoded file is expected to peak near 0.5
    // again.
    TonePlayer tone(sink_->name(), 440, 0.5);
    // Waiting here tells a tone that could not be played from a meter that hears nothing.
    ASSERT_TRUE(waitUntil([&] { return tone.playing(); }, 5000));
    // Declared before the capture object, so it is destroyed after it and the delegate pointer
    // stays valid for the whole life of the capture.
    Recorder recorder;
    QMCapture capture;
    capture.setDelegate(&recorder);
    capture.setAudioEnable(true);
    CaptureError error;
    auto input = CaptureDeviceInput::deviceInputWithDevice(loopback_, &error);
    ASSERT_NE(input, nullptr) << error.description.toStdString();
    capture.beginConfigure();
    capture.addInput(input);
    capture.addOutput(capture.audioFileOutput());
    capture.commmitConfigure();
    capture.startSession();
    // The meter runs with the session and hears the tone (a half-scale sine: -9 dB).
    ASSERT_TRUE(waitUntil([&] { return recorder.loudest > -15.0f; }, 5000)) << recorder.loudest;
    EXPECT_TRUE(capture.isMeterRunning());

    const QString path = dir_.filePath("tone.m4a");
    capture.startOutputToFile(path);
    ASSERT_TRUE(waitUntil([&] { return recorder.recordedSeconds() >= 1.5; }, 10000));
    capture.stopOutput();
    // The success report marks the file as finished. The length is read only after it, because
    // further duration reports may arrive between the stop and the end of the file.
    ASSERT_TRUE(waitUntil([&] { return recorder.successCount() == 1; }, 10000));
    const double recorded = recorder.recordedSeconds();
    capture.stopSession();
    EXPECT_TRUE(waitUntil([&] { return !capture.isMeterRunning(); }, 2000));

    EXPECT_TRUE(recorder.failed().empty());
    const std::optional<SoundFileFacts> facts = readSoundFile(path);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->audioStreams, 1);
    // With 1.6 s reported, a decoded length from 1.4 to 1.8 s passes; the encoder works in whole
    // frames, so the two need not match exactly.
    EXPECT_NEAR(facts->decodedSeconds, recorded, 0.2);
    EXPECT_GE(recorded, 1.5);
    EXPECT_NEAR(facts->peak, 0.5, 0.1);
}

// Covers both moments at which a device can be missing: when the input is asked for, and when a
// session with an already built input tries to open it.
TEST_F(RecordingTest, MissingDeviceGivesAClearErrorAndNoFile)
{
    CaptureError error;
    EXPECT_EQ(CaptureDeviceInput::deviceInputWithDevice({"montavio_no_such_source", kMicrophoneDeviceName}, &error),
              nullptr);
    EXPECT_EQ(error.code, CaptureError::kDeviceNotConnected);
    EXPECT_TRUE(error.description.contains(kMicrophoneDeviceName));

    // A device that goes away after it was chosen: the session cannot open it.
    std::vector<int> presented;
    setDisplayErrorPresenter([&](const CaptureError& shown) { presented.push_back(shown.code); });
    Recorder recorder;
    QMCapture capture;
    capture.setDelegate(&recorder);
    // Built directly, since deviceInputWithDevice answers null for this name and the session would
    // then have no input to fail on.
    capture.addInput(std::make_shared<CaptureDeviceInput>(CaptureDevice {"montavio_no_such_source", kMicrophoneDeviceName}));
    capture.addOutput(capture.audioFileOutput());
    capture.startSession();
    // The recording is started only once the session is down, so the outcome does not depend on
    // which of the two comes first.
    ASSERT_TRUE(waitUntil([&] { return !capture.session()->isRunning(); }, 5000));
    const QString path = dir_.filePath("never.m4a");
    capture.startOutputToFile(path);
    capture.stopOutput();
    capture.stopSession();
    // The end of the recording is told from the session's thread.
    EXPECT_TRUE(waitUntil([&] { return !recorder.failed().empty(); }, 5000));
    capture.session()->waitForStop();
    // Takes out the presenter, which holds a reference to a local vector.
    setDisplayErrorPresenter({});

    const std::vector<std::optional<CaptureError>> failures = recorder.failed();
    // Start, stop and the end of the session all pass over the same fault, yet the delegate must
    // hear of it once. The code shown to the user must be the same one, also shown once.
    ASSERT_EQ(failures.size(), 1u);
    ASSERT_TRUE(failures[0]);
    EXPECT_FALSE(failures[0]->description.isEmpty());
    EXPECT_EQ(presented, std::vector<int> {failures[0]->code});
    EXPECT_EQ(recorder.successCount(), 0u);
    EXPECT_FALSE(QFile::exists(path));
    // Looks at the whole folder, so a partly written file left under another name would be found
    // too.
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

// The device works here and only the folder is missing, so the failure has to come from opening
// the file. stopOutput is not called: the start alone must lead to the report.
TEST_F(RecordingTest, UnwritableFileFailsAndLeavesNothing)
{
    TonePlayer tone(sink_->name(), 440, 0.5);
    Recorder recorder;
    QMCapture capture;
    capture.setDelegate(&recorder);
    capture.addInput(std::make_shared<CaptureDeviceInput>(loopback_));
    capture.addOutput(capture.audioFileOutput());
    capture.startSession();
    const QString path = dir_.filePath("no/such/folder/a.m4a");
    capture.startOutputToFile(path);
    // Stopping the session earlier could end the recording for another reason. The wait also makes
    // sure that front() below has an entry to answer.
    ASSERT_TRUE(waitUntil([&] { return !recorder.failed().empty(); }, 5000));
    capture.stopSession();
    const std::optional<CaptureError> failure = recorder.failed().front();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, CaptureError::kFileWriteFailed);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace

namespace {

// Puts both kinds of ending into one list, so that their order can be compared as well as their
// number. Failures are only counted, for which an atomic is enough.
class AutomaticRecorder final : public QMCaptureDelegate, public QMCaptureSucceedDelegate {
public:
    void captureUpdateAudioAveragePowerLevelChannel1(float, float) override {}
    void captureDidFailed(const std::optional<CaptureError>&) override { ++failures; }
    void captureRecordingDuration(CaptureTime) override {}
    void captureAutomaticallyFinished(const QString& path) override
    {
        std::lock_guard lock(mutex);
        events.push_back("automatic " + path);
    }
    void captureSucceed(const QString& path) override
    {
        std::lock_guard lock(mutex);
        events.push_back("succeed " + path);
    }
    std::vector<QString> seen()
    {
        std::lock_guard lock(mutex);
        return events;
    }
    std::atomic<int> failures {0};
    std::mutex mutex;
    std::vector<QString> events;
};

TEST_F(RecordingTest, LongestLengthEndsTheRecordingWithAUsableFile)
{
    TonePlayer tone(sink_->name(), 440, 0.5);
    std::vector<int> presented;
    std::mutex presentedMutex;
    setDisplayErrorPresenter([&](const CaptureError& shown) {
        std::lock_guard lock(presentedMutex);
        presented.push_back(shown.code);
    });
    AutomaticRecorder recorder;
    QMCapture capture;
    capture.setDelegate(&recorder);
    capture.addInput(std::make_shared<CaptureDeviceInput>(loopback_));
    auto output = capture.audioFileOutput();
    // One over two is half a second, the length expected of the decoded file at the end. It is set
    // before the recording starts.
    output->maxRecordedDuration = CaptureTime::make(1, 2);
    capture.addOutput(output);
    capture.startSession();
    const QString path = dir_.filePath("limited.m4a");
    capture.startOutputToFile(path);
    // No stopOutput is called, so both events must come from the limit itself.
    ASSERT_TRUE(waitUntil([&] { return recorder.seen().size() == 2; }, 10000));
    capture.stopSession();
    capture.session()->waitForStop();
    // The presenter refers to two locals and is taken out once the session has stopped; after
    // that, presented is read without its mutex.
    setDisplayErrorPresenter({});

    EXPECT_EQ(recorder.seen(), (std::vector<QString> {"automatic " + path, "succeed " + path}));
    EXPECT_EQ(recorder.failures.load(), 0);
    // Reaching the limit is shown to the user as a message, while the delegate gets a success and
    // no failure.
    EXPECT_EQ(presented, std::vector<int> {CaptureError::kMaximumDurationReached});
    const std::optional<SoundFileFacts> facts = readSoundFile(path);
    ASSERT_TRUE(facts);
    EXPECT_NEAR(facts->decodedSeconds, 0.5, 0.1);
}

} // namespace

namespace {

// With the data output added in place of the file output, startOutputToFile works through a
// writer, which the test then asks for its progress, its end and its status.
TEST_F(RecordingTest, DataOutputPathWritesOneFileThroughTheAssetWriter)
{
    TonePlayer tone(sink_->name(), 440, 0.5);
    Recorder recorder;
    QMCapture capture;
    capture.setDelegate(&recorder);
    capture.setAudioEnable(true);
    capture.addInput(std::make_shared<CaptureDeviceInput>(loopback_));
    capture.addOutput(capture.audioDataOutput());
    capture.startSession();
    const QString path = dir_.filePath("data.m4a");
    capture.startOutputToFile(path);
    QMAssetWriter* writer = capture.writer();
    ASSERT_NE(writer, nullptr);
    // The opener is replaced by a counter, to check that the finished file is opened once and
    // under the right path. It is atomic because the call may come from another thread.
    std::atomic<int> opened {0};
    writer->setFileOpener([&](const QString& file) {
        EXPECT_EQ(file, path);
        ++opened;
    });
    // One recording per capture object on this path: a second start changes nothing.
    capture.startOutputToFile(dir_.filePath("second.m4a"));
    // The same pointer shows that the second start did not replace the running writer.
    EXPECT_EQ(capture.writer(), writer);
    ASSERT_TRUE(waitUntil([&] { return writer->currentAudioTime().seconds() >= 1.0; }, 10000));
    // Every sample is taken while the file is written (later ones are refused and reported).
    EXPECT_TRUE(recorder.failed().empty());
    capture.stopOutput();
    // The status, the opener's count and the file are checked only after the writer has finished;
    // stopOutput alone does not promise that the file is complete.
    writer->waitUntilFinished();
    capture.stopSession();

    EXPECT_EQ(writer->status(), QMAssetWriter::Status::Completed);
    EXPECT_EQ(opened.load(), 1);
    EXPECT_FALSE(QFile::exists(dir_.filePath("second.m4a")));
    const std::optional<SoundFileFacts> facts = readSoundFile(path);
    ASSERT_TRUE(facts);
    EXPECT_NEAR(facts->decodedSeconds, writer->currentAudioTime().seconds(), 0.2);
    EXPECT_NEAR(facts->peak, 0.5, 0.1);
}

} // namespace
