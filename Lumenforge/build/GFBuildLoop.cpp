/*
 * Drives a movie build on the thread that calls run(), carrying pictures and sound from the source
 * to the sink and reporting to the delegate. After the check and the creation of the file, each
 * turn of the loop compares the times of the two streams and writes the one that is behind, so
 * they reach the sink interleaved. Other threads steer it only through the paused and cancelled
 * flags. A build that fails or is cancelled after the check has its output discarded before the
 * delegate hears of it.
 */
#include "GFBuildLoop.h"

#include <Log.h>

#include <chrono>
#include <cmath>
#include <vector>

bool GFMovieSink::writeVideoFrameFrom(const GFPictureReader& read, size_t bytes, int64_t timeStampUs)
{
    std::vector<uint8_t> picture(bytes);
    // A picture that could not be read is not written.
    return read(picture.data()) && writeVideoFrame(picture.data(), timeStampUs);
}

// Frame 1 gives 100101 / 3 = 33367 and frame 2 gives 200201 / 3 = 66733.
int64_t GFBuildLoop::frameTimeUs(int64_t frame)
{
    // n x 1001 / 30000 s = n x 100100 / 3 us, rounded half up.
    return (frame * 100100 + 1) / 3;
}

// A length that is NaN, infinite or not positive counts 0 frames; 10 s gives 299.7, cut to 299.
int64_t GFBuildLoop::frameCount(double lengthSeconds)
{
    return std::isfinite(lengthSeconds) && lengthSeconds > 0 ? static_cast<int64_t>(lengthSeconds * 29.97) : 0;
}

GFBuildLoop::GFBuildLoop(GFMovieSink& sink, GFBuildSource& source, GFBuildRenderDelegate& delegate)
    : sink_(sink)
    , source_(source)
    , delegate_(delegate)
{
}

void GFBuildLoop::pause()
{
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void GFBuildLoop::resume()
{
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
    }
    resumed_.notify_all();
}

void GFBuildLoop::cancel()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that waitWhilePaused() cannot miss the wake-up between testing
        // its condition and sleeping. Nothing clears the flag again, so a cancelled loop stays
        // cancelled.
        cancelled_ = true;
    }
    resumed_.notify_all();
}

bool GFBuildLoop::isPaused() const
{
    std::lock_guard lock(mutex_);
    return paused_;
}

bool GFBuildLoop::waitWhilePaused()
{
    std::unique_lock lock(mutex_);
    // A cancel ends the wait even though paused_ is still true.
    resumed_.wait(lock, [this] { return !paused_ || cancelled_; });
    return !cancelled_;
}

void GFBuildLoop::run(const QString& path, const QString& title)
{
    // Nothing is written at the path when the movie cannot be built.
    if (const std::optional<QString> problem = source_.check()) {
        MV_LOG_ERROR("The movie cannot be built: {}", problem->toStdString());
        delegate_.renderFailed(problem);
        return;
    }
    QString error;
    if (!sink_.createOutputFile(path, &error)) {
        sink_.discard(path);
        // A creation that fails after a cancel is reported as the cancel, not as an error.
        if (cancelled_)
            delegate_.renderCanceled();
        else
            delegate_.renderFailed(error);
        return;
    }
    source_.prepare();
    delegate_.renderBegin();
    delegate_.renderTitle(title);

    const auto started = std::chrono::steady_clock::now();
    const double length = source_.pictureLengthSeconds();
    const int64_t totalFrames = frameCount(length);
    MV_LOG_INFO("Total frames {}", totalFrames);
    // 1024 / 48000 s is 21333 us after truncation, and the buffer below holds 1024 x 2 x 2 = 4096
    // bytes.
    const int64_t chunkUs = static_cast<int64_t>(static_cast<double>(kChunkFrames) / kSampleRate * 1e6);
    std::vector<uint8_t> sound(static_cast<size_t>(kChunkFrames * kChannels * kBytesPerSample));

    int64_t frame = 0;
    int64_t pictureUs = 0;
    int64_t soundUs = 0;
    bool pictureDone = false;
    // Without sound the loop never asks for a mix and ends with the picture.
    bool soundDone = source_.soundLengthUs() < 1;
    bool failed = false;
    QString reason;
    bool cancelled = false;
    bool ended = false;

    while (!(pictureDone && soundDone)) {
        if (cancelled_) {
            cancelled = true;
            delegate_.renderEnd();
            break;
        }
        // At equal times the picture goes first. After frame 0 the picture stands at 33367, so the
        // chunks at 0 and 21333 follow, and sound at 42666 lets the next frame through.
        if (pictureDone || (!soundDone && soundUs < pictureUs)) {
            const int bytes = source_.mixSound(soundUs, sound);
            if (bytes <= 0) {
                soundDone = true;
                continue;
            }
            if (!sink_.writeAudioSamples(sound.data(), bytes, soundUs)) {
                failed = true;
                reason = QStringLiteral("The sound could not be written to the movie file");
                break;
            }
            soundUs += chunkUs;
            continue;
        }
        if (!waitWhilePaused())
            continue; // cancelled while paused: noticed at the top
        const double seconds = static_cast<double>(pictureUs) / 1e6;
        if (seconds >= length) {
            pictureDone = true;
            ended = true;
            delegate_.renderEnd();
            continue;
        }
        delegate_.renderAtPercent(length > 0 ? seconds / length * 100.0 : 0.0);
        const GFBuildSource::Frame result = source_.renderFrame(seconds);
        if (result == GFBuildSource::Frame::End) {
            pictureDone = true;
            ended = true;
            delegate_.renderEnd();
            continue;
        }
        // A frame that did not render, or cannot be read, fails the build: a movie with stale
        // frames is never reported as built.
        const auto read = [this](uint8_t* bgra) { return source_.readFrame(bgra); };
        if (result != GFBuildSource::Frame::Rendered) {
            failed = true;
            reason = source_.failure();
            if (reason.isEmpty())
                reason = QStringLiteral("The picture at %1 s could not be drawn").arg(seconds, 0, 'f', 2);
            delegate_.renderEnd();
            break;
        }
        if (!sink_.writeVideoFrameFrom(read, source_.frameBytes(), pictureUs)) {
            failed = true;
            reason = QStringLiteral("The picture at %1 s could not be written to the movie file").arg(seconds, 0, 'f', 2);
            delegate_.renderEnd();
            break;
        }
        ++frame;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Average time per frame times the frames left: 30 of 300 frames in 15 s leave 270 x 0.5 =
        // 135 s. The count was raised just above, so the division is never by zero.
        delegate_.renderTimePast(elapsed, static_cast<double>(totalFrames - frame) * (elapsed / static_cast<double>(frame)));
        // Derived from the frame number rather than by adding a step, so rounding does not build
        // up over a long movie.
        pictureUs = frameTimeUs(frame);
    }

    // Runs for every outcome of the loop, before the file is completed or discarded.
    source_.finish();
    if (!failed && !cancelled && !sink_.endOfFile()) {
        MV_LOG_ERROR("EndOfFile failed!");
        failed = true;
        reason = QStringLiteral("The movie file could not be completed");
        if (!ended)
            delegate_.renderEnd();
    }
    // Tests the local flag: a cancel that comes after the loop's last look at cancelled_ does not
    // undo a completed movie.
    if (!failed && !cancelled) {
        // The frames report the share of the picture before each one is drawn; the sheet reaches
        // the whole only once the file is complete.
        delegate_.renderAtPercent(100.0);
        delegate_.renderSucceed(path);
        return;
    }
    sink_.discard(path);
    if (cancelled) {
        delegate_.renderCanceled();
        return;
    }
    MV_LOG_ERROR("The build failed: {}", reason.toStdString());
    delegate_.renderFailed(reason);
}
