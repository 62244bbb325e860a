#include "KDOutputGain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void applyOutputGain(int16_t* samples, int64_t count, float gain)
{
    if (gain >= 1.0F)
        return;
    for (int64_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(std::lround(static_cast<float>(samples[i]) * gain));
}

KDOutputGain::KDOutputGain(QMAudioDevice& device, QMAudioDeviceDataSource& source)
    : device_(device)
    , source_(source)
{
    device_.setDatasource(this);
}

KDOutputGain::~KDOutputGain()
{
    // Once this returns the device's thread calls the source directly.
    device_.setDatasource(&source_);
}

void KDOutputGain::setVolume(float volume)
{
    volume_ = std::clamp(volume, 0.0F, 1.0F);
}

int KDOutputGain::audioDeviceFillBuffer(uint8_t* buffer, int length, void* attribute)
{
    const int filled = source_.audioDeviceFillBuffer(buffer, length, attribute);
    if (filled <= 0)
        return filled;
    // The device hands signed 16-bit samples; a trailing odd byte is left alone.
    const int64_t count = filled / static_cast<int64_t>(sizeof(int16_t));
    const float gain = volume_;
    if (gain >= 1.0F)
        return filled;
    // The buffer need not be aligned for 16-bit reads: one sample at a time, without allocating on
    // the device's thread.
    for (int64_t i = 0; i < count; ++i) {
        int16_t sample = 0;
        std::memcpy(&sample, buffer + i * 2, sizeof(sample));
        applyOutputGain(&sample, 1, gain);
        std::memcpy(buffer + i * 2, &sample, sizeof(sample));
    }
    return filled;
}
