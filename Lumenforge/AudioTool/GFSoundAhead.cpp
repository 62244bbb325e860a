/*
 * Mixes sound chunks on a thread of its own and keeps a short queue of them, ordered by position,
 * for a consumer that must not wait for file reads. The thread fills the queue up to its limit and
 * take() empties it from the front. Restarts and remixes raise a generation number, by which the
 * thread recognises that the chunk it was mixing is out of date.
 */
#include "GFSoundAhead.h"

#include <algorithm>
#include <cstring>
#include <pthread.h>

// The thread starts here, so `mix` and `length` may be called before the constructor returns. At
// least one chunk is kept ahead, as with 0 the thread would wait for room forever.
GFSoundAhead::GFSoundAhead(Mix mix, Length length, ChunkTime chunkTime, int chunksAhead)
    : mix_(std::move(mix))
    , length_(std::move(length))
    , chunkTime_(std::move(chunkTime))
    , chunksAhead_(static_cast<size_t>(std::max(chunksAhead, 1)))
    , thread_([this](const std::stop_token& stop) { run(stop); })
{
}

GFSoundAhead::~GFSoundAhead()
{
    // The stop request also ends a wait for room; a mix under way is finished before the join
    // returns.
    thread_.request_stop();
    thread_.join();
}

// Call with mutex_ held. Position and size must both match exactly.
bool GFSoundAhead::holds(int64_t positionUs, int size) const
{
    return std::any_of(blocks_.begin(), blocks_.end(), [&](const Block& block) {
        return block.positionUs == positionUs && static_cast<int>(block.bytes.size()) == size;
    });
}

void GFSoundAhead::restartLocked(int64_t positionUs)
{
    ++generation_;
    blocks_.clear();
    nextPositionUs_ = positionUs;
}

std::optional<GFSoundAhead::Chunk> GFSoundAhead::take(uint8_t* buffer, int size, int64_t positionUs)
{
    if (size <= 0)
        return std::nullopt;
    std::optional<Chunk> answer;
    {
        std::lock_guard lock(mutex_);
        // Chunks before the position were skipped (a late callback); later ones wait.
        while (!blocks_.empty() && blocks_.front().positionUs < positionUs)
            blocks_.pop_front();
        if (!blocks_.empty() && blocks_.front().positionUs == positionUs
            && static_cast<int>(blocks_.front().bytes.size()) == size) {
            Block& block = blocks_.front();
            std::memcpy(buffer, block.bytes.data(), size_t(size));
            answer = block.chunk;
            // The emptied buffer goes back to the thread, which can fill it again without
            // allocating.
            spare_ = std::move(block.bytes);
            blocks_.pop_front();
        } else {
            std::memset(buffer, 0, size_t(size));
            ++underruns_;
            chunkBytes_ = size;
            // This chunk is already lost to silence, so mixing resumes after it: if a chunk lasts
            // 20,000 microseconds, a miss at 100,000 restarts at 120,000.
            restartLocked(positionUs + chunkTime_(size));
        }
    }
    wake_.notify_all();
    return answer;
}

void GFSoundAhead::restartAt(int64_t positionUs)
{
    {
        std::lock_guard lock(mutex_);
        restartLocked(positionUs);
    }
    wake_.notify_all();
}

void GFSoundAhead::remix(int keepChunks)
{
    {
        std::lock_guard lock(mutex_);
        const size_t keep = std::min(blocks_.size(), static_cast<size_t>(std::max(keepChunks, 0)));
        // With chunks at 0, 20,000 and 40,000 and two to keep, mixing resumes at 40,000. If no
        // more are held than are to be kept, it goes on at the next position.
        const int64_t from = keep < blocks_.size() ? blocks_[keep].positionUs : nextPositionUs_;
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(keep), blocks_.end());
        ++generation_; // a mix under way is of the old sound
        nextPositionUs_ = from;
    }
    wake_.notify_all();
}

bool GFSoundAhead::waitForChunk(int64_t positionUs, int size, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    while (!blocks_.empty() && blocks_.front().positionUs < positionUs)
        blocks_.pop_front();
    // A next position at or before the one asked for will still get there; one beyond it never
    // would without a restart.
    if (!holds(positionUs, size) && (nextPositionUs_ > positionUs || chunkBytes_ != size)) {
        // Not on the way: mixing starts at the chunk asked for.
        chunkBytes_ = size;
        restartLocked(positionUs);
        wake_.notify_all();
    }
    return mixed_.wait_for(lock, timeout, [&] { return holds(positionUs, size); });
}

int64_t GFSoundAhead::underruns() const
{
    std::lock_guard lock(mutex_);
    return underruns_;
}

void GFSoundAhead::run(const std::stop_token& stop)
{
    pthread_setname_np(pthread_self(), "Sound ahead");
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!wake_.wait(lock, stop, [this] { return blocks_.size() < chunksAhead_; }))
            return;
        const int64_t position = nextPositionUs_;
        const int size = chunkBytes_;
        const uint64_t generation = generation_;
        Block block;
        block.positionUs = position;
        block.bytes = std::move(spare_);
        lock.unlock();
        // The mix reads files and takes the tracks' locks: never under the chunks' lock.
        block.bytes.assign(size_t(size), 0);
        block.chunk.result = mix_(reinterpret_cast<int16_t*>(block.bytes.data()), size, position);
        block.chunk.soundLengthUs = length_();
        soundLengthUs_ = block.chunk.soundLengthUs;
        lock.lock();
        // The chunk size changes only along with a generation, so a chunk that passes this check
        // also has the size now wanted.
        if (generation != generation_)
            continue; // restarted meanwhile: mixed for a place no longer wanted
        blocks_.push_back(std::move(block));
        nextPositionUs_ = position + chunkTime_(size);
        mixed_.notify_all();
    }
}
