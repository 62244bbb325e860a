#pragma once
// Reads a PulseAudio source through libavdevice: signed 16-bit stereo at 44,100 Hz in small
// packets (about 23 ms each), so that a reader loop notices a request to stop quickly.

#include "CaptureError.h"
#include "SampleBuffer.h"

#include <QString>

#include <memory>

struct AVFormatContext;

class AudioSourceReader {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    // The reader of that source, or nothing with `error` filled in.
    static std::unique_ptr<AudioSourceReader> open(const QString& source, CaptureError* error);
    ~AudioSourceReader();
    AudioSourceReader(const AudioSourceReader&) = delete;
    AudioSourceReader& operator=(const AudioSourceReader&) = delete;

    // Waits for the next packet; false with `error` filled in when the source failed.
    bool read(SampleBuffer& buffer, CaptureError* error);

private:
    explicit AudioSourceReader(AVFormatContext* context, QString source);

    AVFormatContext* context_;
    QString source_;
};
