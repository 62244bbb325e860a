#pragma once
// A movie as a media object: one reading thread decodes its frames into a bounded queue (at most
// 10 frames), so that a consumer takes the next frame without waiting for the decoder. Follows
// the movie clip's start and used part.

#include "GFImageLink.h"
#include "GFMovieReader.h"
#include "GFObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class GFVideo : public GFObject {
public:
    static constexpr int kQueuedFrames = 10;

    // Without a factory the movie is read through the codec layer.
    explicit GFVideo(GFMovieReaderFactory readerFactory = {});
    ~GFVideo() override;

    // Opens the reader and makes the queue when missing, and starts the reading thread unless it
    // runs already.
    void prepareData();
    // Stops and joins the reading thread, then releases the queue and closes the reader.
    void destroyData();

    // The next frame, waiting for the frames of a pending seek; a null image when there is none.
    QImage imageAtTime(double seconds) override;
    // Moves to `seconds` inside the used part; the reading thread seeks at its next turn.
    void seekTo(double seconds) override;
    void gotoBegin() override;

    double trimStart() const { return trimStart_; }
    void setTrimStart(double seconds);
    double trimStop() const { return trimStop_; }
    void setTrimStop(double seconds);
    bool readFinished() const { return readFinished_; }
    void setReadFinished(bool finished) { readFinished_ = finished; }
    int64_t pts() const { return pts_; }
    int64_t next_pts() const { return next_pts_; }
    // A seek waits for the reading thread.
    bool seekReq() const { return seekRequests_ != seeksDone_; }
    int queuedFrameCount() const;

    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

private:
    void readImages(GFMovieReader* reader, std::shared_ptr<GFImageLink> queue);
    void doSeekTo(GFMovieReader& reader, GFImageLink& queue, int64_t timeUs);
    void updateWindow();

    GFMovieReaderFactory readerFactory_;
    mutable std::mutex mutex_; // the reader, the queue and the thread handle
    std::unique_ptr<GFMovieReader> video_;
    std::shared_ptr<GFImageLink> queue_;
    std::thread readingThread_;
    std::atomic<bool> stopReading_ { false };

    std::atomic<int64_t> pts_ { 0 };
    std::atomic<int64_t> next_pts_ { 0 };
    std::atomic<int64_t> seekPts_ { 0 };
    std::atomic<uint64_t> seekRequests_ { 0 };
    std::atomic<uint64_t> seeksDone_ { 0 };
    std::atomic<bool> readFinished_ { false };
    std::atomic<double> trimStart_ { 0.0 };
    std::atomic<double> trimStop_ { 0.0 };
};

using GFVideoPtr = std::shared_ptr<GFVideo>;
