/*
 * Checks QMReadFile as a player or exporter would use it: options are set first, then openFile(),
 * then repeated reads of sound or frames with seeks between. The expected numbers come from the
 * fixtures: a movie with a frame every 40000 microseconds, and a sound file that is silent for one
 * second and loud for the next. Helpers collect sound until the reader runs out and cut out the
 * part of a frame where subtitles appear. Times are in microseconds throughout, and sound is read
 * as interleaved 16-bit samples.
 */
#include "MediaFixtures.h"

#include <CodaraConfig.h>
#include <QMReadFile.h>
#include <UserDefaults.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using fixtures::Library;

// A volume of 256 leaves the sound as it is; the window test shows 128 halving it and 1024 raising
// it fourfold.
QMAudioParam format(int channels, int rate, int volume = 256)
{
    QMAudioParam param;
    param.setChannels(channels);
    param.setSample_rate(rate);
    param.setSample_fmt(AV_SAMPLE_FMT_S16);
    param.setAudio_volume(volume);
    return param;
}

// Every sample the reader hands out, in chunks of 4096 bytes, and the first time stamp.
std::vector<int16_t> readAllSound(QMReadFile& reader, const QMAudioParam& param, int64_t* firstTime = nullptr)
{
    std::vector<int16_t> all;
    std::vector<int16_t> chunk(2048);
    // The limit on calls ends the loop even if a reader never reports its end.
    for (int calls = 0; calls < 100000; ++calls) {
        int64_t time = -1;
        const int bytes = reader.getAudioSample(reinterpret_cast<uint8_t*>(chunk.data()), 4096, &time, param, false);
        if (bytes <= 0)
            break;
        // Only the first chunk that holds sound sets the time; without any, the caller's value
        // stays untouched.
        if (all.empty() && firstTime)
            *firstTime = time;
        all.insert(all.end(), chunk.begin(), chunk.begin() + bytes / 2);
    }
    return all;
}

int peak(const std::vector<int16_t>& samples, std::size_t from, std::size_t to)
{
    int result = 0;
    // Widened to int first, so that -32768 has the absolute value 32768, which 16 bits cannot
    // hold. The range is cut at the end of the samples, and an empty one gives 0.
    for (std::size_t i = from; i < to && i < samples.size(); ++i)
        result = std::max(result, std::abs(int(samples[i])));
    return result;
}

class QMReadFileTest : public testing::Test {
protected:
    // A new store in memory for each test keeps defaults saved by one test out of the next.
    void SetUp() override { mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>()); }
};

TEST_F(QMReadFileTest, SoundComesAtTheRequestedRateAndChannels)
{
    struct Case {
        int channels;
        int rate;
    };
    for (const Case c : {Case {2, 48000}, Case {1, 22050}, Case {6, 44100}}) {
        QMReadFile reader;
        reader.setGiveupVideo(true);
        reader.setDisableSubtitle(true);
        ASSERT_TRUE(reader.openFile(Library::shared().mp3WithCover()));
        int64_t first = -1;
        const std::vector<int16_t> samples = readAllSound(reader, format(c.channels, c.rate), &first);
        // The vector counts single samples, so both divisions are needed: 2 s at 6 channels and
        // 44100 Hz are 529200 samples.
        const double seconds = double(samples.size()) / c.channels / c.rate;
        EXPECT_NEAR(seconds, 2.0, 0.06) << c.channels << " " << c.rate;
        EXPECT_NEAR(first, 0, 1000);
        EXPECT_TRUE(reader.audioReachEnd());
        // A mono source reaches every channel alike.
        for (std::size_t i = 10000; i < 10100; ++i)
            EXPECT_EQ(samples[i * c.channels], samples[i * c.channels + c.channels - 1]);
    }
}

TEST_F(QMReadFileTest, WindowVolumeAndTimeStampsOfSound)
{
    QMReadFile reader;
    reader.setGiveupVideo(true);
    // The window lies wholly in the loud second, so every stretch of it carries sound to measure.
    reader.setStart_time(1'200'000);
    reader.setStop_time(1'700'000);
    ASSERT_TRUE(reader.openFile(Library::shared().silenceThenLoud()));
    EXPECT_EQ(reader.duration(), 500'000);
    int64_t first = -1;
    const std::vector<int16_t> full = readAllSound(reader, format(2, 48000), &first);
    EXPECT_EQ(first, 1'200'000);
    // Half a second at 48000 Hz is 24000 sample frames; the division by 2 turns stereo samples
    // into frames.
    EXPECT_NEAR(double(full.size()) / 2, 24000, 2);
    EXPECT_GT(peak(full, 0, full.size()), 29000);

    // The first pass has read to the end of the window, so the reader goes back to its start and
    // the two volumes can be compared sample by sample.
    ASSERT_TRUE(reader.seekFile(1'200'000, false));
    const std::vector<int16_t> half = readAllSound(reader, format(2, 48000, 128));
    ASSERT_EQ(half.size(), full.size());
    for (std::size_t i = 0; i < full.size(); i += 997)
        EXPECT_NEAR(half[i], full[i] / 2, 1);

    ASSERT_TRUE(reader.seekFile(1'200'000, false));
    const std::vector<int16_t> loud = readAllSound(reader, format(2, 48000, 1024));
    // Four times a peak above 29000 does not fit into 16 bits. Only the lower limit, -32768, gives
    // this peak, since the upper one is 32767.
    EXPECT_EQ(peak(loud, 0, loud.size()), 32768); // saturates instead of wrapping
}

TEST_F(QMReadFileTest, SeekingSoundIsSampleExactAndTheBlockFlagChangesNothing)
{
    QMReadFile reader;
    reader.setGiveupVideo(true);
    ASSERT_TRUE(reader.openFile(Library::shared().silenceThenLoud()));
    const std::vector<int16_t> whole = readAllSound(reader, format(1, 44100));
    // 1.5 s at 44100 Hz is sample 66150, the offset used in the comparison below.
    ASSERT_TRUE(reader.seekFile(1'500'000, false));
    std::vector<int16_t> chunk(1000);
    int64_t time = 0;
    // This read passes true as its last argument where the reference pass used false, and must
    // bring the same samples.
    ASSERT_EQ(reader.getAudioSample(reinterpret_cast<uint8_t*>(chunk.data()), 2000, &time, format(1, 44100), true), 2000);
    EXPECT_EQ(time, 1'500'000);
    for (std::size_t i = 0; i < chunk.size(); ++i)
        ASSERT_EQ(chunk[i], whole[66150 + i]) << i;
}

TEST_F(QMReadFileTest, WindowMovesFromAnotherThreadWhileSoundIsRead)
{
    QMReadFile reader;
    reader.setGiveupVideo(true);
    // With looping the reads never run out for good, so the sound thread stays busy as long as
    // windows move.
    reader.setLoop(true);
    ASSERT_TRUE(reader.openFile(Library::shared().silenceThenLoud()));
    std::atomic<bool> done {false};
    std::atomic<int> reads {0};
    std::thread sound([&] {
        std::vector<uint8_t> chunk(4096);
        int64_t time = 0;
        while (!done) {
            const int bytes = reader.getAudioSample(chunk.data(), 4096, &time, format(2, 48000), false);
            EXPECT_GE(bytes, 0);
            ++reads;
        }
    });
    // Moves interleave with reads until both have happened many times.
    for (int i = 0; i < 200 || reads < 200; ++i) {
        // Starts run from 0 to 0.9 s and windows last half a second, so the latest end, 1.4 s,
        // stays within the 2 s file.
        const int64_t start = (i % 10) * 100'000;
        reader.updateStartTime(start, start + 500'000);
        reader.seekFile(start, false);
        EXPECT_EQ(reader.start_time(), start);
        std::this_thread::yield();
    }
    // Has to come before join(), as the thread leaves its loop only when it sees this flag.
    done = true;
    sound.join();
}

TEST_F(QMReadFileTest, FadesRiseFromAndFallToSilenceWithinTheWindow)
{
    CodaraConfig::setFadeInOut(true);
    CodaraConfig::setFadeInDuration(0.2);
    CodaraConfig::setFadeOutDuration(0.1);
    QMReadFile reader;
    reader.setGiveupVideo(true);
    // Starting where the loud part begins gives an even level, so any change in the peaks comes
    // from the fades.
    reader.setStart_time(1'000'000);
    ASSERT_TRUE(reader.openFile(Library::shared().silenceThenLoud()));
    const std::vector<int16_t> samples = readAllSound(reader, format(1, 48000));
    ASSERT_NEAR(double(samples.size()), 48000, 100);
    const std::size_t end = samples.size();
    // Samples 12000 to 36000 are 0.25 to 0.75 s. The fade-in ends at 0.2 s and the fade-out begins
    // at 0.9 s, so neither touches them.
    const int full = peak(samples, 12000, 36000); // unfaded middle
    EXPECT_GT(full, 29000);
    EXPECT_LT(peak(samples, 0, 480), full * 0.06);                  // first 10 ms of a 200 ms fade-in
    EXPECT_NEAR(peak(samples, 4560, 5040), full * 0.5, full * 0.06); // around 100 ms
    // The fade-out lasts 4800 samples; 2400 before the end it is half done, so half the level is
    // expected.
    EXPECT_NEAR(peak(samples, end - 2640, end - 2160), full * 0.5, full * 0.06);
    // The last 240 of 4800 samples reach at most 5 percent of the full level.
    EXPECT_LT(peak(samples, end - 240, end), full * 0.06);
}

TEST_F(QMReadFileTest, WaveformLevelsFollowTheLoudness)
{
    CodaraConfig::setAudioWaveSamples(20);
    QMReadFile reader;
    reader.setDisableVideo(true);
    ASSERT_TRUE(reader.openFile(Library::shared().silenceThenLoud()));
    int32_t* levels = nullptr;
    const int count = reader.genVolumeSamples(&levels);
    // 20 levels a second for a file of 2 s.
    ASSERT_EQ(count, 40);
    ASSERT_NE(levels, nullptr);
    // Levels 19 and 20 lie next to the change at 1 s and are left out of both loops, since either
    // may hold a little of the other side.
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(levels[i], 0) << i;
    for (int i = 21; i < 40; ++i)
        EXPECT_GE(levels[i], 250) << i;
    // The array was allocated for the caller, who releases it with free().
    std::free(levels);
}

TEST_F(QMReadFileTest, FramesComeInOrderAfterAccurateAndFastSeeks)
{
    QMReadFile reader;
    reader.setDisableAudio(true);
    ASSERT_TRUE(reader.openFile(Library::shared().movieWithSubtitles()));
    ASSERT_EQ(reader.width(), 320);
    ASSERT_EQ(reader.height(), 240);
    const uint8_t* frame = nullptr;
    int64_t time = -1;
    ASSERT_TRUE(reader.getVideoARGBFrame(&frame, &time, false));
    EXPECT_EQ(time, 0);
    EXPECT_EQ(reader.nextVideoTimeStamp(), 40000);
    EXPECT_EQ(frame[0], 255); // opaque ARGB

    for (const bool accurate : {true, false}) {
        // Frame 38 begins at 1520000 and is shown until 1560000, so it is the one an accurate seek
        // to 1530000 must find. A fast seek may land on an earlier frame.
        ASSERT_TRUE(reader.seekFile(1'530'000, accurate));
        ASSERT_TRUE(reader.getVideoARGBFrame(&frame, &time, false));
        if (accurate) {
            EXPECT_EQ(time, 1'520'000);
        } else {
            EXPECT_LE(time, 1'530'000);
        }
        int64_t previous = time;
        int count = 1;
        while (reader.getVideoARGBFrame(&frame, &time, false)) {
            EXPECT_EQ(time, previous + 40000);
            previous = time;
            ++count;
        }
        // The movie has 75 frames, so the last, number 74, begins at 74 * 40000.
        EXPECT_EQ(previous, 2'960'000);
        if (accurate) {
            // Frames 38 to 74 are 37; after a fast seek the count depends on where it landed.
            EXPECT_EQ(count, 37);
        }
    }
}

TEST_F(QMReadFileTest, LoopingWindowAnswersItsEndOnceThenStartsOver)
{
    QMReadFile reader;
    reader.setDisableAudio(true);
    reader.setStart_time(1'000'000);
    reader.setStop_time(1'200'000);
    reader.setLoop(true);
    ASSERT_TRUE(reader.openFile(Library::shared().movieWithSubtitles()));
    std::vector<int64_t> times;
    int64_t time = 0;
    // Eleven reads cover five frames, the one failed read that marks the end, and the five frames
    // of the second round. The frame at 1200000 is missing because the stop time is not part of
    // the window.
    for (int i = 0; i < 11; ++i)
        times.push_back(reader.getVideoARGBFrame(nullptr, &time, false) ? time : -1);
    const std::vector<int64_t> expected {1'000'000, 1'040'000, 1'080'000, 1'120'000, 1'160'000, -1,
                                         1'000'000, 1'040'000, 1'080'000, 1'120'000, 1'160'000};
    EXPECT_EQ(times, expected);

    // A window that starts inside a frame starts with the frame that shows its start.
    QMReadFile once;
    once.setDisableAudio(true);
    // 2900000 falls into frame 72, which is shown from 2880000 to 2920000.
    once.setStart_time(2'900'000);
    ASSERT_TRUE(once.openFile(Library::shared().movieWithSubtitles()));
    times.clear();
    for (int i = 0; i < 5; ++i)
        times.push_back(once.getVideoARGBFrame(nullptr, &time, false) ? time : -1);
    // Without looping the end is answered again at each further read, until reset() goes back to
    // the start of the window.
    EXPECT_EQ(times, (std::vector<int64_t> {2'880'000, 2'920'000, 2'960'000, -1, -1}));
    once.reset();
    EXPECT_TRUE(once.getVideoARGBFrame(nullptr, &time, false));
    EXPECT_EQ(time, 2'880'000);
}

// The bottom band of a frame, where subtitles are drawn, as bytes.
std::vector<uint8_t> bottomBand(QMReadFile& reader, int64_t at)
{
    // An accurate seek is needed here: two readers are compared at the same time, and they must
    // show the same frame.
    reader.seekFile(at, true);
    const uint8_t* frame = nullptr;
    int64_t time = 0;
    if (!reader.getVideoARGBFrame(&frame, &time, false))
        return {};
    const std::size_t row = std::size_t(reader.width()) * 4;
    // Rows follow each other without gaps at 4 bytes a pixel. At 320x240 the band is rows 180 to
    // 239, which is 60 * 1280 = 76800 bytes.
    return std::vector<uint8_t>(frame + row * (reader.height() * 3 / 4), frame + row * reader.height());
}

TEST_F(QMReadFileTest, SubtitlesOfTheStreamOrOfAFileAreDrawnInTheirTimes)
{
    const QString movie = Library::shared().movieWithSubtitles();
    // A second reader of the same movie without subtitles gives the reference, so any difference
    // between the bands is drawn text.
    QMReadFile plain;
    plain.setDisableAudio(true);
    ASSERT_TRUE(plain.openFile(movie));
    QMReadFile subtitled;
    subtitled.setDisableAudio(true);
    subtitled.setSubtitleIndex(3);
    ASSERT_TRUE(subtitled.openFile(movie));

    subtitled.getVideoARGBFrame(nullptr, nullptr, false); // reads the stream from its start
    EXPECT_NE(bottomBand(subtitled, 1'000'000), bottomBand(plain, 1'000'000));
    // 1.8 s lies between the stream's cues, which end at 1.5 s and resume at 2.0 s.
    EXPECT_EQ(bottomBand(subtitled, 1'800'000), bottomBand(plain, 1'800'000));

    ASSERT_TRUE(subtitled.loadPluginSubtitleFile(Library::shared().srtFile()));
    // 0.6 s is inside the stream's first cue but before the file's only one; 1.8 s is the reverse.
    // Together they show which source is drawn.
    EXPECT_EQ(bottomBand(subtitled, 600'000), bottomBand(plain, 600'000)); // the file replaces the stream
    EXPECT_NE(bottomBand(subtitled, 1'800'000), bottomBand(plain, 1'800'000));
    ASSERT_TRUE(subtitled.loadPluginSubtitleFile(QString()));
    ASSERT_TRUE(subtitled.changeSubtitleStream(-1));
    // Both sources have a cue at 1.0 s, so equal bands prove that the file was dropped and the
    // stream switched off.
    EXPECT_EQ(bottomBand(subtitled, 1'000'000), bottomBand(plain, 1'000'000));
    EXPECT_FALSE(subtitled.loadPluginSubtitleFile(Library::shared().path(QStringLiteral("missing.srt"))));
}

TEST_F(QMReadFileTest, SubtitleLettersAreInTheirColourOverTheOutline)
{
    CodaraConfig::setSubtitleFontSize(90); // letters with stems several pixels wide at 240 lines
    const QString movie = Library::shared().movieWithSubtitles();
    QMReadFile plain;
    plain.setDisableAudio(true);
    ASSERT_TRUE(plain.openFile(movie));
    QMReadFile subtitled;
    subtitled.setDisableAudio(true);
    subtitled.setSubtitleIndex(3);
    ASSERT_TRUE(subtitled.openFile(movie));
    subtitled.getVideoARGBFrame(nullptr, nullptr, false);
    const std::vector<uint8_t> with = bottomBand(subtitled, 1'000'000);
    const std::vector<uint8_t> without = bottomBand(plain, 1'000'000);
    // The loop below indexes both bands with one counter, so their sizes must agree.
    ASSERT_EQ(with.size(), without.size());
    // White letters (the default colour): pixels that turned white where the picture was not.
    const auto white = [](const uint8_t* argb) { return argb[1] >= 230 && argb[2] >= 230 && argb[3] >= 230; };
    int letters = 0;
    for (std::size_t i = 0; i < with.size(); i += 4)
        letters += white(&with[i]) && !white(&without[i]) ? 1 : 0;
    // A low limit is enough, because the exact number of pixels depends on the font at hand.
    EXPECT_GE(letters, 20);
}

TEST_F(QMReadFileTest, SoundStreamsCanBeChosenAndChanged)
{
    const QString movie = Library::shared().movieWithSubtitles();
    QMReadFile reader;
    reader.setGiveupVideo(true);
    reader.setAudioIndex(2);
    ASSERT_TRUE(reader.openFile(movie));
    std::vector<int16_t> chunk(2048);
    int64_t time = 0;
    // 4096 bytes are 1024 stereo sample frames, which moves the reader on by 21333 microseconds.
    ASSERT_EQ(reader.getAudioSample(reinterpret_cast<uint8_t*>(chunk.data()), 4096, &time, format(2, 48000), false), 4096);
    EXPECT_TRUE(reader.changeAudioStream(1));
    ASSERT_EQ(reader.getAudioSample(reinterpret_cast<uint8_t*>(chunk.data()), 4096, &time, format(2, 48000), false), 4096);
    // The new stream goes on where the old one stopped: the time is that of the second chunk, not
    // 0.
    EXPECT_EQ(time, 1024 * 1000000LL / 48000);
    EXPECT_FALSE(reader.changeAudioStream(0)); // the picture stream

    QMReadFile noSuchStream;
    noSuchStream.setGiveupVideo(true);
    // Number 3 exists in the movie but is its subtitle stream, so it cannot be chosen as sound.
    noSuchStream.setAudioIndex(3);
    EXPECT_FALSE(noSuchStream.openFile(movie));
}

TEST_F(QMReadFileTest, BadFilesAndCallsAnswerTheirFailureValues)
{
    const QString movie = Library::shared().movieWithSubtitles();
    for (const QString& path : {Library::shared().path(QStringLiteral("nothing.mov")),
                                QStringLiteral("http://127.0.0.1:9/a.mp4"), QStringLiteral("concat:") + movie}) {
        QMReadFile reader;
        EXPECT_FALSE(reader.openFile(path)) << path.toStdString();
    }
    QMReadFile closed;
    std::vector<uint8_t> buffer(4096);
    // Starts with some address that is not null, so the check below proves that the failed call
    // cleared it. It is never followed.
    int32_t* levels = reinterpret_cast<int32_t*>(&closed);
    // A reader that was never opened answers -1 for sound, which differs from the 0 bytes that a
    // read may also give.
    EXPECT_EQ(closed.getAudioSample(buffer.data(), 4096, nullptr, format(2, 48000), false), -1);
    EXPECT_FALSE(closed.getVideoARGBFrame(nullptr, nullptr, false));
    EXPECT_FALSE(closed.seekFile(0, true));
    EXPECT_EQ(closed.genVolumeSamples(&levels), 0);
    EXPECT_EQ(levels, nullptr);

    QMReadFile sound; // a sound file has no pictures, and a float format is refused
    ASSERT_TRUE(sound.openFile(Library::shared().silenceThenLoud()));
    EXPECT_FALSE(sound.getVideoARGBFrame(nullptr, nullptr, false));
    QMAudioParam floats = format(2, 48000);
    floats.setSample_fmt(AV_SAMPLE_FMT_FLT);
    EXPECT_EQ(sound.getAudioSample(buffer.data(), 4096, nullptr, floats, false), -1);

    QMReadFile picturesOnly;
    picturesOnly.setDisableAudio(true);
    // With sound disabled a sound file has nothing left to offer, so it does not open at all.
    EXPECT_FALSE(picturesOnly.openFile(Library::shared().silenceThenLoud()));
}

} // namespace
