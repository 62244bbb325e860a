/*
 * Writes made-up tones and plain pictures through the asset writer into a temporary folder, then
 * checks its status and, for some files, reads them back. A writer takes samples between start and
 * stop, either appended by the test or pulled from a delegate; waitUntilFinished must come before
 * the file is read, since that is when it is complete. The fixture replaces the file opener with
 * one that notes the path in opened_, so a test can tell whether a file was handed on for opening.
 */
#include "QMAssetWriter.h"
#include "SoundFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// `seconds` of a 440 Hz tone at half scale, stereo 44.1 kHz, captured at `captureTime`.
SampleBuffer tone(double seconds, double captureTime)
{
    SampleBuffer buffer;
    // A quarter of a second gives 11025 frames, which is 22050 values, as left and right alternate
    // and carry the same value.
    const auto frames = static_cast<int64_t>(std::lround(seconds * 44100));
    buffer.samples.resize(static_cast<size_t>(frames * 2));
    for (int64_t i = 0; i < frames; ++i)
        buffer.samples[static_cast<size_t>(2 * i)] = buffer.samples[static_cast<size_t>(2 * i + 1)] =
            static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 44100)));
    // One timing entry stands for the whole buffer: its duration, then its capture time in units
    // of 1/44100 s. The last time is left invalid.
    buffer.timing = {{buffer.duration(), CaptureTime::fromSeconds(captureTime, 44100), CaptureTime::invalid()}};
    return buffer;
}

QImage picture(QColor color)
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

class QMAssetWriterTest : public testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    std::unique_ptr<QMAssetWriter> writer(const QString& name, CaptureFileType type, bool audio, bool video)
    {
        auto made = QMAssetWriter::initWithFileURL(path(name), type, 64, 48, audio, video);
        // Creation may answer null, which the tests check for, so the opener is set only on a real
        // writer. It captures the fixture, which outlives the writers local to a test.
        if (made)
            made->setFileOpener([this](const QString& file) { opened_.push_back(file); });
        return made;
    }

    // Deletes the folder and the files in it when the test ends.
    QTemporaryDir dir_;
    std::vector<QString> opened_;
};

TEST_F(QMAssetWriterTest, NeedsSoundOrVideoAndAWritableFolder)
{
    EXPECT_EQ(writer("none.mov", CaptureFileType::QuickTimeMovie, false, false), nullptr);
    // Sound is asked for here, so the missing folder is the reason left for refusing.
    EXPECT_EQ(QMAssetWriter::initWithFileURL(path("missing/folder/a.m4a"), CaptureFileType::AppleM4A, 0, 0, true, false),
              nullptr);
    EXPECT_FALSE(QFile::exists(path("missing/folder/a.m4a")));
}

TEST_F(QMAssetWriterTest, SoundIsWrittenBackToBackFromZeroWhateverItsCaptureTimes)
{
    auto m4a = writer("gaps.m4a", CaptureFileType::AppleM4A, true, false);
    ASSERT_NE(m4a, nullptr);
    m4a->start();
    // Captured at 5 s, 9 s and 20 s: the gaps between them are not written.
    const double lengths[] = {0.25, 0.5, 0.75};
    const double captured[] = {5.0, 9.0, 20.0};
    double expected = 0.0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(m4a->appendAudioSample(tone(lengths[i], captured[i])));
        expected += lengths[i];
        // The clock runs on by the lengths alone: 0.25, 0.75, then 1.5 s. Counted from the first
        // capture time to the end of the last buffer it would be 15.75 s.
        EXPECT_NEAR(m4a->currentAudioTime().seconds(), expected, 1e-6);
    }
    m4a->stop();
    m4a->waitUntilFinished();
    EXPECT_EQ(m4a->status(), QMAssetWriter::Status::Completed);
    // The path arrives exactly once, after the writer has completed.
    ASSERT_EQ(opened_, std::vector<QString> {path("gaps.m4a")});
    const std::optional<SoundFileFacts> facts = readSoundFile(path("gaps.m4a"));
    ASSERT_TRUE(facts);
    EXPECT_NEAR(facts->seconds, 1.5, 0.1);
    // The tone peaks at 16000 of 32768, about 0.49; the tolerance leaves room for what encoding
    // changes.
    EXPECT_NEAR(facts->peak, 16000.0 / 32768, 0.1);
}

TEST_F(QMAssetWriterTest, SamplesOutsideWritingAreLost)
{
    auto mov = writer("outside.mov", CaptureFileType::QuickTimeMovie, true, true);
    ASSERT_NE(mov, nullptr);
    EXPECT_FALSE(mov->appendAudioSample(tone(0.1, 0)));
    EXPECT_FALSE(mov->appendVideoPixelBuffer(picture(Qt::red), CaptureTime::zero()));
    mov->start();
    // One accepted frame gives the movie some content. The refused samples around it do not spoil
    // it: the status still ends as Completed.
    EXPECT_TRUE(mov->appendVideoPixelBuffer(picture(Qt::red), CaptureTime::zero()));
    mov->stop();
    EXPECT_FALSE(mov->appendAudioSample(tone(0.1, 0)));
    // 40 ms is later than the frame already written, so the refusal comes from the stop and not
    // from a step back in time.
    EXPECT_FALSE(mov->appendVideoPixelBuffer(picture(Qt::red), CaptureTime::make(40, 1000)));
    mov->waitUntilFinished();
    EXPECT_EQ(mov->status(), QMAssetWriter::Status::Completed);

    // A sound-only writer has no video input: its frames are always lost.
    auto m4a = writer("sound.m4a", CaptureFileType::AppleM4A, true, false);
    m4a->start();
    EXPECT_FALSE(m4a->appendVideoPixelBuffer(picture(Qt::red), CaptureTime::zero()));
}

TEST_F(QMAssetWriterTest, MovieCarriesVideoAtTheGivenTimesBesideTheSound)
{
    auto mov = writer("movie.mov", CaptureFileType::QuickTimeMovie, true, true);
    ASSERT_NE(mov, nullptr);
    mov->start();
    // Each round adds 40 ms of both kinds, so picture and sound both reach 1 s after 25 rounds.
    for (int frame = 0; frame < 25; ++frame) {
        ASSERT_TRUE(mov->appendVideoPixelBuffer(picture(frame % 2 ? Qt::blue : Qt::green),
                                                CaptureTime::make(frame * 40, 1000)));
        ASSERT_TRUE(mov->appendAudioSample(tone(0.04, frame * 0.04)));
    }
    // The last frame starts at 24 * 40 = 960 ms; the current time is its end, 1000 ms.
    EXPECT_NEAR(mov->currentVideoTime().seconds(), 1.0, 1e-9);
    // A frame that goes back in time breaks the file.
    EXPECT_FALSE(mov->appendVideoPixelBuffer(picture(Qt::red), CaptureTime::make(500, 1000)));
    EXPECT_EQ(mov->status(), QMAssetWriter::Status::Failed);
    mov->stop();
    mov->waitUntilFinished();
    // Stopping and waiting still work after a failure, but the broken file is not handed to the
    // opener.
    EXPECT_TRUE(opened_.empty());
}

// Hands out ten frames, at 0, 40, ... 360 ms, and then nullopt. next_ stays at 10, so asking again
// gives nullopt again.
class FrameSource final : public QMAssetWriterDelegate {
public:
    std::optional<VideoSample> assetWriterCopyNextVideoPixelBuffer() override
    {
        if (next_ == 10)
            return std::nullopt;
        const int frame = next_++;
        return VideoSample {picture(Qt::white), CaptureTime::make(frame * 40, 1000)};
    }
    int next_ = 0;
};

TEST_F(QMAssetWriterTest, PullFeedTakesFramesUntilTheDelegateHasNoMore)
{
    auto mov = writer("pulled.mov", CaptureFileType::QuickTimeMovie, false, true);
    ASSERT_NE(mov, nullptr);
    FrameSource source;
    // The delegate has to be in place before startWriteVideoSample, which begins to take frames
    // from it.
    mov->setDelegate(&source);
    mov->start();
    mov->startWriteVideoSample();
    // The count shows how far the writer has pulled, so the test stops it once the tenth frame has
    // been taken.
    ASSERT_TRUE(waitUntil([&] { return source.next_ == 10; }, 10000));
    mov->stop();
    mov->waitUntilFinished();
    ASSERT_EQ(mov->status(), QMAssetWriter::Status::Completed);
    const std::optional<SoundFileFacts> facts = readSoundFile(path("pulled.mov"));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->videoStreams, 1);
    EXPECT_EQ(facts->audioStreams, 0);
}

} // namespace
