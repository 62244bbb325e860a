#pragma once
// The program's own output level for the preview's sound: it stands between the sound device and
// the player that mixes for it and scales every sample it hands on. Muting and the volume slider
// change this level only, never the computer's output, so nothing outlives the program.

#include <QMAudioDevice.h>
#include <atomic>
#include <cstdint>

// Scales signed 16-bit samples by `gain` (0..1), in place.
void applyOutputGain(int16_t* samples, int64_t count, float gain);

class KDOutputGain final : public QMAudioDeviceDataSource {
public:
    // Stands in front of `source` on `device` until it goes, when `source` takes the device back.
    // Both must outlive it.
    KDOutputGain(QMAudioDevice& device, QMAudioDeviceDataSource& source);
    ~KDOutputGain() override;
    KDOutputGain(const KDOutputGain&) = delete;
    KDOutputGain& operator=(const KDOutputGain&) = delete;

    // 0..1; values outside are clamped.
    float volume() const { return volume_; }
    void setVolume(float volume);

    int audioDeviceWantedChannels() override { return source_.audioDeviceWantedChannels(); }
    int audioDeviceWantedSamplerate() override { return source_.audioDeviceWantedSamplerate(); }
    // On the device's thread.
    int audioDeviceFillBuffer(uint8_t* buffer, int length, void* attribute) override;

private:
    QMAudioDevice& device_;
    QMAudioDeviceDataSource& source_;
    std::atomic<float> volume_ { 1.0F };
};
