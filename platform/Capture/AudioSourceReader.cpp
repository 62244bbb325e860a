/*
 * Opens a PulseAudio source as a libavformat input and turns each packet it delivers into one
 * SampleBuffer. open() does the work that can fail before it makes the object, so a reader starts
 * with an open context, which its destructor closes. read() then blocks for one packet at a time,
 * and a failed read ends in a CaptureError without another try.
 */
#include "AudioSourceReader.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include <cstring>
#include <mutex>

namespace {

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Frees the options on each way out of open(). avformat_open_input() puts the options it did not
// use in place of the dictionary, and these still belong to the caller.
struct DictionaryOwner {
    AVDictionary* dictionary = nullptr;
    ~DictionaryOwner() { av_dict_free(&dictionary); }
};

} // namespace

std::unique_ptr<AudioSourceReader> AudioSourceReader::open(const QString& source, CaptureError* error)
{
    static std::once_flag registered;
    // The pulse format is found by name only after libavdevice has registered its inputs.
    std::call_once(registered, [] { avdevice_register_all(); });
    const AVInputFormat* pulse = av_find_input_format("pulse");
    if (!pulse) {
        *error = {CaptureError::kDeviceNotConnected, QStringLiteral("This system cannot record sound (no PulseAudio input)."), {}};
        return nullptr;
    }
    DictionaryOwner options;
    av_dict_set_int(&options.dictionary, "sample_rate", kSampleRate, 0);
    av_dict_set_int(&options.dictionary, "channels", kChannels, 0);
    // In bytes: 1024 frames of 2 channels at 2 bytes each are 4096, and 1024 / 44,100 gives the 23
    // ms of a packet.
    av_dict_set_int(&options.dictionary, "fragment_size", 1024 * kChannels * 2, 0);
    av_dict_set(&options.dictionary, "name", "Montavio", 0);
    av_dict_set(&options.dictionary, "stream_name", "Recording", 0);
    AVFormatContext* context = nullptr;
    const QByteArray name = source.toUtf8();
    // On failure the library frees the context itself and sets it to null, so the error path has
    // nothing to close.
    const int code = avformat_open_input(&context, name.constData(), pulse, &options.dictionary);
    if (code < 0) {
        *error = {CaptureError::kDeviceNotConnected,
                  QStringLiteral("The sound device \"%1\" cannot be opened: %2.").arg(source, errorText(code)),
                  {}};
        return nullptr;
    }
    return std::unique_ptr<AudioSourceReader>(new AudioSourceReader(context, source));
}

AudioSourceReader::AudioSourceReader(AVFormatContext* context, QString source)
    : context_(context)
    , source_(std::move(source))
{
}

AudioSourceReader::~AudioSourceReader()
{
    avformat_close_input(&context_);
}

bool AudioSourceReader::read(SampleBuffer& buffer, CaptureError* error)
{
    AVPacket* packet = av_packet_alloc();
    // A failed allocation takes the same error path as a failed read; av_packet_free() accepts the
    // null packet.
    const int code = packet ? av_read_frame(context_, packet) : AVERROR(ENOMEM);
    if (code < 0) {
        av_packet_free(&packet);
        *error = {CaptureError::kDeviceNotConnected,
                  QStringLiteral("The sound device \"%1\" stopped delivering: %2.").arg(source_, errorText(code)),
                  {}};
        return false;
    }
    buffer.channels = kChannels;
    buffer.sampleRate = kSampleRate;
    // Counts samples over both channels: 4096 bytes give 2048 samples, or 1024 frames.
    buffer.samples.resize(static_cast<size_t>(packet->size) / sizeof(int16_t));
    std::memcpy(buffer.samples.data(), packet->data, buffer.samples.size() * sizeof(int16_t));
    const AVRational base = context_->streams[packet->stream_index]->time_base;
    CaptureTime start = CaptureTime::invalid();
    // The start is counted in frames: with a time base of 1/1,000,000, a pts of 500,000 becomes
    // 22,050, half a second. A packet without a pts keeps the invalid start.
    if (packet->pts != AV_NOPTS_VALUE)
        start = CaptureTime::make(av_rescale_q(packet->pts, base, AVRational {1, kSampleRate}), kSampleRate);
    buffer.timing = {{buffer.duration(), start, CaptureTime::invalid()}};
    buffer.valid = true;
    buffer.dataReady = true;
    av_packet_free(&packet);
    return true;
}
