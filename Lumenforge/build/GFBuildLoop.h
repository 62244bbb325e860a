#pragma once
// The loop of a movie build, apart from what renders and what writes: pictures at 29.97 frames
// per second (frame n at exactly n x 1001/30000 s), sound in chunks of 1024 sample frames
// written whenever the sound lags the picture and after the picture until the mix is done,
// progress and time left, pause between frames, cancel, and the delegate's sequence.

#include "GFBuildRenderDelegate.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// Puts one BGRA picture, top row first, into the memory it is given; NO when it cannot.
using GFPictureReader = std::function<bool(uint8_t* bgra)>;

// Where the pictures and sound go (the codec layer's movie writer in a build).
class GFMovieSink {
public:
    virtual ~GFMovieSink() = default;
    virtual bool createOutputFile(const QString& path, QString* error) = 0;
    virtual bool writeVideoFrame(const uint8_t* bgra, int64_t timeStampUs) = 0;
    // Writes the picture of `bytes` bytes that `read` puts into memory the sink lends, so that
    // a sink that keeps pictures can have them read straight into its own buffers; NO when the
    // picture could not be read or written.
    virtual bool writeVideoFrameFrom(const GFPictureReader& read, size_t bytes, int64_t timeStampUs);
    virtual bool writeAudioSamples(const uint8_t* samples, int bytes, int64_t timeStampUs) = 0;
    virtual bool endOfFile() = 0;
    // Removes what a failed or cancelled build left at the path.
    virtual void discard(const QString& path) = 0;
};

// What a build renders and mixes.
class GFBuildSource {
public:
    enum class Frame { Rendered, Failed, End };

    virtual ~GFBuildSource() = default;
    // Before anything is written: the reason the movie cannot be built (a file it needs that
    // cannot be read), or nothing.
    virtual std::optional<QString> check() { return std::nullopt; }
    // Sets up the tracks (after the output file was created).
    virtual void prepare() = 0;
    virtual double pictureLengthSeconds() = 0;
    virtual int64_t soundLengthUs() = 0;
    // Renders the frame at `seconds`; End when no composer covers it.
    virtual Frame renderFrame(double seconds) = 0;
    // Bytes of one frame (width x height x 4).
    virtual size_t frameBytes() = 0;
    // Reads the frame's BGRA pixels, top row first, into `bgra`; NO when no buffer can be read.
    virtual bool readFrame(uint8_t* bgra) = 0;
    // Mixes one chunk at `timeUs` into `buffer`; answers its bytes, 0 or less when the sound is done.
    virtual int mixSound(int64_t timeUs, std::vector<uint8_t>& buffer) = 0;
    // Unloads what the build loaded.
    virtual void finish() = 0;
    // Why the last frame failed to render, when the source knows; empty otherwise.
    virtual QString failure() { return {}; }
};

class GFBuildLoop {
public:
    static constexpr int kChunkFrames = 1024;
    static constexpr int kChannels = 2;
    static constexpr int kBytesPerSample = 2;
    static constexpr int kSampleRate = 48000;

    // Microseconds of frame n: n x 1001/30000 s, rounded to the nearest microsecond.
    static int64_t frameTimeUs(int64_t frame);
    // trunc(length x 29.97).
    static int64_t frameCount(double lengthSeconds);

    GFBuildLoop(GFMovieSink& sink, GFBuildSource& source, GFBuildRenderDelegate& delegate);

    // Runs the whole build on the calling thread.
    void run(const QString& path, const QString& title);

    // Controls from any thread. Pause takes effect between frames; a cancel is noticed before
    // the next chunk or frame, also while paused.
    void pause();
    void resume();
    void cancel();
    bool isPaused() const;

private:
    // Waits while paused; answers NO when cancelled.
    bool waitWhilePaused();

    GFMovieSink& sink_;
    GFBuildSource& source_;
    GFBuildRenderDelegate& delegate_;
    mutable std::mutex mutex_;
    std::condition_variable resumed_;
    bool paused_ = false;
    std::atomic<bool> cancelled_ {false};
};
