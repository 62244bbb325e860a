#pragma once
// Captured sound: interleaved signed 16-bit samples with their timing entries, as the capture
// session hands them to its outputs.

#include "CaptureTime.h"

#include <cstdint>
#include <vector>

struct SampleTiming {
    CaptureTime duration;
    CaptureTime presentationTimeStamp;
    CaptureTime decodeTimeStamp = CaptureTime::invalid();
};

struct SampleBuffer {
    int channels = 2;
    int sampleRate = 44100;
    std::vector<int16_t> samples; // interleaved
    std::vector<SampleTiming> timing;
    bool valid = true;
    bool dataReady = true;

    int64_t frameCount() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
    // The buffer's length from its sample count.
    CaptureTime duration() const { return CaptureTime::make(frameCount(), sampleRate); }
};

// The quietest level reported: silence, or no samples.
inline constexpr float kSilenceDecibels = -160.0f;

// The average power of one channel in decibels: 0 is a full-scale square wave, quieter is
// negative, never below kSilenceDecibels.
float averagePowerDecibels(const SampleBuffer& buffer, int channel);
