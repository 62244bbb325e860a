/*
 * Encodes pictures and sound to H.264 and AAC and puts both into one movie file. createOutputFile
 * checks the source formats and builds the whole chain in an Encoder; writeVideoFrame converts and
 * encodes at once, writeAudioSamples goes through a queue that cuts the sound into encoder frames,
 * and endOfFile flushes and finishes. The first failure is remembered in the Encoder, so later
 * writes are refused and endOfFile answers false. Nothing here takes a lock, so calls must not
 * overlap.
 */
#include "QMWriteFile.h"

#include "FFmpegHandles.h"

#include <Log.h>
#include <SystemPaths.h>

#include <QFile>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace codara;

// Picture time stamps count in 1/30000 s: 1001 ticks a frame at 29.97 frames per second, fine
// enough that frames a few tens of microseconds apart still get time stamps of their own.
constexpr AVRational kVideoTimeBase {1, 30000};
constexpr int kIoBufferSize = 256 * 1024;

// The buffer type of FFmpeg's write callback became const in libavformat 61.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WriteBuffer = const uint8_t*;
#else
using WriteBuffer = uint8_t*;
#endif

} // namespace

QMWriteFile::EncoderSettings QMWriteFile::encoderSettingsForQscale(double qscale)
{
    if (qscale >= 12.5)
        return {28, "fast", 96000};
    if (qscale >= 7.5)
        return {24, "fast", 128000};
    if (qscale >= 3.0)
        return {21, "fast", 160000};
    return {18, "fast", 192000};
}

// Everything that belongs to one movie being written. The I/O context holds this object's address
// for its callbacks, so the object must stay where it was created; only the pointer to it is
// passed on.
struct QMWriteFile::Encoder {
    Encoder() = default;
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    Encoder(Encoder&&) = delete;
    Encoder& operator=(Encoder&&) = delete;

    // Also clears up a half-built Encoder, so each part is tested before it is released.
    ~Encoder()
    {
        video.reset();
        audio.reset();
        // The I/O context was supplied from outside, so freeing the container leaves it alone and
        // it is released separately below.
        if (format)
            avformat_free_context(format);
        if (io) {
            // Freed through io, not through the pointer first allocated, because FFmpeg may have
            // replaced the buffer in the meantime.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (fd >= 0)
            ::close(fd);
        // complete clears partPath after the rename, so a name still present here belongs to an
        // unfinished movie, and its file is removed.
        if (!partPath.isEmpty()) // never completed
            ::unlink(partPath.constData());
    }

    // Called by FFmpeg when its buffer is full or flushed. write may take only part of the data or
    // be interrupted by a signal, so it is repeated until all bytes are out; the error goes back
    // as a negative FFmpeg code.
    static int writePacket(void* opaque, WriteBuffer buffer, int size)
    {
        auto* self = static_cast<Encoder*>(opaque);
        int written = 0;
        while (written < size) {
            const ssize_t count = ::write(self->fd, buffer + written, static_cast<size_t>(size - written));
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                return AVERROR(errno);
            }
            written += static_cast<int>(count);
        }
        return written;
    }

    // Lets the container go back, for instance to fill in sizes that are known only at the end.
    static int64_t seekFile(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<Encoder*>(opaque);
        whence &= ~AVSEEK_FORCE;
        // FFmpeg asks here for the file's length, not for a move, so the position is put back
        // after the end has been measured.
        if (whence == AVSEEK_SIZE) {
            const off_t here = lseek(self->fd, 0, SEEK_CUR);
            const off_t end = lseek(self->fd, 0, SEEK_END);
            lseek(self->fd, here, SEEK_SET);
            return end < 0 ? AVERROR(errno) : static_cast<int64_t>(end);
        }
        const off_t position = lseek(self->fd, static_cast<off_t>(offset), whence);
        return position < 0 ? AVERROR(errno) : static_cast<int64_t>(position);
    }

    // Hands every packet the encoder has ready to the container.
    bool drain(AVCodecContext* codec, AVStream* stream)
    {
        for (;;) {
            const int code = avcodec_receive_packet(codec, packet.get());
            // EAGAIN means that the encoder wants more input first, EOF that it has been flushed
            // empty. Both are normal ends of this loop.
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return true;
            if (code < 0)
                return fail("encoding", code);
            // Writing the header may change a stream's time base, so packets are converted from
            // the encoder's. If the stream counts in 1/90000 s, a picture at tick 1001 of 1/30000
            // s is written as 3003.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Packets of both streams are held back and ordered by time here, so pictures and
            // sound may arrive unevenly.
            const int written = av_interleaved_write_frame(format, packet.get());
            av_packet_unref(packet.get());
            if (written < 0)
                return fail("writing", written);
        }
    }

    // Logs only the first failure, since later ones mostly follow from it, and answers false so
    // that callers can return it directly.
    bool fail(const char* step, int code)
    {
        if (!failed)
            MV_LOG_ERROR("movie {} failed for '{}': {}", step, path.toStdString(), errorText(code));
        failed = true;
        return false;
    }

    // Sends whole encoder frames from the sound queue; with `last`, also what is left.
    bool encodeQueuedSound(bool last)
    {
        // A frame size of 0 means that the encoder takes any number of samples.
        const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        while (av_audio_fifo_size(soundQueue.get()) >= frameSize
               || (last && av_audio_fifo_size(soundQueue.get()) > 0)) {
            const int count = std::min(frameSize, av_audio_fifo_size(soundQueue.get()));
            FramePtr frame = makeFrame();
            frame->nb_samples = count;
            frame->format = audio->sample_fmt;
            frame->sample_rate = audio->sample_rate;
            if (av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
                return fail("sound buffering", AVERROR(ENOMEM));
            av_audio_fifo_read(soundQueue.get(), reinterpret_cast<void**>(frame->data), count);
            // Sound time is the count of samples sent so far, which fits the encoder's time base
            // of one over the sample rate. The three frames above get 0, 1024 and 2048.
            frame->pts = soundSamples;
            soundSamples += count;
            const int code = avcodec_send_frame(audio.get(), frame.get());
            if (code < 0)
                return fail("sound encoding", code);
            if (!drain(audio.get(), audioStream))
                return false;
        }
        return true;
    }

    // Flushes the encoders, writes the trailer and puts the file at its path.
    bool complete()
    {
        if (!failed) {
            encodeQueuedSound(true);
            // A null frame tells the encoder that no more input comes. Pictures it held back for
            // reordering come out in the drain that follows; without it the last ones would be
            // lost.
            int code = avcodec_send_frame(video.get(), nullptr);
            if (code < 0)
                fail("picture encoding", code);
            else
                drain(video.get(), videoStream);
            code = avcodec_send_frame(audio.get(), nullptr);
            if (code < 0)
                fail("sound encoding", code);
            else
                drain(audio.get(), audioStream);
        }
        if (!failed) {
            // Must follow both flushes, because the trailer ends the file and no packet may come
            // after it.
            const int code = av_write_trailer(format);
            if (code < 0)
                fail("completion", code);
            // Up to a buffer of data may still be in memory, so a full disk can show only now; the
            // error is looked at after the flush for that reason.
            avio_flush(io);
            if (io->error < 0)
                fail("writing", io->error);
        }
        if (::close(fd) != 0)
            fail("closing", AVERROR(errno));
        // Marks the descriptor as closed even when close reported an error, so the destructor does
        // not close it a second time.
        fd = -1;
        if (failed)
            return false;
        // Both names lie in the same directory, so the rename swaps the file in as one step,
        // replacing an older movie of that name.
        if (::rename(partPath.constData(), QFile::encodeName(path).constData()) != 0)
            return fail("completion", AVERROR(errno));
        partPath.clear();
        return true;
    }

    QString path;
    QByteArray partPath; // the file being written, renamed to `path` once complete
    int fd = -1;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    CodecContextPtr video;
    CodecContextPtr audio;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsPtr scaler;
    SwrPtr resampler;
    AudioFifoPtr soundQueue;
    FramePtr picture;
    // One packet reused for all the output of both encoders; drain empties it after each write.
    PacketPtr packet;
    // Bytes in one row of the caller's picture.
    int sourceStride = 0;
    // Bytes of one sample for all channels of the caller's sound.
    int sourceBytesPerFrame = 0;
    // Time of the last picture in ticks of kVideoTimeBase; AV_NOPTS_VALUE until the first one.
    int64_t lastPts = AV_NOPTS_VALUE;
    int64_t soundSamples = 0;
    bool failed = false;
};

QMWriteFile::QMWriteFile() = default;

QMWriteFile::~QMWriteFile() = default;

// Checks all that can be checked before touching the disk, then builds the encoder in a local
// pointer. Any refusal after that destroys it and with it the temporary file, so encoder_ is set
// only when the header has been written.
bool QMWriteFile::createOutputFile(const QString& path, QString* error)
{
    // `error` may be null; the reason is logged in any case.
    auto refuse = [&](const QString& reason) {
        MV_LOG_ERROR("cannot create movie '{}': {}", path.toStdString(), reason.toStdString());
        if (error)
            *error = reason;
        encoder_.reset();
        return false;
    };
    // A movie still being written is abandoned here, and its temporary file goes with it.
    encoder_.reset();
    const QByteArray formatName = option_.format().toLatin1();
    const AVOutputFormat* container = av_guess_format(formatName.constData(), nullptr, nullptr);
    if (formatName.isEmpty() || !container)
        return refuse(QStringLiteral("unknown container \"%1\"").arg(option_.format()));
    // Such formats do their own file handling and would bypass the I/O context set up below.
    if (container->flags & AVFMT_NOFILE)
        return refuse(QStringLiteral("container \"%1\" does not write a single file").arg(option_.format()));
    // The query answers 1 for yes, 0 for no and a negative code when the container cannot tell;
    // only a clear yes is accepted.
    if (avformat_query_codec(container, AV_CODEC_ID_H264, FF_COMPLIANCE_NORMAL) != 1
        || avformat_query_codec(container, AV_CODEC_ID_AAC, FF_COMPLIANCE_NORMAL) != 1)
        return refuse(QStringLiteral("container \"%1\" does not take H.264 and AAC").arg(option_.format()));
    // At least 2, so that rounding down to an even size below cannot give 0.
    if (srcWidth_ < 2 || srcHeight_ < 2 || srcWidth_ > 16384 || srcHeight_ > 16384)
        return refuse(QStringLiteral("picture size %1 x %2").arg(srcWidth_).arg(srcHeight_));
    // writeVideoFrame passes a single data pointer, so formats with several planes cannot be
    // taken.
    if (pixelFormat_ < 0 || pixelFormat_ >= AV_PIX_FMT_NB || av_pix_fmt_count_planes(pixelFormat_) != 1)
        return refuse(QStringLiteral("pixel format %1").arg(static_cast<int>(pixelFormat_)));
    if (frameRateNum_ <= 0 || frameRateDen_ <= 0)
        return refuse(QStringLiteral("frame rate %1/%2").arg(frameRateNum_).arg(frameRateDen_));
    // Interleaved samples only, because writeAudioSamples also passes a single pointer. A valid
    // format and channel count also keep sourceBytesPerFrame, a divisor later, above 0.
    if (srcChannels_ < 1 || srcChannels_ > 8 || srcSampleRate_ < 8000 || srcSampleRate_ > 192000
        || srcSampleFormat_ < 0 || srcSampleFormat_ >= AV_SAMPLE_FMT_NB || av_sample_fmt_is_planar(srcSampleFormat_))
        return refuse(QStringLiteral("sound format"));
    const AVCodec* videoCodec = avcodec_find_encoder_by_name("libx264");
    const AVCodec* audioCodec = avcodec_find_encoder_by_name("aac");
    if (!videoCodec || !audioCodec)
        return refuse(QStringLiteral("no H.264 or AAC encoder"));
    if (path.isEmpty())
        return refuse(QStringLiteral("no path"));
    struct stat existing {};
    // A path that does not exist yet is fine. An existing one must be a regular file, as the final
    // rename would put the movie in its place.
    if (stat(QFile::encodeName(path).constData(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return refuse(QStringLiteral("not a file"));

    auto encoder = std::make_unique<Encoder>();
    encoder->path = path;
    // The movie is written beside its place under a name of its own and takes the place only when
    // complete, so a failed or abandoned build never leaves a broken file at the path.
    QByteArray partPath = QFile::encodeName(path) + ".part-XXXXXX";
    // Replaces the X characters in partPath with a unique name and creates the file. The name is
    // given to the encoder only after success, so nothing else can be removed by mistake.
    encoder->fd = mkostemp(partPath.data(), O_CLOEXEC);
    if (encoder->fd < 0)
        return refuse(QString::fromLocal8Bit(strerror(errno)));
    encoder->partPath = partPath;
    // mkostemp creates the file readable by its owner only; the finished movie should be readable
    // by others too.
    fchmod(encoder->fd, 0644);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    encoder->io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, encoder.get(), nullptr, &Encoder::writePacket,
                                              &Encoder::seekFile)
                         : nullptr;
    if (!encoder->io) {
        // On failure the context has not taken the buffer over, so it is freed here.
        av_free(buffer);
        return refuse(QStringLiteral("out of memory"));
    }
    if (avformat_alloc_output_context2(&encoder->format, container, nullptr, nullptr) < 0 || !encoder->format)
        return refuse(QStringLiteral("out of memory"));
    encoder->format->pb = encoder->io;
    encoder->packet = makePacket();

    // Pictures: H.264 in 4:2:0, an even size.
    const EncoderSettings settings = encoderSettingsForQscale(option_.qscale());
    encoder->video.reset(avcodec_alloc_context3(videoCodec));
    AVCodecContext* video = encoder->video.get();
    // 4:2:0 stores colour at half the width and height, which needs even sizes: 1921 becomes 1920,
    // and the scaler makes up the difference.
    video->width = srcWidth_ & ~1;
    video->height = srcHeight_ & ~1;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // Pictures carry their own time stamps in this unit; the frame rate below is only a hint and
    // does not set their times.
    video->time_base = kVideoTimeBase;
    video->framerate = AVRational {frameRateNum_, frameRateDen_};
    video->sample_aspect_ratio = AVRational {1, 1};
    // 0 lets the encoder choose the number of threads.
    video->thread_count = 0;
    // Containers with this flag keep the codec's parameters in their own header instead of in the
    // stream. It must be set before the encoder opens, because opening produces those parameters.
    if (container->flags & AVFMT_GLOBALHEADER)
        video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(video->priv_data, "preset", settings.preset, 0);
    av_opt_set_double(video->priv_data, "crf", settings.crf, 0);
    av_opt_set(video->priv_data, "x264-params", settings.x264Params, 0);
    int code = avcodec_open2(video, videoCodec, nullptr);
    if (code < 0)
        return refuse(QString::fromStdString(errorText(code)));
    encoder->videoStream = avformat_new_stream(encoder->format, nullptr);
    // Copied after opening, so that the header data made by the encoder is included.
    if (!encoder->videoStream || avcodec_parameters_from_context(encoder->videoStream->codecpar, video) < 0)
        return refuse(QStringLiteral("out of memory"));
    encoder->videoStream->time_base = kVideoTimeBase;
    encoder->videoStream->avg_frame_rate = video->framerate;

    // Sound: AAC at the source rate and channel count.
    encoder->audio.reset(avcodec_alloc_context3(audioCodec));
    AVCodecContext* audio = encoder->audio.get();
    // Uses the first sample format the encoder lists; the resampler converts the source to it.
    audio->sample_fmt = audioCodec->sample_fmts ? audioCodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    audio->sample_rate = srcSampleRate_;
    av_channel_layout_default(&audio->ch_layout, srcChannels_);
    audio->bit_rate = settings.audioBitRate;
    audio->time_base = AVRational {1, srcSampleRate_};
    if (container->flags & AVFMT_GLOBALHEADER)
        audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    code = avcodec_open2(audio, audioCodec, nullptr);
    if (code < 0)
        return refuse(QString::fromStdString(errorText(code)));
    encoder->audioStream = avformat_new_stream(encoder->format, nullptr);
    if (!encoder->audioStream || avcodec_parameters_from_context(encoder->audioStream->codecpar, audio) < 0)
        return refuse(QStringLiteral("out of memory"));
    encoder->audioStream->time_base = audio->time_base;

    // Conversions: the source picture to 4:2:0 on several threads, the source sound to the encoder's.
    SwsContext* scaler = sws_alloc_context();
    encoder->scaler.reset(scaler);
    if (!scaler)
        return refuse(QStringLiteral("out of memory"));
    av_opt_set_int(scaler, "srcw", srcWidth_, 0);
    av_opt_set_int(scaler, "srch", srcHeight_, 0);
    av_opt_set_int(scaler, "src_format", pixelFormat_, 0);
    av_opt_set_int(scaler, "dstw", video->width, 0);
    av_opt_set_int(scaler, "dsth", video->height, 0);
    av_opt_set_int(scaler, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(scaler, "sws_flags", SWS_BICUBIC, 0);
    av_opt_set_int(scaler, "threads", std::clamp(mv::physicalCoreCount(), 1, 8), 0);
    if (sws_init_context(scaler, nullptr, nullptr) < 0)
        return refuse(QStringLiteral("cannot convert the pictures"));
    encoder->picture = makeFrame();
    encoder->picture->format = AV_PIX_FMT_YUV420P;
    encoder->picture->width = video->width;
    encoder->picture->height = video->height;
    if (av_frame_get_buffer(encoder->picture.get(), 0) < 0)
        return refuse(QStringLiteral("out of memory"));
    int strides[4] = {};
    // Rows are taken as packed without padding: 1920 pixels of 4 bytes make 7680. A caller with
    // padded rows would get a skewed picture.
    av_image_fill_linesizes(strides, pixelFormat_, srcWidth_);
    encoder->sourceStride = strides[0];

    AVChannelLayout sourceLayout {};
    av_channel_layout_default(&sourceLayout, srcChannels_);
    SwrContext* resampler = nullptr;
    // Layout and rate are the same on both sides, so this only changes the sample format and
    // arrangement.
    code = swr_alloc_set_opts2(&resampler, &audio->ch_layout, audio->sample_fmt, audio->sample_rate, &sourceLayout,
                               srcSampleFormat_, srcSampleRate_, 0, nullptr);
    av_channel_layout_uninit(&sourceLayout);
    encoder->resampler.reset(resampler);
    if (code < 0 || swr_init(resampler) < 0)
        return refuse(QStringLiteral("cannot convert the sound"));
    encoder->soundQueue.reset(av_audio_fifo_alloc(audio->sample_fmt, audio->ch_layout.nb_channels, 4096));
    if (!encoder->soundQueue)
        return refuse(QStringLiteral("out of memory"));
    encoder->sourceBytesPerFrame = srcChannels_ * av_get_bytes_per_sample(srcSampleFormat_);

    // Comes after both streams are complete, since the header describes them.
    code = avformat_write_header(encoder->format, nullptr);
    if (code < 0)
        return refuse(QString::fromStdString(errorText(code)));
    encoder_ = std::move(encoder);
    return true;
}

// The time stamp is in microseconds. The caller's picture is only borrowed and must stay valid
// until the call returns.
bool QMWriteFile::writeVideoFrame(const uint8_t* frame, int64_t timeStamp)
{
    if (!encoder_ || encoder_->failed || !frame)
        return false;
    Encoder& encoder = *encoder_;
    // 33367 microseconds become tick 1001.
    int64_t pts = av_rescale_q_rnd(timeStamp, AV_TIME_BASE_Q, kVideoTimeBase,
                                   static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    // Times must strictly increase. Pictures at 100 and 110 microseconds both round to tick 3, so
    // the second moves to 4; a time that goes backwards is treated the same way.
    if (encoder.lastPts != AV_NOPTS_VALUE && pts <= encoder.lastPts)
        pts = encoder.lastPts + 1;
    encoder.lastPts = pts;

    // The encoder may still hold the previous picture's buffer. In that case a new one is
    // allocated here, as converting into the old one would change a picture not yet encoded.
    int code = av_frame_make_writable(encoder.picture.get());
    if (code < 0)
        return encoder.fail("picture buffering", code);
    FramePtr source = makeFrame();
    source->format = pixelFormat_;
    source->width = srcWidth_;
    source->height = srcHeight_;
    // The caller's picture, lent read-only: a buffer that releases nothing, so that the converter
    // takes a reference instead of a copy.
    auto* pixels = const_cast<uint8_t*>(frame);
    source->buf[0] = av_buffer_create(pixels, static_cast<size_t>(encoder.sourceStride) * srcHeight_,
                                      [](void*, uint8_t*) {}, nullptr, AV_BUFFER_FLAG_READONLY);
    if (!source->buf[0])
        return encoder.fail("picture buffering", AVERROR(ENOMEM));
    source->data[0] = pixels;
    source->linesize[0] = encoder.sourceStride;
    code = sws_scale_frame(encoder.scaler.get(), encoder.picture.get(), source.get());
    if (code < 0)
        return encoder.fail("picture conversion", code);
    encoder.picture->pts = pts;
    code = avcodec_send_frame(encoder.video.get(), encoder.picture.get());
    if (code < 0)
        return encoder.fail("picture encoding", code);
    return encoder.drain(encoder.video.get(), encoder.videoStream);
}

// The time stamp is not used: sound is placed by the number of samples written, so the caller must
// supply it without gaps to stay in step with the pictures.
bool QMWriteFile::writeAudioSamples(const uint8_t* samples, int sampleSize, int64_t)
{
    if (!encoder_ || encoder_->failed || !samples || sampleSize < 0)
        return false;
    Encoder& encoder = *encoder_;
    // With stereo 16-bit sound a frame is 4 bytes, so 4096 bytes give 1024 frames. Less than one
    // frame counts as success with nothing to do.
    const int frames = sampleSize / encoder.sourceBytesPerFrame;
    if (frames == 0)
        return true;
    // An upper limit that includes samples still held in the resampler; the number really produced
    // is known only after the conversion.
    const int capacity = swr_get_out_samples(encoder.resampler.get(), frames);
    FramePtr converted = makeFrame();
    converted->nb_samples = capacity;
    converted->format = encoder.audio->sample_fmt;
    converted->sample_rate = encoder.audio->sample_rate;
    if (av_channel_layout_copy(&converted->ch_layout, &encoder.audio->ch_layout) < 0
        || av_frame_get_buffer(converted.get(), 0) < 0)
        return encoder.fail("sound buffering", AVERROR(ENOMEM));
    const uint8_t* in[1] = {samples};
    const int produced = swr_convert(encoder.resampler.get(), converted->data, capacity, in, frames);
    if (produced < 0)
        return encoder.fail("sound conversion", produced);
    // The queue grows when needed, so writing fewer samples than given means that memory ran out.
    if (av_audio_fifo_write(encoder.soundQueue.get(), reinterpret_cast<void**>(converted->data), produced) < produced)
        return encoder.fail("sound buffering", AVERROR(ENOMEM));
    return encoder.encodeQueuedSound(false);
}

// Answers true only when the movie stands complete at its path. A second call, or one without a
// successful createOutputFile, answers false.
bool QMWriteFile::endOfFile()
{
    if (!encoder_)
        return false;
    const bool completed = encoder_->complete();
    // The encoders' buffers go with the finished file, on this thread, rather than whenever this
    // object does.
    encoder_.reset();
    return completed;
}
