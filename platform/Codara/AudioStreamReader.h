#pragma once
// Decodes one sound stream of a media file, on a demuxer of its own, into interleaved samples
// of a chosen channel count, rate and packed sample format, with sample-exact seeking. Internal
// to the layer.

#include "FFmpegHandles.h"
#include "MediaSource.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace codara {

class AudioStreamReader {
public:
    // The stream an index names (-1: the default sound stream); none when the file has no
    // decodable sound stream there (logged).
    static std::unique_ptr<AudioStreamReader> open(const QString& path, int requestedIndex);
    static std::unique_ptr<AudioStreamReader> open(std::unique_ptr<MediaSource> source, int requestedIndex);

    AudioStreamReader(const AudioStreamReader&) = delete;
    AudioStreamReader& operator=(const AudioStreamReader&) = delete;
    AudioStreamReader(AudioStreamReader&&) = delete;
    AudioStreamReader& operator=(AudioStreamReader&&) = delete;
    ~AudioStreamReader();

    int streamIndex() const { return streamIndex_; }
    int inputSampleRate() const { return decoder_->sample_rate; }
    int64_t fileDurationUs() const { return source_->durationUs(); }

    // The format of the samples handed out; a change drops what was converted and continues from
    // the current position. Only packed (interleaved) formats.
    bool setOutput(int channels, int sampleRate, AVSampleFormat format);
    bool hasOutput(int channels, int sampleRate, AVSampleFormat format) const;

    // The next sample handed out is the one at that file time.
    bool seek(int64_t fileTimeUs);

    // Fills at most `size` bytes with whole sample frames that start before `limitUs`; `timeUs`
    // receives the time of the first. Answers the bytes, 0 at the end.
    int read(uint8_t* buffer, int size, int64_t limitUs, int64_t* timeUs);

    // File time of the next sample handed out.
    int64_t positionUs() const;

private:
    AudioStreamReader() = default;

    bool configureConversion(const AVFrame* frame);
    // Decodes and converts at least one more frame; false at the end of the stream.
    bool decodeMore();
    void appendConverted(const AVFrame* frame, int skipSamples);
    void flushConversion();
    int pendingFrames() const;

    std::unique_ptr<MediaSource> source_;
    CodecContextPtr decoder_;
    SwrPtr resampler_;
    PacketPtr packet_;
    FramePtr frame_;
    int streamIndex_ = -1;

    int outChannels_ = 2;
    int outRate_ = 48000;
    AVSampleFormat outFormat_ = AV_SAMPLE_FMT_S16;
    int outFrameBytes_ = 4;

    // Layout the resampler was made for.
    AVChannelLayout inLayout_ {};
    int inRate_ = 0;
    int inFormat_ = -1;

    std::vector<uint8_t> pending_; // converted bytes from pendingOffset_ on
    std::size_t pendingOffset_ = 0;
    int64_t baseUs_ = 0; // file time of the first sample after the last seek
    int64_t deliveredFrames_ = 0; // sample frames handed out (or dropped) since then
    int64_t seekTargetUs_ = 0;
    bool awaitingFirstFrame_ = true;
    bool decoderDrained_ = false;
    bool ended_ = false;
};

} // namespace codara
