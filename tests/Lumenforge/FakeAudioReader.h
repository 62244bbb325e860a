/*
 * Computes sound from a position instead of decoding it, so a test can tell exactly which part of
 * which clip it got. Opening sets a window of frames, reading moves forward through it and seeking
 * jumps within it. The readers of one factory share a log, through which a test can still follow
 * them once a track owns them.
 */
#pragma once
// A sound reader for tests whose samples tell where they come from: the left sample of each
// frame is the frame's position in its file (sample frames, modulo 32768), the right one the
// clip's number, taken from its path ("1", "2" ...). A path "bad" does not open. Every seek and
// read is written down in the shared log.

#include <GFAudioReader.h>
#include <QString>
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

struct FakeAudioLog {
    struct Seek {
        int clip;
        int64_t timeUs;
    };
    // Returns a copy made under the lock, so the caller can go through it while readers add more.
    std::vector<Seek> seeks() const
    {
        std::lock_guard lock(mutex);
        return seekList;
    }
    int reads() const
    {
        std::lock_guard lock(mutex);
        return readCount;
    }
    void clear()
    {
        std::lock_guard lock(mutex);
        seekList.clear();
        readCount = 0;
    }

    mutable std::mutex mutex;
    std::vector<Seek> seekList;
    int readCount = 0;
    // Start and stop times passed to updateStartTime, in microseconds and in call order. clear()
    // leaves them in place.
    std::vector<std::pair<int64_t, int64_t>> windows;
};

class FakeAudioReader final : public GFAudioReader {
public:
    FakeAudioReader(int sampleRate, std::shared_ptr<FakeAudioLog> log)
        : rate_(sampleRate)
        , log_(std::move(log))
    {
    }

    bool openFile(const QString& path, int, int64_t startUs, int64_t stopUs) override
    {
        if (path == QLatin1String("bad"))
            return false;
        clip_ = path.toInt();
        // Reading begins at the window's start, so a clip played from its beginning needs no seek.
        startFrame_ = position_ = frameAt(startUs);
        stopFrame_ = frameAt(stopUs);
        return true;
    }
    void closeFile() override { }
    int getAudioSample(uint8_t* buffer, int size, int64_t* timeStamp, const QMAudioParam& format, bool) override
    {
        {
            std::lock_guard lock(log_->mutex);
            ++log_->readCount;
        }
        const int frameBytes = 2 * format.channels();
        // Gives whole frames up to the window's end. With stereo sound, 640 bytes hold 160 frames
        // of 4 bytes.
        const int64_t frames = std::min<int64_t>(size / frameBytes, stopFrame_ - position_);
        if (frames <= 0)
            return 0;
        // The loop writes two samples a frame, so the format must be stereo.
        auto* samples = reinterpret_cast<int16_t*>(buffer);
        for (int64_t i = 0; i < frames; ++i) {
            samples[2 * i] = static_cast<int16_t>((position_ + i) & 0x7fff);
            samples[2 * i + 1] = static_cast<int16_t>(clip_);
        }
        // The time is that of the first frame returned, so it is taken before the position moves
        // on: frame 4000 at 8,000 Hz gives 500000.
        if (timeStamp)
            *timeStamp = position_ * 1000000 / rate_;
        position_ += frames;
        return static_cast<int>(frames * frameBytes);
    }
    bool seekFile(int64_t timeUs, bool) override
    {
        std::lock_guard lock(log_->mutex);
        log_->seekList.push_back({ clip_, timeUs });
        // The log keeps the time asked for, while the position is held inside the window. After a
        // seek past the end, the next read returns 0.
        position_ = std::clamp(frameAt(timeUs), startFrame_, stopFrame_);
        return true;
    }
    // Moves the window but not the position, so reading goes on from the old place until a seek.
    void updateStartTime(int64_t startUs, int64_t stopUs) override
    {
        std::lock_guard lock(log_->mutex);
        log_->windows.emplace_back(startUs, stopUs);
        startFrame_ = frameAt(startUs);
        stopFrame_ = frameAt(stopUs);
    }
    bool changeAudioStream(int) override { return true; }

    static GFAudioReaderFactory factory(int sampleRate, const std::shared_ptr<FakeAudioLog>& log)
    {
        return [sampleRate, log] { return std::make_unique<FakeAudioReader>(sampleRate, log); };
    }

private:
    // Rounds down to a whole frame: 990070 microseconds at 8,000 Hz is 7920.56, so frame 7920.
    int64_t frameAt(int64_t timeUs) const { return static_cast<int64_t>(std::floor(double(timeUs) * rate_ / 1e6)); }

    int rate_;
    std::shared_ptr<FakeAudioLog> log_;
    int clip_ = 0;
    int64_t startFrame_ = 0;
    int64_t stopFrame_ = 0;
    int64_t position_ = 0;
};
