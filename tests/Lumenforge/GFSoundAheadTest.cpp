#include <GFSoundAhead.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// 1,000 µs a chunk of any size, so that positions are easy to read.
constexpr int kSize = 64;
constexpr int64_t kChunkUs = 1000;

// A mix whose every sample is the chunk's position in milliseconds, that records the threads it
// ran on and that can be held shut like a slow disk.
class Mixer {
public:
    GFSoundAhead::Mix mix()
    {
        return [this](int16_t* buffer, int size, int64_t timestampUs) {
            {
                std::unique_lock lock(mutex_);
                threads_.push_back(std::this_thread::get_id());
                opened_.wait(lock, [this] { return open_; });
            }
            std::fill(buffer, buffer + size / 2, static_cast<int16_t>(timestampUs / kChunkUs));
            return size;
        };
    }
    void setOpen(bool open)
    {
        {
            std::lock_guard lock(mutex_);
            open_ = open;
        }
        opened_.notify_all();
    }
    bool ranOn(std::thread::id id)
    {
        std::lock_guard lock(mutex_);
        return std::find(threads_.begin(), threads_.end(), id) != threads_.end();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = true;
    std::vector<std::thread::id> threads_;
};

struct AheadTest : testing::Test {
    ~AheadTest() override { mixer.setOpen(true); } // the mixing thread ends only with its mix

    // Takes the chunk at `positionUs`; answers its first sample, or -1 for an underrun.
    int take(int64_t positionUs)
    {
        std::vector<int16_t> buffer(kSize / 2, 0x55);
        const auto chunk = ahead.take(reinterpret_cast<uint8_t*>(buffer.data()), kSize, positionUs);
        return chunk ? buffer.front() : -1;
    }

    Mixer mixer;
    GFSoundAhead ahead { mixer.mix(), [] { return int64_t(60000000); }, [](int) { return kChunkUs; }, 4 };
};

TEST_F(AheadTest, ChunksMixedAheadOnTheirOwnThreadAreCopiedInOrder)
{
    ASSERT_TRUE(ahead.waitForChunk(0, kSize, 10s));
    for (int k = 0; k < 10; ++k) {
        ASSERT_TRUE(ahead.waitForChunk(k * kChunkUs, kSize, 10s));
        EXPECT_EQ(take(k * kChunkUs), k);
    }
    EXPECT_EQ(ahead.underruns(), 0);
    EXPECT_FALSE(mixer.ranOn(std::this_thread::get_id())) << "the taker never mixes";
}

TEST_F(AheadTest, ATakerNeverWaitsForASlowMixAndCountsTheUnderrun)
{
    ASSERT_TRUE(ahead.waitForChunk(0, kSize, 10s));
    mixer.setOpen(false); // the disk stalls
    ahead.restartAt(50 * kChunkUs);
    EXPECT_EQ(take(50 * kChunkUs), -1) << "silence instead of a wait";
    EXPECT_EQ(ahead.underruns(), 1);
    mixer.setOpen(true);
    // Mixing goes on after the chunk played as silence.
    ASSERT_TRUE(ahead.waitForChunk(51 * kChunkUs, kSize, 10s));
    EXPECT_EQ(take(51 * kChunkUs), 51);
}

TEST_F(AheadTest, ARestartDropsWhatWasMixedForTheOldPlace)
{
    ASSERT_TRUE(ahead.waitForChunk(0, kSize, 10s));
    ahead.restartAt(200 * kChunkUs);
    ASSERT_TRUE(ahead.waitForChunk(200 * kChunkUs, kSize, 10s));
    EXPECT_EQ(take(200 * kChunkUs), 200);
    // A late callback that skipped a chunk finds the one it asks for.
    ASSERT_TRUE(ahead.waitForChunk(202 * kChunkUs, kSize, 10s));
    EXPECT_EQ(take(202 * kChunkUs), 202);
    EXPECT_EQ(ahead.underruns(), 0);
}

} // namespace
