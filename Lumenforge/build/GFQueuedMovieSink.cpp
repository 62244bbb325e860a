/*
 * Moves the writing of a movie onto a thread of its own: the caller fills a pooled buffer and
 * queues it, and the writer thread passes pictures and sound to the inner sink in the order they
 * were queued. One mutex guards the queue, both pools and the flags. Each pool limits its buffers,
 * so a caller ahead of the writer waits instead of filling memory. A failed write shows only
 * later, as a refused write or a false endOfFile.
 */
#include "GFQueuedMovieSink.h"

#include <algorithm>
#include <cstring>
#include <pthread.h>

// ---- buffers ----------------------------------------------------------------------------------

GFQueuedMovieSink::BufferPool::BufferPool(size_t limit)
    : limit_(std::max<size_t>(limit, 1))
{
}

// Counts buffers being filled, queued or written: with a limit of 3, a fourth waits until one
// comes back. The constructor raises 0 to 1, as no buffer could ever be taken otherwise.
bool GFQueuedMovieSink::BufferPool::hasRoom() const
{
    return out_ < limit_;
}

std::vector<uint8_t> GFQueuedMovieSink::BufferPool::take(size_t bytes)
{
    ++out_;
    if (free_.empty())
        return std::vector<uint8_t>(bytes);
    std::vector<uint8_t> buffer = std::move(free_.back());
    free_.pop_back();
    // Keeps the old capacity, so equal-sized pictures need no new allocation.
    buffer.resize(bytes);
    return buffer;
}

void GFQueuedMovieSink::BufferPool::giveBack(std::vector<uint8_t> buffer)
{
    --out_;
    free_.push_back(std::move(buffer));
}

void GFQueuedMovieSink::BufferPool::releaseKept()
{
    free_.clear();
    free_.shrink_to_fit();
}

// ---- the sink ---------------------------------------------------------------------------------

GFQueuedMovieSink::GFQueuedMovieSink(std::unique_ptr<GFMovieSink> inner, size_t pictureBytes, size_t pictures)
    : inner_(std::move(inner))
    , pictureBytes_(pictureBytes)
    , pictures_(pictures)
    , sound_(kQueuedSoundChunks)
{
}

GFQueuedMovieSink::~GFQueuedMovieSink()
{
    stopWriter(true);
}

bool GFQueuedMovieSink::createOutputFile(const QString& path, QString* error)
{
    stopWriter(true);
    if (!inner_->createOutputFile(path, error))
        return false;
    {
        // A stopping_ left from the previous file would end the new thread at its first empty
        // queue.
        std::lock_guard lock(mutex_);
        failed_ = false;
        stopping_ = false;
    }
    writer_ = std::thread([this] { runWriter(); });
    return true;
}

bool GFQueuedMovieSink::writeVideoFrame(const uint8_t* bgra, int64_t timeStampUs)
{
    return bgra && enqueueCopy(true, bgra, pictureBytes_, timeStampUs);
}

bool GFQueuedMovieSink::writeVideoFrameFrom(const GFPictureReader& read, size_t bytes, int64_t timeStampUs)
{
    return read && bytes == pictureBytes_ && enqueue(true, bytes, timeStampUs, read);
}

bool GFQueuedMovieSink::writeAudioSamples(const uint8_t* samples, int bytes, int64_t timeStampUs)
{
    return bytes >= 0 && (samples || bytes == 0)
        && enqueueCopy(false, samples, static_cast<size_t>(bytes), timeStampUs);
}

bool GFQueuedMovieSink::endOfFile()
{
    // Read before stopWriter, whose join makes the thread unjoinable.
    const bool started = writer_.joinable();
    // Lets the queue drain; failed_ is read after the join, so it covers the last write too.
    stopWriter(false);
    bool failed = false;
    {
        std::lock_guard lock(mutex_);
        failed = failed_;
    }
    return started && !failed && inner_->endOfFile();
}

void GFQueuedMovieSink::discard(const QString& path)
{
    stopWriter(true);
    inner_->discard(path);
}

GFQueuedMovieSink::BufferPool& GFQueuedMovieSink::poolFor(bool picture)
{
    return picture ? pictures_ : sound_;
}

bool GFQueuedMovieSink::enqueueCopy(bool picture, const uint8_t* bytes, size_t count, int64_t timeStampUs)
{
    // Capturing the bare pointer is enough, since enqueue runs the fill before it returns.
    return enqueue(picture, count, timeStampUs, [bytes, count](uint8_t* buffer) {
        if (count > 0)
            std::memcpy(buffer, bytes, count);
        return true;
    });
}

bool GFQueuedMovieSink::enqueue(bool picture, size_t count, int64_t timeStampUs, const GFPictureReader& fill)
{
    // Only the thread that started the writer writes, so the writer cannot end meanwhile.
    if (!writer_.joinable())
        return false;
    BufferPool& pool = poolFor(picture);
    Write write { picture, {}, timeStampUs };
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return failed_ || pool.hasRoom(); });
        if (failed_)
            return false;
        write.bytes = pool.take(count);
    }
    // The buffer is the caller's alone until it is queued.
    const bool filled = fill(write.bytes.data());
    {
        std::lock_guard lock(mutex_);
        if (!filled) {
            // Without this the buffer would stay counted as out, leaving the pool one smaller.
            pool.giveBack(std::move(write.bytes));
            return false;
        }
        queue_.push_back(std::move(write));
    }
    queued_.notify_one();
    return true;
}

void GFQueuedMovieSink::runWriter()
{
    pthread_setname_np(pthread_self(), "movie-writer");
    for (;;) {
        Write write;
        {
            std::unique_lock lock(mutex_);
            // Stopping ends the thread only once the queue is empty, so writes already queued
            // still go out.
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            write = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs without the lock, so the caller can fill and queue the next buffer during a slow
        // write.
        const bool written = writeToInner(write);
        {
            std::lock_guard lock(mutex_);
            poolFor(write.picture).giveBack(std::move(write.bytes));
            if (!written && !failed_) {
                failed_ = true;
                dropQueued();
            }
        }
        room_.notify_all();
    }
}

bool GFQueuedMovieSink::writeToInner(const Write& write)
{
    if (write.picture)
        return inner_->writeVideoFrame(write.bytes.data(), write.timeStampUs);
    // The size came in as an int, so the cast back loses nothing.
    return inner_->writeAudioSamples(write.bytes.data(), static_cast<int>(write.bytes.size()), write.timeStampUs);
}

void GFQueuedMovieSink::dropQueued()
{
    for (Write& write : queue_)
        poolFor(write.picture).giveBack(std::move(write.bytes));
    queue_.clear();
}

void GFQueuedMovieSink::stopWriter(bool dropQueue)
{
    if (!writer_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        if (dropQueue)
            dropQueued();
        // Set under the lock, so the writer cannot miss it between its test and its wait.
        stopping_ = true;
    }
    queued_.notify_one();
    room_.notify_all();
    // The lock is released by now: the writer needs it to finish, and holding it here would
    // deadlock.
    writer_.join();
    // Nothing is written until the next file: its pictures are not kept in memory meanwhile.
    std::lock_guard lock(mutex_);
    pictures_.releaseKept();
    sound_.releaseKept();
}
