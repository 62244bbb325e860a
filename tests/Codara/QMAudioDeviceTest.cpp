/*
 * Checks that QMAudioDevice pulls sound from its data source on a thread of its own, stops pulling
 * when paused, closed or destroyed, and leaves the program's signal handlers alone. ToneSource
 * serves as both delegate and data source and counts the fills under a mutex, so the test thread
 * can wait for progress or see that there is none. DriverChoice selects the SDL driver through the
 * environment and has to be in place before the device is opened.
 */
#include <QMAudioDevice.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// A steady tone that counts the buffers it was asked for and the thread that asked.
class ToneSource final : public QMAudioDeviceDataSource, public QMAudioDeviceDelegate {
public:
    int audioDeviceWantedChannels() override { return 2; }
    int audioDeviceWantedSamplerate() override { return 48000; }
    void audioDeviceDidOpen(QMAudioDevice* device) override { openedFormat = device->fmt(); }

    int audioDeviceFillBuffer(uint8_t* buffer, int length, void*) override
    {
        auto* samples = reinterpret_cast<int16_t*>(buffer);
        // Samples are interleaved stereo, so i / 2 is the sample frame. 50 frames high and 50 low
        // make a period of 100, which is 480 Hz at 48000.
        for (int i = 0; i < length / 2; ++i)
            samples[i] = static_cast<int16_t>((i / 2) % 100 < 50 ? 3000 : -3000);
        std::lock_guard lock(mutex);
        ++fills;
        fillThread = std::this_thread::get_id();
        changed.notify_all();
        return length;
    }

    bool waitForFills(int count)
    {
        std::unique_lock lock(mutex);
        // Returns at once if the count is already reached, and false after ten seconds, so a
        // silent device fails the test instead of hanging it.
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return fills >= count; });
    }

    int fillCount()
    {
        std::lock_guard lock(mutex);
        return fills;
    }

    AVSampleFormat openedFormat = AV_SAMPLE_FMT_NONE;
    std::thread::id fillThread;

private:
    std::mutex mutex;
    std::condition_variable changed;
    int fills = 0;
};

// Sets SDL's audio driver for the test and puts the previous choice back.
class DriverChoice {
public:
    explicit DriverChoice(const char* driver)
    {
        // Copied into a string because the pointer from getenv() may become invalid with the
        // setenv() below.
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

void (*signalHandler(int signal))(int)
{
    struct sigaction action {};
    // A null new action only asks for the current one and changes nothing.
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

void playsAndStops(const char* driver)
{
    DriverChoice choice(driver);
    ToneSource source;
    // Declared after the source and the driver choice, so it is destroyed before them even when an
    // ASSERT returns early.
    QMAudioDevice device;
    device.setDelegate(&source);
    device.setDatasource(&source);
    const auto interruptHandler = signalHandler(SIGINT);
    const auto terminateHandler = signalHandler(SIGTERM);
    ASSERT_TRUE(device.openAudio());
    // The program keeps its own signal handling.
    EXPECT_EQ(signalHandler(SIGINT), interruptHandler);
    EXPECT_EQ(signalHandler(SIGTERM), terminateHandler);
    EXPECT_EQ(source.openedFormat, AV_SAMPLE_FMT_S16);
    EXPECT_EQ(device.channels(), 2);
    EXPECT_EQ(device.sampleRate(), 48000);

    device.play();
    ASSERT_TRUE(source.waitForFills(5));
    EXPECT_NE(source.fillThread, std::this_thread::get_id());

    device.pause();
    // A fill already under way may still finish after pause(), so the count is taken after a short
    // wait and then has to stand still.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int paused = source.fillCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(source.fillCount(), paused);

    device.play();
    ASSERT_TRUE(source.waitForFills(paused + 2));
    device.closeAudio();
    // Unlike after pause(), no grace is given: once closeAudio() returns, not one more fill may
    // come.
    const int closed = source.fillCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(source.fillCount(), closed);
    EXPECT_FALSE(device.isOpen());
}

TEST(QMAudioDeviceTest, PullsFromItsDataSourceOnItsOwnThreadWithTheDummyDriver)
{
    playsAndStops("dummy");
}

TEST(QMAudioDeviceTest, PullsFromItsDataSourceThroughPulseAudio)
{
    if (!std::getenv("MONTAVIO_TEST_SINK"))
        GTEST_SKIP() << "no PulseAudio test sink (run through ./dev test)";
    playsAndStops("pulseaudio");
}

TEST(QMAudioDeviceTest, AnUnknownDriverIsRefusedAndADeviceClosesWhenDestroyed)
{
    {
        // The inner scope ends this choice before the next one begins, so each restores what it
        // found.
        DriverChoice choice("no-such-driver");
        QMAudioDevice device;
        EXPECT_FALSE(device.openAudio());
    }
    DriverChoice choice("dummy");
    ToneSource source;
    {
        QMAudioDevice device;
        device.setDatasource(&source);
        ASSERT_TRUE(device.openAudio());
        device.play();
        ASSERT_TRUE(source.waitForFills(1));
    } // closes before the source goes
    const int count = source.fillCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(source.fillCount(), count);
}

} // namespace
