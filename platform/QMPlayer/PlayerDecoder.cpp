/*
 * Decodes on one worker thread that is fed by a task queue and a single slot for the newest
 * picture request. The public methods fill these under the mutex and return; run() empties the
 * queue before it looks at the slot, so an open is done before the picture asked for after it.
 * Pictures and sound have separate readers of the same file. The worker uses readers, device and
 * frame times without a lock, while the sound output fetches its samples through SoundFeed.
 */
#include "PlayerDecoder.h"

#include <MovieFrameImage.h>
#include <QMAudioDevice.h>
#include <QMAudioParam.h>
#include <QMMediaInfoManager.h>
#include <QMReadFile.h>

#include <algorithm>

namespace qmplayer {

namespace {

// A frame further ahead than this is found by a seek rather than by reading on.
constexpr int64_t kReadOnLimitUs = 2'000'000;

} // namespace

// Hands the sound reader's samples to the output, at the player's volume.
class PlayerDecoder::SoundFeed : public QMAudioDeviceDataSource {
public:
    SoundFeed(std::shared_ptr<QMReadFile> reader, const std::atomic<int>& volume)
        : reader_(std::move(reader))
        , volume_(volume)
    {
    }

    void setFormat(int channels, int rate)
    {
        format_.setChannels(channels);
        format_.setSample_rate(rate);
    }

    int audioDeviceFillBuffer(uint8_t* buffer, int length, void*) override
    {
        // The volume is read afresh for each buffer, so a change takes effect while sound is
        // playing.
        QMAudioParam format = format_;
        format.setAudio_volume(volume_.load());
        int64_t timeStamp = 0;
        const int filled = reader_->getAudioSample(buffer, length, &timeStamp, format, true);
        return filled > 0 ? filled : 0;
    }

private:
    std::shared_ptr<QMReadFile> reader_;
    const std::atomic<int>& volume_;
    QMAudioParam format_;
};

// The worker is the last member declared, so the queue, the mutex and the callbacks exist before
// its thread starts.
PlayerDecoder::PlayerDecoder(FrameReady frameReady, Opened opened)
    : frameReady_(std::move(frameReady))
    , opened_(std::move(opened))
    , worker_([this](const std::stop_token& stop) { run(stop); })
{
}

PlayerDecoder::~PlayerDecoder()
{
    // Tasks still queued are dropped. The join must come before doClose(), which touches members
    // the worker uses without a lock.
    worker_.request_stop();
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
    doClose();
}

void PlayerDecoder::post(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void PlayerDecoder::open(const OpenOptions& options)
{
    {
        std::lock_guard lock(mutex_);
        // A picture request still waiting was meant for the old file; left in the slot, it would
        // run on the new one.
        frameRequest_.reset();
    }
    post([this, options] { doOpen(options); });
}

void PlayerDecoder::close()
{
    {
        std::lock_guard lock(mutex_);
        frameRequest_.reset();
    }
    post([this] { doClose(); });
}

void PlayerDecoder::showFrameAt(int64_t timeUs, bool seek, uint64_t generation)
{
    {
        std::lock_guard lock(mutex_);
        // A seek asked for earlier still has to happen when a later request only reads on.
        const bool pendingSeek = frameRequest_ && frameRequest_->seek;
        // With a seek to 5 s waiting, a plain request for 5.03 s becomes a seek to 5.03 s under
        // the newer generation.
        frameRequest_ = FrameRequest {timeUs, seek || pendingSeek, false, generation};
    }
    wake_.notify_all();
}

void PlayerDecoder::showNextFrame(uint64_t generation)
{
    // Goes through the queue and not the slot, so that several steps in a row each read a frame
    // instead of merging into one.
    post([this, generation] { doFrame({0, false, true, generation}); });
}

void PlayerDecoder::changeSubtitle(int streamIndex)
{
    post([this, streamIndex] {
        if (video_)
            video_->changeSubtitleStream(streamIndex);
    });
}

void PlayerDecoder::loadPluginSubtitle(const QString& path)
{
    post([this, path] {
        if (video_)
            video_->loadPluginSubtitleFile(path);
    });
}

void PlayerDecoder::changeAudioTrack(int streamIndex)
{
    post([this, streamIndex] {
        if (sound_)
            sound_->changeAudioStream(streamIndex);
    });
}

void PlayerDecoder::playSound(int64_t timeUs)
{
    post([this, timeUs] {
        if (!device_ || !sound_)
            return;
        device_->pause();
        sound_->seekFile(timeUs, true);
        device_->play();
    });
}

void PlayerDecoder::pauseSound()
{
    post([this] {
        if (device_)
            device_->pause();
    });
}

void PlayerDecoder::run(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        std::function<void()> task;
        std::optional<FrameRequest> request;
        {
            // The lock covers just the choice of work. Decoding runs after it is released, so
            // callers on the view's thread do not wait for it.
            std::unique_lock lock(mutex_);
            wake_.wait(lock, stop, [this] { return !tasks_.empty() || frameRequest_.has_value(); });
            if (stop.stop_requested())
                return;
            if (!tasks_.empty()) {
                task = std::move(tasks_.front());
                tasks_.pop_front();
            } else {
                request = frameRequest_;
                frameRequest_.reset();
            }
        }
        if (task)
            task();
        else if (request)
            doFrame(*request);
    }
}

void PlayerDecoder::doOpen(const OpenOptions& given)
{
    doClose();
    OpenOptions options = given;
    if (options.probe) {
        const QMMediaInfoManager info(options.path);
        options.withSound = info.hasAudio();
        // Reported before the readers open, so the length and streams are known even if opening
        // them fails.
        if (opened_)
            opened_({std::max<int64_t>(0, info.duration()), info.hasVideo(), info.hasAudio(), options.generation});
    }
    auto video = std::make_unique<QMReadFile>();
    video->setDisableAudio(true);
    video->setSubtitleIndex(options.subtitleIndex);
    // On failure video_ stays null and picture requests do nothing, but the sound is still tried.
    if (video->openFile(options.path))
        video_ = std::move(video);
    if (!options.withSound)
        return;
    auto sound = std::make_shared<QMReadFile>();
    sound->setDisableVideo(true);
    sound->setDisableSubtitle(true);
    sound->setAudioIndex(options.audioIndex);
    if (!sound->openFile(options.path))
        return;
    sound_ = std::move(sound);
    feed_ = std::make_unique<SoundFeed>(sound_, volume_);
    device_ = std::make_unique<QMAudioDevice>();
    device_->setDatasource(feed_.get());
    if (!device_->openAudio()) {
        device_.reset();
        return;
    }
    // Channels and rate are taken from the device once it is open. Sound starts later, through
    // playSound().
    feed_->setFormat(device_->channels(), device_->sampleRate());
}

void PlayerDecoder::doClose()
{
    // The device lets go of the feed before the feed is destroyed, since it holds a plain pointer
    // to it.
    if (device_) {
        device_->closeAudio();
        device_->setDatasource(nullptr);
    }
    device_.reset();
    feed_.reset();
    sound_.reset();
    video_.reset();
    haveFrame_ = false;
    lastTimeUs_ = 0;
    nextTimeUs_ = 0;
}

bool PlayerDecoder::readFrame(DecodedFrame& frame)
{
    const uint8_t* pixels = nullptr;
    int64_t timeStamp = 0;
    // A failed read leaves the frame and the remembered times as they were, which doFrame() relies
    // on when it reads on to the end of the file.
    if (!video_->getVideoARGBFrame(&pixels, &timeStamp, true))
        return false;
    frame.image = movieFrameImage(pixels, video_->width(), video_->height());
    frame.timeUs = timeStamp;
    frame.nextTimeUs = video_->nextVideoTimeStamp();
    haveFrame_ = true;
    lastTimeUs_ = timeStamp;
    nextTimeUs_ = frame.nextTimeUs;
    return true;
}

void PlayerDecoder::doFrame(const FrameRequest& request)
{
    if (!video_ || video_->width() <= 0)
        return;
    DecodedFrame frame;
    frame.generation = request.generation;
    bool read = false;
    if (request.next) {
        read = readFrame(frame);
    } else {
        // Take a last frame at 1,000,000 and frames 40,000 apart. A request for 1,030,000 delivers
        // nothing, as that frame is still showing. One for 1,100,000 reads two frames and delivers
        // the one at 1,080,000. One for 3,000,000 is 2,000,000 ahead, which is not below the
        // limit, so it seeks.
        const bool readOn = !request.seek && haveFrame_ && request.timeUs >= lastTimeUs_
            && request.timeUs - lastTimeUs_ < kReadOnLimitUs;
        if (!readOn) {
            video_->seekFile(request.timeUs, true);
            read = readFrame(frame);
        } else if (nextTimeUs_ > request.timeUs) {
            return; // the frame shown already shows that time
        }
        // Frames passed on the way are decoded but not delivered. When a read fails, the last one
        // that succeeded here is still sent.
        while (readOn && nextTimeUs_ <= request.timeUs && readFrame(frame))
            read = true;
    }
    if (read && frameReady_)
        frameReady_(std::move(frame));
}

} // namespace qmplayer
