#pragma once
// Movies made by the tests with the ffmpeg program, once per test program: frames whose red
// level tells their index, and subtitles at known times.

#include <GFMovieReader.h>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace movies {

// 2 s at 25 frames/s, 320x240, a key frame every 5 frames; frame n has red (n mod 25) x 10 and
// green (n / 25) x 100. A subtitle stream (file stream 1) with one
// cue from 0.5 to 1.0 s.
QString indexedMovie();
// The same movie under another name.
QString indexedMovieCopy();
// A SubRip file with one cue from 1.2 to 1.6 s.
QString srtFile();

// The index a frame of the indexed movie carries; -1 for no picture.
int frameIndex(const QImage& frame);
// The bottom quarter of a frame, where subtitles are drawn.
QImage bottomBand(const QImage& frame);

// What a spying reader saw.
struct ReaderLog {
    std::vector<int64_t> seeks() const
    {
        std::lock_guard lock(mutex);
        return seekList;
    }
    mutable std::mutex mutex;
    std::vector<int64_t> seekList;
    std::atomic<int> resets { 0 };
    std::atomic<int> frameCalls { 0 };
    std::atomic<int> framesInFlight { 0 };
    std::atomic<int> opened { 0 };
    std::atomic<int> closed { 0 };
    std::atomic<bool> readWhileClosing { false };
};

// The codec layer's reader, writing down seeks, resets and frame calls.
class SpyReader final : public GFMovieReader {
public:
    explicit SpyReader(std::shared_ptr<ReaderLog> log)
        : log_(std::move(log))
    {
    }
    bool openFile(const QString& path, const Options& options) override
    {
        ++log_->opened;
        return GFMovieReader::openFile(path, options);
    }
    void closeFile() override
    {
        if (log_->framesInFlight > 0)
            log_->readWhileClosing = true;
        ++log_->closed;
        GFMovieReader::closeFile();
    }
    bool getVideoARGBFrame(const uint8_t** frame, int64_t* timeStamp, bool block) override
    {
        ++log_->frameCalls;
        ++log_->framesInFlight;
        const bool result = GFMovieReader::getVideoARGBFrame(frame, timeStamp, block);
        --log_->framesInFlight;
        return result;
    }
    bool seekFile(int64_t timeUs, bool accurate) override
    {
        {
            std::lock_guard lock(log_->mutex);
            log_->seekList.push_back(timeUs);
        }
        return GFMovieReader::seekFile(timeUs, accurate);
    }
    void reset() override
    {
        ++log_->resets;
        GFMovieReader::reset();
    }

    static GFMovieReaderFactory factory(const std::shared_ptr<ReaderLog>& log)
    {
        return [log] { return std::make_unique<SpyReader>(log); };
    }

private:
    std::shared_ptr<ReaderLog> log_;
};

} // namespace movies
