#pragma once
// Sound mixed ahead of the play position by a thread of its own, so that the sound device's
// callback only copies: reading and decoding files and taking the tracks' locks happen here.
// Chunks follow one another from a start position, each as long as the last one asked for; a
// chunk asked for that is not mixed yet is an underrun (the callback plays silence) and the
// mixing starts again after it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

class GFSoundAhead {
public:
    // Mixes `size` bytes at `timestampUs` into `buffer`; answers what the group's mix answers.
    using Mix = std::function<int(int16_t* buffer, int size, int64_t timestampUs)>;
    // The sound's length in microseconds.
    using Length = std::function<int64_t()>;
    // The microseconds that `bytes` of sound last.
    using ChunkTime = std::function<int64_t(int bytes)>;

    struct Chunk {
        int result = 0; // the mix's answer
        int64_t soundLengthUs = 0; // the sound's length when it was mixed
    };

    GFSoundAhead(Mix mix, Length length, ChunkTime chunkTime, int chunksAhead = 12);
    // Stops the mixing thread and joins it.
    ~GFSoundAhead();
    GFSoundAhead(const GFSoundAhead&) = delete;
    GFSoundAhead& operator=(const GFSoundAhead&) = delete;

    // For the device's callback: copies the chunk of `size` bytes at `positionUs` into `buffer`.
    // Nothing when it is not mixed yet: the buffer is silenced, the underrun counted, and the
    // mixing goes on from the chunk after it.
    std::optional<Chunk> take(uint8_t* buffer, int size, int64_t positionUs);
    // The play position moved: what was mixed ahead is dropped and the mixing starts there.
    void restartAt(int64_t positionUs);
    // The sound changed: chunks mixed after the first `keepChunks` are mixed again.
    void remix(int keepChunks);
    // The sound's length at the latest mix.
    int64_t soundLengthUs() const { return soundLengthUs_; }
    // Waits until the chunk of `size` bytes at `positionUs` is mixed; NO after `timeout`.
    bool waitForChunk(int64_t positionUs, int size, std::chrono::milliseconds timeout);
    int64_t underruns() const;

private:
    struct Block {
        int64_t positionUs = 0;
        std::vector<uint8_t> bytes;
        Chunk chunk;
    };
    void run(const std::stop_token& stop);
    bool holds(int64_t positionUs, int size) const;
    void restartLocked(int64_t positionUs);

    const Mix mix_;
    const Length length_;
    const ChunkTime chunkTime_;
    const size_t chunksAhead_;

    mutable std::mutex mutex_;
    std::condition_variable_any wake_; // the mixing thread: room, or a restart
    std::condition_variable mixed_; // a chunk was mixed
    std::deque<Block> blocks_;
    int64_t nextPositionUs_ = 0;
    int chunkBytes_ = 4096;
    uint64_t generation_ = 0; // a restart drops a chunk mixed before it
    int64_t underruns_ = 0;
    std::vector<uint8_t> spare_; // the bytes of a chunk played, mixed into again
    std::atomic<int64_t> soundLengthUs_ { 0 };

    // Last: it uses everything above.
    std::jthread thread_;
};
