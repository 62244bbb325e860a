#pragma once
// Plays the mix of the preview's sound tracks through the sound device at 48,000 Hz, two
// channels, signed 16-bit: a thread of its own mixes the tracks ahead of the play position, the
// device pulls the mixed chunks on its own thread, and the player keeps the play position, ends
// the sound where the picture ends, and reports progress.

#include "GFAudioTrackGroup.h"
#include "GFSoundAhead.h"
#include "QMAudioPlayerDelegate.h"

#include <QMAudioDevice.h>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class GFMultipleAudioTracksPlayer final : public QMAudioDeviceDelegate, public QMAudioDeviceDataSource {
public:
    // Opens the sound device (paused).
    GFMultipleAudioTracksPlayer();
    // Closes the device, waiting for a running fill.
    ~GFMultipleAudioTracksPlayer() override;
    GFMultipleAudioTracksPlayer(const GFMultipleAudioTracksPlayer&) = delete;
    GFMultipleAudioTracksPlayer& operator=(const GFMultipleAudioTracksPlayer&) = delete;

    // Adds `count` tracks in the player's format to the group.
    void addTracks(int64_t count);
    GFAudioTrackPtr audioTrackAtIndex(int64_t index) const;

    void play();
    void pause();
    // Pauses and rewinds to 0.
    void stop();
    // Moves to `fraction` (0..1) of the sound's length.
    void seek(double fraction);
    // While seeking, no progress is reported.
    void beginSeek() { isSeeking_ = true; }
    void endSeek() { isSeeking_ = false; }

    int audioDeviceWantedChannels() override { return channels_; }
    int audioDeviceWantedSamplerate() override { return sample_rate_; }
    void audioDeviceDidOpen(QMAudioDevice* device) override;
    // Copies the `length` bytes mixed ahead at the play position and advances it; called on the
    // device's thread, which never reads a file or takes a track's lock.
    int audioDeviceFillBuffer(uint8_t* buffer, int length, void* attribute) override;

    int sample_rate() const { return sample_rate_; }
    int channels() const { return channels_; }
    int sample_fmt() const { return sample_fmt_; }
    // Not owned; cleared by its owner before it goes.
    QMAudioPlayerDelegate* delegate() const { return delegate_; }
    void setDelegate(QMAudioPlayerDelegate* delegate) { delegate_ = delegate; }
    bool isRunning() const { return isRunning_; }
    bool isSeeking() const { return isSeeking_; }
    bool muted() const { return muted_; }
    void setMuted(bool muted) { muted_ = muted; }
    bool disable() const { return disable_; }
    void setDisable(bool disable) { disable_ = disable; }
    int64_t timeStamp() const { return timeStamp_; }
    void setTimeStamp(int64_t timeUs);
    // Waits until the chunk of `length` bytes at the play position is mixed; NO after `timeout`.
    bool waitUntilMixed(int length, std::chrono::milliseconds timeout);
    // Chunks the device asked for before they were mixed (played as silence).
    int64_t underruns() const { return soundAhead_->underruns(); }
    GFAudioTrackGroup& audioSource() { return *audioSource_; }
    QMAudioDevice& audioDevice() { return *audioDevice_; }

private:
    std::atomic<int> sample_rate_ { 48000 };
    std::atomic<int> channels_ { 2 };
    std::atomic<int> sample_fmt_ { 1 };
    std::atomic<int64_t> timeStamp_ { 0 };
    std::atomic<bool> isRunning_ { false };
    std::atomic<bool> isSeeking_ { false };
    std::atomic<bool> muted_ { false };
    std::atomic<bool> disable_ { false };
    std::atomic<QMAudioPlayerDelegate*> delegate_ { nullptr };
    std::mutex seekMutex_;
    int64_t chunkUs(int bytes) const;
    // The group outlives the device, whose thread reads it.
    std::unique_ptr<GFAudioTrackGroup> audioSource_;
    std::unique_ptr<GFSoundAhead> soundAhead_;
    std::unique_ptr<QMAudioDevice> audioDevice_;
};
