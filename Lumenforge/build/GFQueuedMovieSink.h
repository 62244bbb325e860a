#pragma once
// A movie sink that writes on a thread of its own, so that the next frame renders while the
// last one is encoded. Writes are copied and handed over in their order to another sink; a few
// pictures may wait, and a caller ahead of the writer by more waits for it. A write that fails
// on the writer's thread is answered at the next call: from then on every write and the end of
// the file answer NO.

#include "GFBuildLoop.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class GFQueuedMovieSink final : public GFMovieSink {
public:
    // Sound chunks that may wait at once, besides the pictures.
    static constexpr size_t kQueuedSoundChunks = 64;

    // `pictureBytes` is the size of one picture (width x height x 4); at most `pictures` of them
    // are held at once, the one being written included.
    GFQueuedMovieSink(std::unique_ptr<GFMovieSink> inner, size_t pictureBytes, size_t pictures);
    // Drops what still waits and joins the writer.
    ~GFQueuedMovieSink() override;
    GFQueuedMovieSink(const GFQueuedMovieSink&) = delete;
    GFQueuedMovieSink& operator=(const GFQueuedMovieSink&) = delete;

    const GFMovieSink& inner() const { return *inner_; }

    // Creates the file on the calling thread and, when it was created, starts the writer.
    bool createOutputFile(const QString& path, QString* error) override;
    bool writeVideoFrame(const uint8_t* bgra, int64_t timeStampUs) override;
    // Reads the picture straight into a free buffer of the queue; NO when `bytes` is not the
    // picture size or the picture cannot be read, and then nothing is queued.
    bool writeVideoFrameFrom(const GFPictureReader& read, size_t bytes, int64_t timeStampUs) override;
    bool writeAudioSamples(const uint8_t* samples, int bytes, int64_t timeStampUs) override;
    // Waits until everything queued was written, then ends the file when nothing failed.
    bool endOfFile() override;
    // Drops what still waits, waits only for the write under way, then discards the file.
    void discard(const QString& path) override;

private:
    // Byte buffers of one kind, at most `limit` of them out at once, each kept for its next use.
    class BufferPool {
    public:
        explicit BufferPool(size_t limit);
        bool hasRoom() const;
        // A buffer of `bytes` bytes; only when there is room.
        std::vector<uint8_t> take(size_t bytes);
        void giveBack(std::vector<uint8_t> buffer);
        // Frees the buffers kept for later use.
        void releaseKept();

    private:
        size_t limit_;
        size_t out_ = 0;
        std::vector<std::vector<uint8_t>> free_;
    };

    struct Write {
        bool picture = true;
        std::vector<uint8_t> bytes;
        int64_t timeStampUs = 0;
    };

    // Has `fill` write `count` bytes into a buffer of the pool and queues it; NO when a write
    // failed before or `fill` fails.
    bool enqueue(bool picture, size_t count, int64_t timeStampUs, const GFPictureReader& fill);
    bool enqueueCopy(bool picture, const uint8_t* bytes, size_t count, int64_t timeStampUs);
    BufferPool& poolFor(bool picture);
    void runWriter();
    bool writeToInner(const Write& write);
    // Under the lock: gives the buffers of every queued write back.
    void dropQueued();
    // Ends the writer after the queue (or at once, dropping the queue) and joins it.
    void stopWriter(bool dropQueue);

    std::unique_ptr<GFMovieSink> inner_;
    const size_t pictureBytes_;
    std::mutex mutex_;
    std::condition_variable queued_; // the writer waits for work or the stop
    std::condition_variable room_; // the caller waits for a free buffer or a failure
    BufferPool pictures_;
    BufferPool sound_;
    std::deque<Write> queue_;
    bool failed_ = false;
    bool stopping_ = false;
    std::thread writer_;
};
