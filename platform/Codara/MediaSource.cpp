/*
 * Opens a single media file for FFmpeg through read and seek callbacks on a descriptor it already
 * holds, and answers questions about its streams, times and decoders. open() probes the format,
 * turns away photos and formats that refer to other files, and only then lets the demuxer parse
 * the file. Times given out are microseconds counted from the file's start time: fileTimeUs()
 * subtracts that offset and seek() adds it back. The file's size and its index together show
 * whether the end is missing, which shortens the reported duration.
 */
#include "MediaSource.h"

#include "LocalFile.h"

#include <Log.h>

extern "C" {
#include <libavutil/display.h>
}

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <string_view>
#include <unistd.h>

namespace codara {

namespace {

constexpr int kIoBufferSize = 64 * 1024;

// Every further file a demuxer asks for is refused: a media file is read on its own.
int refuseFurtherFile(AVFormatContext*, AVIOContext**, const char* url, int, AVDictionary**)
{
    MV_LOG_WARN("refused to open '{}' from inside a media file", url ? url : "");
    return AVERROR(EPERM);
}

// Demuxers whose files name other files or network addresses (lists, play lists, manifests,
// numbered picture sequences, session descriptions, scripts). Some of them open what they name
// on their own, past the I/O callbacks, so they are never handed a file.
constexpr std::array<std::string_view, 11> kReferringDemuxers {
    "concat", "hls", "dash", "image2", "imf", "sdp", "rtsp", "rtp", "avisynth", "vapoursynth", "tee",
};

// A demuxer may carry several names separated by commas. They are compared whole, one by one:
// "a,bc" is tested as "a" and then "bc", after which from is 5, past the size of 4, and the loop
// ends.
bool refersToOtherFiles(const AVInputFormat* demuxer)
{
    const std::string_view names = demuxer->name;
    for (std::size_t from = 0; from <= names.size();) {
        const std::size_t to = std::min(names.find(',', from), names.size());
        const std::string_view name = names.substr(from, to - from);
        if (std::find(kReferringDemuxers.begin(), kReferringDemuxers.end(), name) != kReferringDemuxers.end())
            return true;
        from = to + 1;
    }
    return false;
}

// The demuxers of still pictures: one picture (the "_pipe" ones, but for GIF, which may move)
// or, under a photo's name without a number pattern, the picture-sequence one.
bool isPhotoDemuxer(const AVInputFormat* demuxer, const QString& path)
{
    // A name such as "img%03d.png" is a picture sequence, not a photo; it passes here and is
    // refused by refersToOtherFiles() instead, with the fitting reason.
    const std::string_view name = demuxer->name;
    if (name == "image2")
        return !path.contains(QLatin1Char('%'));
    constexpr std::string_view kPipe = "_pipe";
    return name == "image2pipe"
        || (name.size() > kPipe.size() && name.substr(name.size() - kPipe.size()) == kPipe && name != "gif_pipe");
}

} // namespace

mv::Result<std::unique_ptr<MediaSource>> MediaSource::open(const QString& path)
{
    // Logs the reason and returns it, so each refusal below leaves one trace in the log.
    auto failWith = [&path](const QString& reason) -> mv::Failure {
        MV_LOG_WARN("cannot open media file '{}': {}", path.toStdString(), reason.toStdString());
        return mv::fail(reason);
    };
    if (path.isEmpty())
        return failWith(QStringLiteral("no path"));

    std::unique_ptr<MediaSource> source(new MediaSource);
    source->path_ = path;
    const QByteArray native = QFile::encodeName(path);
    auto file = openLocalFile(path);
    if (!file)
        return failWith(file.error());
    source->file_ = std::move(file).value();
    source->fd_ = source->file_->handle();
    source->size_ = source->file_->size();
    if (source->size_ == 0)
        return failWith(QStringLiteral("empty file"));

    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (!buffer)
        return failWith(QStringLiteral("out of memory"));
    // The callbacks receive the object's raw address, which stays valid when the unique_ptr is
    // moved to the caller. Without a write callback the stream is read-only.
    source->io_ = avio_alloc_context(buffer, kIoBufferSize, 0, source.get(), &MediaSource::readPacket, nullptr,
                                     &MediaSource::seekFile);
    // The buffer belongs to the I/O context only once that exists, so it is freed by hand here.
    if (!source->io_) {
        av_free(buffer);
        return failWith(QStringLiteral("out of memory"));
    }
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return failWith(QStringLiteral("out of memory"));
    format->pb = source->io_;
    // Tells libavformat that the I/O context is ours, so closing the format leaves it for the
    // destructor to free.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = &refuseFurtherFile;
    // The name only helps the probe by its extension; it is never opened.
    const AVInputFormat* demuxer = nullptr;
    // The probe rewinds what it has read, so the demuxer still starts at the first byte.
    int code = av_probe_input_buffer2(source->io_, &demuxer, native.constData(), nullptr, 0, 0);
    if (code < 0 || !demuxer) {
        // Until source->format_ is set, the destructor knows nothing of this context, so the
        // refusals up to that point free it themselves.
        avformat_free_context(format);
        return failWith(code < 0 ? QString::fromStdString(errorText(code)) : QStringLiteral("unknown format"));
    }
    // A photo is read by the photo reader, not as a movie or a sound, whether the probe took it
    // for a single picture or, by its name, for a picture sequence.
    if (isPhotoDemuxer(demuxer, path)) {
        avformat_free_context(format);
        return failWith(QStringLiteral("the file is a photo, not a movie or a sound"));
    }
    if (refersToOtherFiles(demuxer)) {
        avformat_free_context(format);
        return failWith(QStringLiteral("the file is a %1 (%2), which refers to other files or addresses; only a "
                                       "single media file is read")
                            .arg(QString::fromLatin1(demuxer->long_name ? demuxer->long_name : demuxer->name),
                                 QString::fromLatin1(demuxer->name)));
    }
    // No protocol at all may open a file past the callbacks, whatever a demuxer tries.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    code = avformat_open_input(&format, native.constData(), demuxer, &options);
    av_dict_free(&options);
    if (code < 0) // avformat_open_input frees the context on failure
        return failWith(QString::fromStdString(errorText(code)));
    // From here on the destructor closes the format, and later failures can simply return.
    source->format_ = format;
    // Reads ahead, and decodes where needed, to fill in stream parameters that the header leaves
    // out.
    code = avformat_find_stream_info(format, nullptr);
    if (code < 0)
        return failWith(QString::fromStdString(errorText(code)));
    if (format->nb_streams == 0)
        return failWith(QStringLiteral("no streams"));
    if (format->start_time != AV_NOPTS_VALUE && format->start_time > 0)
        source->startTimeUs_ = format->start_time;
    // Comes after the start time is set, because indexedEndUs() converts its timestamps with it.
    source->readableEndUs_ = source->indexedEndUs();
    if (source->readableEndUs_ >= 0)
        MV_LOG_WARN("'{}' is cut short: its pictures and sound end at {:.2f} s", path.toStdString(),
                    static_cast<double>(source->readableEndUs_) / 1e6);
    return source;
}

int64_t MediaSource::indexedEndUs() const
{
    // The first sample, of any stream, that the index places past the end of the file.
    int64_t end = -1;
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        AVStream* stream = format_->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        // Cover art and streams other than pictures and sound do not count: a cut there does not
        // shorten what can be played.
        if ((type != AVMEDIA_TYPE_VIDEO || !isPictureStream(stream)) && type != AVMEDIA_TYPE_AUDIO)
            continue;
        const int entries = avformat_index_get_entries_count(stream);
        for (int k = 0; k < entries; ++k) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, k);
            // Skips entries that lie wholly inside the file. In a file of 1000 bytes, a sample at
            // 900 with 200 bytes would end at 1100, so it is the first one missing.
            if (!entry || entry->timestamp == AV_NOPTS_VALUE || entry->pos + entry->size <= size_)
                continue;
            const int64_t at = std::max<int64_t>(0, fileTimeUs(entry->timestamp, stream->time_base));
            // The earliest gap of all streams wins: pictures lost from 4 s and sound lost from 3.5
            // s give 3.5 s. The result stays -1 when nothing is missing.
            end = end < 0 ? at : std::min(end, at);
            break; // the entries run in time order
        }
    }
    return end;
}

MediaSource::~MediaSource()
{
    // The format goes first, since closing it may still use the I/O context.
    if (format_)
        avformat_close_input(&format_);
    if (io_) {
        // Frees the buffer the context holds now, not the one allocated in open(), because
        // libavformat may have replaced it meanwhile.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

int MediaSource::readPacket(void* opaque, uint8_t* buffer, int size)
{
    auto* self = static_cast<MediaSource*>(opaque);
    for (;;) {
        const ssize_t count = ::read(self->fd_, buffer, static_cast<size_t>(size));
        if (count > 0)
            return static_cast<int>(count);
        // FFmpeg expects the end of the file as an error code, not as a count of zero.
        if (count == 0)
            return AVERROR_EOF;
        // A read interrupted by a signal is simply tried again; other errors go to FFmpeg as
        // negative codes.
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

int64_t MediaSource::seekFile(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<MediaSource*>(opaque);
    // The force flag is FFmpeg's own and would make whence invalid for lseek.
    whence &= ~AVSEEK_FORCE;
    // A question about the size, not a move: the file position must stay where it is.
    if (whence == AVSEEK_SIZE)
        return self->size_;
    const off_t position = lseek(self->fd_, static_cast<off_t>(offset), whence);
    return position < 0 ? AVERROR(errno) : static_cast<int64_t>(position);
}

int64_t MediaSource::durationUs() const
{
    const int64_t told = headerDurationUs();
    // The cut applies only when it shortens the header's figure or there is none: a header of 10 s
    // with data up to 4 s gives 4 s.
    return readableEndUs_ >= 0 && (told <= 0 || readableEndUs_ < told) ? readableEndUs_ : told;
}

int64_t MediaSource::headerDurationUs() const
{
    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        return format_->duration;
    // Without an overall duration the longest stream decides, with each one converted from its own
    // time base: 450000 ticks of 1/90000 s are 5000000 us.
    int64_t longest = 0;
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        const AVStream* stream = format_->streams[i];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            longest = std::max(longest, av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q));
    }
    return longest;
}

int64_t MediaSource::fileTimeUs(int64_t timestamp, AVRational timeBase) const
{
    // The "no timestamp" marker is passed on unchanged; calculating with it would turn it into an
    // ordinary-looking time.
    if (timestamp == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    // With a start time of 0.5 s, a timestamp of 180000 in units of 1/90000 s gives 2 s less 0.5
    // s, so 1500000 us. A timestamp before the start gives a negative time.
    return av_rescale_q(timestamp, timeBase, AV_TIME_BASE_Q) - startTimeUs_;
}

CodecContextPtr MediaSource::openDecoder(int streamIndex, int threads) const
{
    if (streamIndex < 0 || streamIndex >= static_cast<int>(format_->nb_streams))
        return {};
    const AVStream* stream = format_->streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        MV_LOG_WARN("no decoder for stream {} of '{}' ({})", streamIndex, path_.toStdString(),
                    avcodec_get_name(stream->codecpar->codec_id));
        return {};
    }
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return {};
    // Lets the decoder interpret packet timestamps, which are in the stream's units.
    decoder->pkt_timebase = stream->time_base;
    decoder->thread_count = threads;
    const int code = avcodec_open2(decoder.get(), codec, nullptr);
    if (code < 0) {
        MV_LOG_WARN("cannot open the decoder of stream {} of '{}': {}", streamIndex, path_.toStdString(),
                    errorText(code));
        return {};
    }
    return decoder;
}

// Lands at or before the requested time, as far as the demuxer can, so the caller has to decode
// forward and drop what comes too early. The stream index must be a valid one; it is not checked
// here.
bool MediaSource::seek(int64_t fileTimeUs, int streamIndex)
{
    const AVStream* stream = format_->streams[streamIndex];
    const int64_t target = av_rescale_q(std::max<int64_t>(0, fileTimeUs) + startTimeUs_, AV_TIME_BASE_Q,
                                        stream->time_base);
    int code = av_seek_frame(format_, streamIndex, target, AVSEEK_FLAG_BACKWARD);
    if (code < 0) // some demuxers only seek by bytes or from the start
        code = avformat_seek_file(format_, streamIndex, INT64_MIN, target, target, 0);
    if (code < 0) {
        MV_LOG_WARN("cannot seek '{}' to {} us: {}", path_.toStdString(), fileTimeUs, errorText(code));
        return false;
    }
    return true;
}

mv::Result<QByteArray> readLocalFile(const QString& path, qint64 maxBytes)
{
    auto file = openLocalFile(path);
    if (!file)
        return mv::fail(file.error());
    // Checked before reading, so that an oversized file is never loaded; exactly maxBytes is still
    // accepted.
    if (file.value()->size() > maxBytes)
        return mv::fail(QStringLiteral("too large"));
    return file.value()->readAll();
}

// An index of 0 or more is taken literally: if that stream is absent or of another type the answer
// is -1, with no substitute. A negative index picks the stream flagged as default, or else the
// first of the type. Cover art, which FFmpeg lists as video, is passed over in all three cases.
int chooseStream(AVFormatContext* format, AVMediaType type, int requestedIndex)
{
    if (requestedIndex >= 0) {
        if (requestedIndex < static_cast<int>(format->nb_streams)
            && format->streams[requestedIndex]->codecpar->codec_type == type
            && (type != AVMEDIA_TYPE_VIDEO || isPictureStream(format->streams[requestedIndex])))
            return requestedIndex;
        return -1;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type == type && (stream->disposition & AV_DISPOSITION_DEFAULT)
            && (type != AVMEDIA_TYPE_VIDEO || isPictureStream(stream)))
            return static_cast<int>(i);
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type == type && (type != AVMEDIA_TYPE_VIDEO || isPictureStream(stream)))
            return static_cast<int>(i);
    }
    return -1;
}

bool isReadablePictureSize(int width, int height)
{
    // Limits both the sides and the area, whichever way the picture is turned: 8192 by 4320 and
    // 4320 by 8192 just fit, while 8192 by 8192 has too many pixels although its sides are
    // allowed.
    return width > 0 && height > 0 && width <= 16384 && height <= 16384 && int64_t(width) * height <= 8192 * 4320;
}

// Answers the clockwise turn, 0, 90, 180 or 270, that shows the picture upright; without a usable
// matrix it is 0.
int displayRotation(const AVStream* stream)
{
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    const AVPacketSideData* data = av_packet_side_data_get(stream->codecpar->coded_side_data,
                                                           stream->codecpar->nb_coded_side_data,
                                                           AV_PKT_DATA_DISPLAYMATRIX);
    // The matrix is nine 32-bit integers, so a shorter block is ignored rather than read past its
    // end.
    const uint8_t* matrix = data && data->size >= 9 * sizeof(int32_t) ? data->data : nullptr;
#else
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (size < 9 * sizeof(int32_t))
        matrix = nullptr;
#endif
    if (!matrix)
        return 0;
    // The matrix turns counter-clockwise; the picture is shown turned the other way.
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    // A degenerate matrix has no angle and yields NaN, which must not reach the rounding below.
    if (!std::isfinite(counterClockwise))
        return 0;
    const int quarters = static_cast<int>(std::lround(-counterClockwise / 90.0));
    // The remainder of a negative number is negative in C++, hence the added 4: a matrix of 90
    // degrees gives -1 quarter, then 3, so 270. A matrix of -90 gives 90.
    return ((quarters % 4 + 4) % 4) * 90;
}

// Cover art is stored as a video stream with a single attached picture; the flag tells it from
// real moving pictures.
bool isPictureStream(const AVStream* stream)
{
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
        && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

} // namespace codara
