/*
 * Gives the recording tests a sink of their own, a steady tone to play into it and a way to
 * measure what was written. OwnSink loads and unloads the sink through the pactl command, and
 * TonePlayer streams into it by name from a thread that ends with the object. readSoundFile
 * decodes a finished file with the FFmpeg libraries, independently of the code that wrote it.
 * waitUntil ties these together by polling while Qt events keep running.
 */
#include "SoundFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <pulse/simple.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cmath>
#include <vector>

QString testSinkName()
{
    return qEnvironmentVariable("MONTAVIO_TEST_SINK");
}

namespace {

// An empty answer stands for a command that could not start, took over 10 seconds or failed, but
// also for one that printed nothing. Trimming drops the line end, so the answer can be passed on
// as an argument.
QString pactl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

// The process id keeps test programs that run side by side apart: purpose "recording" in process
// 4321 gives montavio_recording_4321.
OwnSink::OwnSink(const QString& purpose)
    : name_(QStringLiteral("montavio_%1_%2").arg(purpose).arg(QCoreApplication::applicationPid()))
{
    // load-module prints the index of the new module, which the destructor needs to unload it. An
    // empty index means that nothing was loaded.
    module_ = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + name_});
}

OwnSink::~OwnSink()
{
    if (!module_.isEmpty())
        pactl({QStringLiteral("unload-module"), module_});
}

TonePlayer::TonePlayer(const QString& sink, double hertz, double amplitude)
{
    // The sink's name is copied into the thread, since the constructor's argument may be gone
    // before the stream is opened.
    thread_ = std::thread([this, sink, hertz, amplitude] {
        const pa_sample_spec spec {PA_SAMPLE_S16LE, 44100, 2};
        const QByteArray device = sink.toUtf8();
        int error = 0;
        pa_simple* stream = pa_simple_new(nullptr, "Montavio tests", PA_STREAM_PLAYBACK, device.constData(), "tone",
                                          &spec, nullptr, nullptr, &error);
        if (!stream)
            return;
        playing_.store(true);
        // 441 stereo frames are 10 ms at 44100 Hz. The stop flag is looked at once per block, so a
        // short block keeps the destructor's wait short.
        std::vector<int16_t> block(2 * 441);
        // Counts on across blocks to keep the wave unbroken. At 440 Hz a block holds 4.4 cycles,
        // so starting each one at zero would put a jump into the tone.
        int64_t frame = 0;
        while (!stop_.load()) {
            for (size_t i = 0; i < block.size() / 2; ++i, ++frame) {
                const double value = amplitude * std::sin(2.0 * M_PI * hertz * static_cast<double>(frame) / 44100.0);
                block[2 * i] = block[2 * i + 1] = static_cast<int16_t>(std::lround(value * 32767.0));
            }
            // Blocks while the server's buffer is full, which paces the loop to real time.
            if (pa_simple_write(stream, block.data(), block.size() * sizeof(int16_t), &error) < 0)
                break;
        }
        pa_simple_free(stream);
        playing_.store(false);
    });
}

TonePlayer::~TonePlayer()
{
    // The flag has to be set before the join, or the loop would not end; a thread left unjoined
    // would terminate the program.
    stop_.store(true);
    thread_.join();
}

// Answers nothing only when the file cannot be opened or its streams cannot be read. Without a
// usable decoder the stream counts are still given, with decodedSeconds and peak left at 0.
std::optional<SoundFileFacts> readSoundFile(const QString& path)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    SoundFileFacts facts;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return std::nullopt;
    }
    facts.seconds = format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0.0;
    int audioIndex = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVMediaType type = format->streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_AUDIO) {
            ++facts.audioStreams;
            if (audioIndex < 0)
                audioIndex = static_cast<int>(i);
        } else if (type == AVMEDIA_TYPE_VIDEO) {
            ++facts.videoStreams;
        }
    }
    if (audioIndex >= 0) {
        const AVCodecParameters* parameters = format->streams[audioIndex]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (decoder && avcodec_parameters_to_context(decoder, parameters) >= 0 && avcodec_open2(decoder, codec, nullptr) >= 0) {
            AVPacket* packet = av_packet_alloc();
            AVFrame* frame = av_frame_alloc();
            int64_t samples = 0;
            auto drain = [&] {
                // One packet may give no frame or several, so frames are taken until the decoder
                // asks for more input or reports its end.
                while (avcodec_receive_frame(decoder, frame) >= 0) {
                    samples += frame->nb_samples;
                    // The peak is measured for planar float samples alone; other formats add to
                    // the length but leave the peak at 0.
                    if (frame->format == AV_SAMPLE_FMT_FLTP)
                        for (int c = 0; c < frame->ch_layout.nb_channels; ++c)
                            for (int s = 0; s < frame->nb_samples; ++s)
                                facts.peak = std::max(facts.peak, std::fabs(static_cast<double>(
                                                                      reinterpret_cast<float*>(frame->data[c])[s])));
                }
            };
            while (av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == audioIndex && avcodec_send_packet(decoder, packet) >= 0)
                    drain();
                av_packet_unref(packet);
            }
            // An empty packet makes the decoder hand out the frames it still holds back; without
            // it the end of the sound would be missing from the length.
            avcodec_send_packet(decoder, nullptr);
            drain();
            // nb_samples counts per channel, so 66150 samples at 44100 Hz are 1.5 s for mono and
            // stereo alike.
            facts.decodedSeconds = static_cast<double>(samples) / decoder->sample_rate;
            av_frame_free(&frame);
            av_packet_free(&packet);
        }
        avcodec_free_context(&decoder);
    }
    avformat_close_input(&format);
    return facts;
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    // Asks once more, so a condition that became true during the last pause still counts.
    return done();
}
