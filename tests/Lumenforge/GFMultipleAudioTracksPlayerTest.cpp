/*
 * Drives a GFMultipleAudioTracksPlayer buffer by buffer and checks its clock, its output and what
 * it tells its delegate. The fixture gives the player one track with a 0.1 s clip, and its fill()
 * acts as the audio device: it waits for the mix, then asks for one chunk. The listener supplies
 * the picture's length and counts the callbacks, so a test sets that length before it fills. The
 * device tests at the end let an SDL driver do the pulling instead.
 */
#include "FakeAudioReader.h"

#include <GFMultipleAudioTracksPlayer.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

// 4,096 bytes at 48 kHz stereo 16-bit: 1,024 frames, 21,333 µs.
constexpr int kLength = 4096;
constexpr int64_t kChunkUs = 21333;

class Listener final : public QMAudioPlayerDelegate {
public:
    std::optional<int64_t> audioPlayerSynchronizedVideoDuration() override
    {
        if (videoDurationUs < 0)
            return std::nullopt;
        return videoDurationUs;
    }
    void audioPlayerDidFinished(GFMultipleAudioTracksPlayer*) override { ++finished; }
    void audioPlayer(GFMultipleAudioTracksPlayer*, double percent) override
    {
        lastPercent = percent;
        ++progress;
    }

    // Atomic because the callbacks can run on the thread that fills buffers while the test's
    // thread reads these values.
    std::atomic<int64_t> videoDurationUs { -1 };
    std::atomic<int> finished { 0 };
    std::atomic<int> progress { 0 };
    std::atomic<double> lastPercent { -1 };
};

// A player whose one track holds a clip of `seconds` at the start of the timeline.
class PlayerTest : public testing::Test {
protected:
    PlayerTest()
    {
        auto track = std::make_shared<GFAudioTrack>(FakeAudioReader::factory(48000, log));
        player.audioSource().addTrack(track);
        tagAudioTrackObject clip;
        clip.path = "1";
        clip.stop_time = 0.1;
        clip.volume = 256;
        track->insertAudio(clip, 0);
        player.setDelegate(&listener);
    }
    // Detached while every member is still alive. After this body the members go in reverse order,
    // the player before the listener.
    ~PlayerTest() override { player.setDelegate(nullptr); }

    // Fills one buffer once its sound is mixed; answers whether it holds any sound.
    bool fill(int& result)
    {
        EXPECT_TRUE(player.waitUntilMixed(kLength, std::chrono::seconds(10)));
        // Starts as non-zero bytes, so a buffer left untouched counts as sound; silence is seen
        // only if zeros are really written.
        std::vector<uint8_t> buffer(kLength, 0x55);
        result = player.audioDeviceFillBuffer(buffer.data(), kLength, nullptr);
        return std::any_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b != 0; });
    }

    std::shared_ptr<FakeAudioLog> log = std::make_shared<FakeAudioLog>();
    Listener listener;
    GFMultipleAudioTracksPlayer player;
};

TEST_F(PlayerTest, APictureLongerThanTheSoundPlaysSilenceToItsEndThenFinishesOnce)
{
    listener.videoDurationUs = 300000;
    int result = 0;
    int chunks = 0;
    while (listener.finished == 0 && chunks < 100) {
        const int64_t before = player.timeStamp();
        const bool sound = fill(result);
        ++chunks;
        if (listener.finished)
            break;
        // A chunk has sound if it starts before the clip's end: the one at 85,332 µs does, the
        // next at 106,665 µs does not.
        EXPECT_EQ(sound, before < 100000) << before;
        EXPECT_EQ(player.timeStamp(), before + kChunkUs);
    }
    EXPECT_EQ(listener.finished, 1);
    EXPECT_LE(result, 0);
    EXPECT_EQ(player.timeStamp(), 0);
    // 300000 / 21333 is 14, so 14 chunks end at 298,662 µs, the 15th passes the end at 319,995 and
    // the 16th finishes. The 15th is also the last to report progress: 298662 * 100 / 100000 gives
    // 298, past 100 because the sound is shorter than the picture.
    EXPECT_EQ(chunks, 300000 / kChunkUs + 2); // 15 chunks to reach 0.3 s, then the one that ends
    // Progress in whole percent of the sound's length, from where the chunk starts.
    EXPECT_DOUBLE_EQ(listener.lastPercent, double(int64_t(14 * kChunkUs) * 100 / 100000));

    EXPECT_TRUE(fill(result)); // plays from the start again
    EXPECT_EQ(listener.finished, 1);
}

TEST_F(PlayerTest, WithoutAPictureLengthTheSoundEndsWhenTheTracksHaveNothingMore)
{
    listener.videoDurationUs = -1;
    int result = 0;
    int chunks = 0;
    while (listener.finished == 0 && chunks < 100) {
        fill(result);
        ++chunks;
    }
    // 100000 / 21333 is 4: the fifth chunk starts at 85,332 µs and takes the last sound, and the
    // sixth finds nothing and ends playback.
    EXPECT_EQ(chunks, 100000 / kChunkUs + 2);
    EXPECT_EQ(player.timeStamp(), 0);
}

TEST_F(PlayerTest, MuteAndDisableSilenceTheOutputWhileTimeGoesOn)
{
    listener.videoDurationUs = 1000000;
    int result = 0;
    // The two switches are tried one at a time: first muted but enabled, then disabled but not
    // muted. Both rounds rewind to start inside the clip.
    for (const bool mute : { true, false }) {
        player.setMuted(mute);
        player.setDisable(!mute);
        player.setTimeStamp(0);
        EXPECT_FALSE(fill(result));
        EXPECT_GT(result, 0); // the mix itself had sound
        EXPECT_EQ(player.timeStamp(), kChunkUs);
    }
    player.setDisable(false);
    EXPECT_TRUE(fill(result));
}

TEST_F(PlayerTest, SeekingTakesAFractionOfTheSoundsLengthLimitedToIt)
{
    struct Case {
        double fraction;
        int64_t expected;
    };
    for (const Case c : { Case { 0.5, 50000 }, Case { 1.0, 100000 }, Case { 2.5, 100000 }, Case { -0.5, 0 },
             Case { 0.0, 0 }, Case { std::nan(""), 0 } }) {
        // A position no case expects, so a seek that does nothing fails even where 0 is the
        // answer.
        player.setTimeStamp(12345);
        player.seek(c.fraction);
        EXPECT_EQ(player.timeStamp(), c.expected) << c.fraction;
    }
}

TEST_F(PlayerTest, NoProgressIsReportedWhileSeeking)
{
    listener.videoDurationUs = 1000000;
    int result = 0;
    player.beginSeek();
    fill(result);
    EXPECT_EQ(listener.progress, 0);
    player.endSeek();
    fill(result);
    EXPECT_EQ(listener.progress, 1);
}

TEST_F(PlayerTest, SeeksAndFillsFromTwoThreads)
{
    listener.videoDurationUs = 200000;
    std::atomic<bool> done { false };
    std::thread filler([&] {
        std::vector<uint8_t> buffer(kLength);
        for (int i = 0; i < 3000; ++i)
            player.audioDeviceFillBuffer(buffer.data(), kLength, nullptr);
        done = true;
    });
    for (int i = 0; !done; ++i) {
        player.seek((i % 11) / 10.0);
        const int64_t position = player.timeStamp();
        EXPECT_GE(position, 0);
        // Playback may pass the picture's end by less than one chunk, since a chunk that starts
        // before 200,000 µs is counted in full.
        EXPECT_LE(position, 200000 + kChunkUs);
    }
    filler.join();
}

// Sets SDL's audio driver for a test and puts the previous choice back.
class DriverChoice {
public:
    explicit DriverChoice(const char* driver)
    {
        if (const char* previous = std::getenv("SDL_AUDIODRIVER"))
            previous_ = previous;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverChoice()
    {
        if (previous_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", previous_.c_str(), 1);
    }
    DriverChoice(const DriverChoice&) = delete;
    DriverChoice& operator=(const DriverChoice&) = delete;

private:
    std::string previous_;
};

void devicePulls(const char* driver)
{
    // Declared first, so the driver is chosen before the player opens its device and is put back
    // only after the player is gone.
    DriverChoice choice(driver);
    Listener listener;
    // 60 s of picture keeps the trackless player from finishing, which would reset its time to 0,
    // within the 10 s the loop below may take.
    listener.videoDurationUs = 60000000;
    GFMultipleAudioTracksPlayer player;
    ASSERT_TRUE(player.audioDevice().isOpen());
    EXPECT_EQ(player.audioDevice().channels(), 2);
    EXPECT_EQ(player.audioDevice().sampleRate(), 48000);
    EXPECT_EQ(player.sample_fmt(), 1);
    player.setDelegate(&listener);
    player.play();
    EXPECT_TRUE(player.isRunning());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (player.timeStamp() < 100000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(player.timeStamp(), 100000);
    player.stop();
    EXPECT_FALSE(player.isRunning());
    EXPECT_EQ(player.timeStamp(), 0);
    player.setDelegate(nullptr);
}

TEST(GFMultipleAudioTracksPlayerDeviceTest, TheDummyDriverPulls48kHzStereo)
{
    devicePulls("dummy");
}

TEST(GFMultipleAudioTracksPlayerDeviceTest, APulseAudioSinkPulls48kHzStereo)
{
    if (!std::getenv("MONTAVIO_TEST_SINK"))
        GTEST_SKIP() << "no PulseAudio test sink (run through ./dev test)";
    devicePulls("pulseaudio");
}

} // namespace
