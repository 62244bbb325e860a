/*
 * Turns 16-bit sound and pictures into AAC and H.264 packets and writes them to a movie or sound
 * file. The encoders, the file and its header are set up first; the append calls then feed them,
 * and finishing drains the encoders and writes the trailer. Sound passes through a resampler into
 * a FIFO, from which frames of the encoder's size are cut; a picture is scaled and sent to its
 * encoder straight away. Both paths end in writePackets, which moves whatever an encoder has ready
 * into the muxer. The state they share lives in Impl, whose finished flag closes the file to
 * further appends.
 */
#include "MediaFileEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QFile>

namespace {

constexpr int kOutputRate = 44100;
constexpr int kBitRate = 128000;

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Deleters that let unique_ptr own FFmpeg objects. Several of the free functions take the address
// of a pointer in order to null it; here that is only the parameter, which unique_ptr has already
// let go of.
struct CodecDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct SwrDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct SwsDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct FifoDeleter {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};

} // namespace

QString preferredExtension(CaptureFileType type)
{
    return type == CaptureFileType::QuickTimeMovie ? QStringLiteral("mov") : QStringLiteral("m4a");
}

// The format context is freed by the destructor and owns both streams, so the stream pointers are
// only borrowed. An encoder that was not asked for in the settings stays null, and the append
// calls and finish test for that.
struct MediaFileEncoder::Impl {
    QString path;
    AVFormatContext* format = nullptr;
    bool fileOpen = false;
    bool headerWritten = false;
    bool finished = false;

    std::unique_ptr<AVCodecContext, CodecDeleter> audio;
    AVStream* audioStream = nullptr;
    std::unique_ptr<SwrContext, SwrDeleter> resampler;
    int resamplerChannels = 0;
    int resamplerRate = 0;
    std::unique_ptr<AVAudioFifo, FifoDeleter> fifo;
    // The time of the next sound frame, counted in samples at the output rate.
    int64_t audioPts = 0;

    std::unique_ptr<AVCodecContext, CodecDeleter> video;
    AVStream* videoStream = nullptr;
    std::unique_ptr<SwsContext, SwsDeleter> scaler;
    int64_t lastVideoPts = AV_NOPTS_VALUE;

    // Without a call to finish the file is closed here but gets no trailer. The I/O context has to
    // be closed first, because it is reached through the format context.
    ~Impl()
    {
        if (format) {
            if (fileOpen)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Answers false so that callers can report and return in one statement; a null `error` drops
    // the text.
    bool fail(QString* error, const QString& text)
    {
        if (error)
            *error = text;
        return false;
    }

    // Drains the encoder after each frame sent to it. EAGAIN means it wants more input and EOF
    // that a flush is complete, so both end the loop as success.
    bool writePackets(AVCodecContext* codec, AVStream* stream, QString* error)
    {
        std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
        for (;;) {
            const int code = avcodec_receive_packet(codec, packet.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return true;
            if (code < 0)
                return fail(error, QStringLiteral("Encoding failed: %1").arg(errorText(code)));
            // The muxer may replace a stream's time base when the header is written, so the
            // encoder's times must be converted: 40 in 1/1000 is 3600 in a stream of 1/90000.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank, so the same one can serve
            // the next round.
            const int written = av_interleaved_write_frame(format, packet.get());
            if (written < 0)
                return fail(error, QStringLiteral("Writing \"%1\" failed: %2").arg(path, errorText(written)));
        }
    }

    bool encodeAudioFrames(bool flush, QString* error)
    {
        const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        // The encoder wants frames of a fixed size, whatever the size of the appended buffers.
        // With 1024 per frame and 2500 samples waiting, two frames go out and 452 samples stay for
        // the next append; a flush sends those as a short last frame.
        while (av_audio_fifo_size(fifo.get()) >= frameSize || (flush && av_audio_fifo_size(fifo.get()) > 0)) {
            const int count = std::min(frameSize, av_audio_fifo_size(fifo.get()));
            std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
            frame->nb_samples = count;
            frame->format = audio->sample_fmt;
            frame->sample_rate = audio->sample_rate;
            if (av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
                return fail(error, QStringLiteral("Out of memory while encoding sound"));
            av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(frame->data), count);
            // Times come from the samples encoded so far, not from the buffers: with full frames
            // of 1024 they run 0, 1024, 2048, so a pause between appends leaves no gap in the
            // file.
            frame->pts = audioPts;
            audioPts += count;
            const int code = avcodec_send_frame(audio.get(), frame.get());
            if (code < 0)
                return fail(error, QStringLiteral("Encoding sound failed: %1").arg(errorText(code)));
            if (!writePackets(audio.get(), audioStream, error))
                return false;
        }
        return true;
    }

    bool setUpResampler(int channels, int rate, QString* error)
    {
        // The converter carries samples over from one call to the next, so it is kept while the
        // input format stays the same and rebuilt only when channels or rate change.
        if (resampler && channels == resamplerChannels && rate == resamplerRate)
            return true;
        AVChannelLayout in;
        av_channel_layout_default(&in, channels);
        SwrContext* context = nullptr;
        const int code = swr_alloc_set_opts2(&context, &audio->ch_layout, audio->sample_fmt, audio->sample_rate, &in,
                                             AV_SAMPLE_FMT_S16, rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        // Taken into ownership before the check, so that a context whose initialisation fails is
        // freed too.
        resampler.reset(context);
        if (code < 0 || swr_init(context) < 0)
            return fail(error, QStringLiteral("Sound of %1 channels at %2 Hz cannot be converted").arg(channels).arg(rate));
        resamplerChannels = channels;
        resamplerRate = rate;
        return true;
    }
};

// Encoders are opened and streams added before the file is touched, so a missing encoder or a bad
// size leaves whatever is at the path alone. The header comes last, since it describes the
// streams.
std::unique_ptr<MediaFileEncoder> MediaFileEncoder::create(const Settings& settings, QString* error)
{
    auto impl = std::make_unique<Impl>();
    impl->path = settings.path;
    auto failed = [&](const QString& text) {
        if (error)
            *error = text;
        // Only a file opened by this call is removed. Clearing the flag keeps the destructor of
        // Impl from closing it again.
        if (impl->fileOpen) {
            avio_closep(&impl->format->pb);
            impl->fileOpen = false;
            QFile::remove(settings.path);
        }
        return nullptr;
    };
    if (!settings.audio && !settings.video)
        return failed(QStringLiteral("A recording needs sound or video"));
    // Naming the muxer makes the file type decide the container, whatever extension the path has.
    const char* muxer = settings.fileType == CaptureFileType::QuickTimeMovie ? "mov" : "ipod";
    const QByteArray path = settings.path.toUtf8();
    if (avformat_alloc_output_context2(&impl->format, nullptr, muxer, path.constData()) < 0 || !impl->format)
        return failed(QStringLiteral("No writer for \"%1\"").arg(settings.path));

    if (settings.video) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!codec)
            return failed(QStringLiteral("This system has no H.264 encoder"));
        if (settings.width <= 0 || settings.height <= 0)
            return failed(QStringLiteral("A video of %1 x %2 pixels cannot be written").arg(settings.width).arg(settings.height));
        impl->video.reset(avcodec_alloc_context3(codec));
        AVCodecContext* video = impl->video.get();
        // 4:2:0 pictures need even sides.
        video->width = settings.width & ~1;
        video->height = settings.height & ~1;
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        // Milliseconds; appendVideo converts its times to the same scale, so the two must change
        // together.
        video->time_base = {1, 1000};
        video->framerate = {25, 1};
        video->gop_size = 25;
        // Such containers keep the codec's parameters in the file header instead of in the
        // packets. The flag has to be set before the encoder is opened.
        if (impl->format->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // The result is not checked: an H.264 encoder without this option runs with its own
        // settings.
        av_opt_set(video->priv_data, "preset", "veryfast", 0);
        int code = avcodec_open2(video, codec, nullptr);
        if (code < 0)
            return failed(QStringLiteral("The H.264 encoder cannot start: %1").arg(errorText(code)));
        impl->videoStream = avformat_new_stream(impl->format, nullptr);
        // Copied only after opening, because the encoder fills in its header data then.
        if (!impl->videoStream || avcodec_parameters_from_context(impl->videoStream->codecpar, video) < 0)
            return failed(QStringLiteral("Out of memory"));
        impl->videoStream->time_base = video->time_base;
    }
    if (settings.audio) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec)
            return failed(QStringLiteral("This system has no AAC encoder"));
        impl->audio.reset(avcodec_alloc_context3(codec));
        AVCodecContext* audio = impl->audio.get();
        // Planar float is what FFmpeg's AAC encoder takes; the resampler and the FIFO read the
        // format from this context.
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = kOutputRate;
        audio->bit_rate = kBitRate;
        audio->time_base = {1, kOutputRate};
        av_channel_layout_default(&audio->ch_layout, 2);
        if (impl->format->oformat->flags & AVFMT_GLOBALHEADER)
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int code = avcodec_open2(audio, codec, nullptr);
        if (code < 0)
            return failed(QStringLiteral("The AAC encoder cannot start: %1").arg(errorText(code)));
        impl->audioStream = avformat_new_stream(impl->format, nullptr);
        if (!impl->audioStream || avcodec_parameters_from_context(impl->audioStream->codecpar, audio) < 0)
            return failed(QStringLiteral("Out of memory"));
        impl->audioStream->time_base = audio->time_base;
        // The size is only a start, as the FIFO grows when more is written.
        impl->fifo.reset(av_audio_fifo_alloc(audio->sample_fmt, 2, 4096));
        if (!impl->fifo)
            return failed(QStringLiteral("Out of memory"));
    }
    int code = avio_open(&impl->format->pb, path.constData(), AVIO_FLAG_WRITE);
    if (code < 0)
        return failed(QStringLiteral("\"%1\" cannot be created: %2").arg(settings.path, errorText(code)));
    impl->fileOpen = true;
    code = avformat_write_header(impl->format, nullptr);
    if (code < 0)
        return failed(QStringLiteral("\"%1\" cannot be written: %2").arg(settings.path, errorText(code)));
    impl->headerWritten = true;
    return std::unique_ptr<MediaFileEncoder>(new MediaFileEncoder(std::move(impl)));
}

MediaFileEncoder::MediaFileEncoder(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl))
{
}

MediaFileEncoder::~MediaFileEncoder() = default;

// Converts the buffer to the encoder's format, queues it and encodes as many full frames as the
// queue then holds. Success does not mean that the sound is in the file yet: a remainder waits for
// the next append or for finish.
bool MediaFileEncoder::appendAudio(const SampleBuffer& buffer, QString* error)
{
    Impl& d = *impl_;
    if (!d.audio || d.finished)
        return d.fail(error, QStringLiteral("The file takes no more sound"));
    if (buffer.channels <= 0 || buffer.sampleRate <= 0)
        return d.fail(error, QStringLiteral("The sound has no format"));
    if (!d.setUpResampler(buffer.channels, buffer.sampleRate, error))
        return false;
    const int inFrames = static_cast<int>(buffer.frameCount());
    // An upper bound that includes samples the converter still holds, so the output frame has room
    // for everything it may return.
    const int outCapacity = swr_get_out_samples(d.resampler.get(), inFrames);
    if (outCapacity < 0)
        return d.fail(error, QStringLiteral("The sound cannot be converted"));
    std::unique_ptr<AVFrame, FrameDeleter> converted(av_frame_alloc());
    // A frame of no samples cannot be allocated, hence at least one.
    converted->nb_samples = std::max(outCapacity, 1);
    converted->format = d.audio->sample_fmt;
    converted->sample_rate = d.audio->sample_rate;
    if (av_channel_layout_copy(&converted->ch_layout, &d.audio->ch_layout) < 0
        || av_frame_get_buffer(converted.get(), 0) < 0)
        return d.fail(error, QStringLiteral("Out of memory while converting sound"));
    // The samples are interleaved, so one plane pointer covers all channels.
    const auto* input = reinterpret_cast<const uint8_t*>(buffer.samples.data());
    // Can be fewer than the capacity, or none while the converter fills up; that is not an error.
    // At 48000 Hz, 480 input frames give about 441.
    const int made = swr_convert(d.resampler.get(), converted->data, converted->nb_samples, &input, inFrames);
    if (made < 0)
        return d.fail(error, QStringLiteral("The sound cannot be converted"));
    if (made > 0 && av_audio_fifo_write(d.fifo.get(), reinterpret_cast<void**>(converted->data), made) < made)
        return d.fail(error, QStringLiteral("Out of memory while converting sound"));
    return d.encodeAudioFrames(false, error);
}

bool MediaFileEncoder::appendVideo(const QImage& picture, CaptureTime time, QString* error)
{
    Impl& d = *impl_;
    if (!d.video || d.finished)
        return d.fail(error, QStringLiteral("The file takes no video"));
    if (!time.isValid() || picture.isNull())
        return d.fail(error, QStringLiteral("A video frame needs a picture and a time"));
    // Order is checked after rounding to milliseconds, so frames at 10.1 ms and 10.4 ms both
    // become 10 and the second is refused.
    const int64_t pts = time.convertScale(1000).value;
    if (d.lastVideoPts != AV_NOPTS_VALUE && pts <= d.lastVideoPts)
        return d.fail(error, QStringLiteral("Video frames must come in time order"));
    // On a little-endian machine this format lies in memory as B, G, R, A, which is the order the
    // scaler is told to read.
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    AVCodecContext* video = d.video.get();
    // The old context is released to the call, which either returns it or frees it and makes
    // another for a new picture size. Pictures of any size are stretched to the fixed size of the
    // video.
    d.scaler.reset(sws_getCachedContext(d.scaler.release(), source.width(), source.height(), AV_PIX_FMT_BGRA,
                                        video->width, video->height, video->pix_fmt, SWS_BILINEAR, nullptr, nullptr,
                                        nullptr));
    if (!d.scaler)
        return d.fail(error, QStringLiteral("The picture cannot be converted"));
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    frame->format = video->pix_fmt;
    frame->width = video->width;
    frame->height = video->height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return d.fail(error, QStringLiteral("Out of memory while encoding video"));
    const uint8_t* planes[1] = {source.constBits()};
    const int strides[1] = {static_cast<int>(source.bytesPerLine())};
    sws_scale(d.scaler.get(), planes, strides, 0, source.height(), frame->data, frame->linesize);
    frame->pts = pts;
    const int code = avcodec_send_frame(video, frame.get());
    if (code < 0)
        return d.fail(error, QStringLiteral("Encoding video failed: %1").arg(errorText(code)));
    // Moved on only once the encoder has accepted the frame, so a refused one does not block its
    // time.
    d.lastVideoPts = pts;
    return d.writePackets(video, d.videoStream, error);
}

bool MediaFileEncoder::finish(QString* error)
{
    Impl& d = *impl_;
    if (d.finished)
        return d.fail(error, QStringLiteral("The file is finished already"));
    // Set before any work, so that after a failure too the file takes no more input and cannot be
    // finished twice.
    d.finished = true;
    bool ok = true;
    if (d.audio) {
        // The order matters: the queued samples go first, then the null frame that tells the
        // encoder its input is over, then the packets it had held back.
        ok = d.encodeAudioFrames(true, error) && avcodec_send_frame(d.audio.get(), nullptr) >= 0
            && d.writePackets(d.audio.get(), d.audioStream, error);
    }
    if (ok && d.video)
        ok = avcodec_send_frame(d.video.get(), nullptr) >= 0 && d.writePackets(d.video.get(), d.videoStream, error);
    // The trailer is written only when both encoders drained without error. The file is closed in
    // either case, and after a failure it stays on disk as far as this method is concerned.
    if (ok) {
        const int code = av_write_trailer(d.format);
        if (code < 0)
            ok = d.fail(error, QStringLiteral("Finishing \"%1\" failed: %2").arg(d.path, errorText(code)));
    }
    if (d.fileOpen) {
        avio_closep(&d.format->pb);
        d.fileOpen = false;
    }
    return ok;
}
