/*
 * Measures loudness by averaging the squares of one channel's samples, scaled to -1..1, and
 * converting that mean to decibels.
 */
#include "SampleBuffer.h"

#include <algorithm>
#include <cmath>

float averagePowerDecibels(const SampleBuffer& buffer, int channel)
{
    const int64_t frames = buffer.frameCount();
    if (frames == 0 || channel < 0 || channel >= buffer.channels)
        return kSilenceDecibels;
    double sum = 0.0;
    for (int64_t i = 0; i < frames; ++i) {
        const double sample = buffer.samples[static_cast<size_t>(i * buffer.channels + channel)] / 32768.0;
        sum += sample * sample;
    }
    const double meanSquare = sum / static_cast<double>(frames);
    // The logarithm of zero is minus infinity, so digital silence leaves early. A constant 16384
    // has mean square 0.25, about -6 dB.
    if (meanSquare <= 0.0)
        return kSilenceDecibels;
    return std::max(kSilenceDecibels, static_cast<float>(10.0 * std::log10(meanSquare)));
}
