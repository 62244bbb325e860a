#include "GFMultipleAudioTracksPlayer.h"

#include <Log.h>

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <cmath>
#include <cstring>

GFMultipleAudioTracksPlayer::GFMultipleAudioTracksPlayer()
    : audioSource_(std::make_unique<GFAudioTrackGroup>())
    , soundAhead_(std::make_unique<GFSoundAhead>(
          [source = audioSource_.get()](int16_t* buffer, int size, int64_t timestampUs) {
              return source->getAudioSamples(buffer, size, timestampUs);
          },
          [source = audioSource_.get()] { return source->duration(); }, [this](int bytes) { return chunkUs(bytes); }))
    , audioDevice_(std::make_unique<QMAudioDevice>())
{
    // An edit while the sound plays is heard after the two chunks next in line; while stopped,
    // everything is mixed again.
    audioSource_->setContentChanged([this] { soundAhead_->remix(isRunning_ ? 2 : 0); });
    audioDevice_->setDelegate(this);
    audioDevice_->setDatasource(this);
    audioDevice_->openAudio();
}

GFMultipleAudioTracksPlayer::~GFMultipleAudioTracksPlayer()
{
    audioDevice_->closeAudio();
    audioDevice_->setDelegate(nullptr);
    audioDevice_->setDatasource(nullptr);
}

void GFMultipleAudioTracksPlayer::addTracks(int64_t count)
{
    for (int64_t i = 0; i < count; ++i) {
        auto track = std::make_shared<GFAudioTrack>();
        track->setChannels(channels_);
        track->setSample_fmt(sample_fmt_);
        track->setSample_rate(sample_rate_);
        audioSource_->addTrack(track);
    }
}

GFAudioTrackPtr GFMultipleAudioTracksPlayer::audioTrackAtIndex(int64_t index) const
{
    return audioSource_->trackAtIndex(index);
}

void GFMultipleAudioTracksPlayer::play()
{
    audioDevice_->play();
    isRunning_ = true;
}

void GFMultipleAudioTracksPlayer::pause()
{
    audioDevice_->pause();
    isRunning_ = false;
}

void GFMultipleAudioTracksPlayer::stop()
{
    audioDevice_->pause();
    isRunning_ = false;
    setTimeStamp(0);
}

void GFMultipleAudioTracksPlayer::setTimeStamp(int64_t timeUs)
{
    timeStamp_ = timeUs;
    soundAhead_->restartAt(timeUs);
}

bool GFMultipleAudioTracksPlayer::waitUntilMixed(int length, std::chrono::milliseconds timeout)
{
    return soundAhead_->waitForChunk(timeStamp_, length, timeout);
}

void GFMultipleAudioTracksPlayer::seek(double fraction)
{
    // Outside 0..1 (or not a number) the position would lie before the start or past the end.
    const double clamped = fraction >= 0.0 ? std::min(fraction, 1.0) : 0.0;
    std::lock_guard lock(seekMutex_);
    setTimeStamp(static_cast<int64_t>(double(audioSource_->duration()) * clamped));
}

int64_t GFMultipleAudioTracksPlayer::chunkUs(int bytes) const
{
    const int bytesPerSecond
        = av_get_bytes_per_sample(static_cast<AVSampleFormat>(sample_fmt_.load())) * channels_ * sample_rate_;
    return bytesPerSecond > 0 ? static_cast<int64_t>(double(bytes) / bytesPerSecond * 1000000.0) : 0;
}

void GFMultipleAudioTracksPlayer::audioDeviceDidOpen(QMAudioDevice* device)
{
    sample_fmt_ = static_cast<int>(device->fmt());
}

int GFMultipleAudioTracksPlayer::audioDeviceFillBuffer(uint8_t* buffer, int length, void*)
{
    if (length <= 0)
        return 0;
    int64_t position = timeStamp_;
    auto* listener = delegate();
    const auto pictureLength = listener ? listener->audioPlayerSynchronizedVideoDuration() : std::nullopt;
    const bool atEnd = !pictureLength || position >= *pictureLength;

    // A chunk not mixed yet plays as silence and time goes on, so the sound keeps to the picture.
    const auto chunk = soundAhead_->take(buffer, length, position);
    const int64_t soundLength = chunk ? chunk->soundLengthUs : soundAhead_->soundLengthUs();
    // Past the sound's end the mix answers nothing, mixed or not.
    const int result = chunk ? chunk->result : (position > soundLength ? 0 : length);
    if (disable_)
        std::memset(buffer, 0, size_t(length));
    if (atEnd && result <= 0) {
        // A seek made meanwhile wins over the rewind.
        if (timeStamp_.compare_exchange_strong(position, 0)) {
            soundAhead_->restartAt(0);
            if (listener)
                listener->audioPlayerDidFinished(this);
        }
        return result;
    }
    if (muted_)
        std::memset(buffer, 0, size_t(length));
    if (!isSeeking_ && listener) {
        listener->audioPlayer(this, soundLength > 0 ? double(position * 100 / soundLength) : 0.0);
    }
    // Advances from where this chunk was read, unless a seek moved the position meanwhile.
    timeStamp_.compare_exchange_strong(position, position + chunkUs(length));
    return result;
}
