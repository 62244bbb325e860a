#pragma once
// The sound format a reader hands out: channel count, sample rate, sample format (libavutil's
// enumerators; the layer hands out signed 16-bit interleaved samples) and volume, where 256
// leaves the level unchanged.

extern "C" {
#include <libavutil/samplefmt.h>
}

class QMAudioParam {
public:
    int channels() const { return channels_; }
    void setChannels(int channels) { channels_ = channels; }
    int sample_rate() const { return sampleRate_; }
    void setSample_rate(int sampleRate) { sampleRate_ = sampleRate; }
    AVSampleFormat sample_fmt() const { return sampleFormat_; }
    void setSample_fmt(AVSampleFormat format) { sampleFormat_ = format; }
    int audio_volume() const { return volume_; }
    void setAudio_volume(int volume) { volume_ = volume; }

private:
    int channels_ = 2;
    int sampleRate_ = 48000;
    AVSampleFormat sampleFormat_ = AV_SAMPLE_FMT_S16;
    int volume_ = 256;
};
