/*
 * Reads packets, decodes them and delivers one picture per nextFrame() call. Opening picks the
 * stream, sizes the buffers and silences the other streams. nextFrame() pulls a frame through
 * receiveFrame(), places it on the file's time line and hands it to convertFrame(), which fills
 * argb_. Subtitle packets come from the same demuxer and are decoded in passing into streamCues_.
 * Once nextFrame() has returned false, only seek() makes it deliver again.
 */
#include "VideoStreamReader.h"

#include <Log.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace codara {

namespace {

int64_t frameDuration(const AVFrame* frame)
{
#if LIBAVUTIL_VERSION_MAJOR >= 58
    return frame->duration;
#else
    return frame->pkt_duration;
#endif
}

// QImage's ARGB32 layout in memory, which the painter draws on.
constexpr AVPixelFormat kPainterFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;

} // namespace

std::unique_ptr<VideoStreamReader> VideoStreamReader::open(const QString& path, int requestedIndex)
{
    auto source = MediaSource::open(path);
    if (!source)
        return {};
    return open(std::move(source).value(), requestedIndex);
}

std::unique_ptr<VideoStreamReader> VideoStreamReader::open(std::unique_ptr<MediaSource> source, int requestedIndex)
{
    const QString path = source->path();
    std::unique_ptr<VideoStreamReader> reader(new VideoStreamReader);
    reader->source_ = std::move(source);
    AVFormatContext* format = reader->source_->context();
    reader->streamIndex_ = chooseStream(format, AVMEDIA_TYPE_VIDEO, requestedIndex);
    if (reader->streamIndex_ < 0) {
        MV_LOG_DEBUG("'{}' has no picture stream {}", path.toStdString(), requestedIndex);
        return {};
    }
    reader->decoder_ = reader->source_->openDecoder(reader->streamIndex_, 4);
    if (!reader->decoder_)
        return {};
    const AVStream* stream = format->streams[reader->streamIndex_];
    reader->storedWidth_ = reader->decoder_->width;
    reader->storedHeight_ = reader->decoder_->height;
    if (!isReadablePictureSize(reader->storedWidth_, reader->storedHeight_)) {
        MV_LOG_WARN("'{}' has a picture size of {} x {}", path.toStdString(), reader->storedWidth_,
                    reader->storedHeight_);
        return {};
    }
    reader->rotation_ = displayRotation(stream);
    // A quarter turn swaps the sides: 1920 x 1080 stored is shown as 1080 x 1920.
    const bool sideways = reader->rotation_ == 90 || reader->rotation_ == 270;
    reader->width_ = sideways ? reader->storedHeight_ : reader->storedWidth_;
    reader->height_ = sideways ? reader->storedWidth_ : reader->storedHeight_;
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    // Length of a frame that brings no duration: 25/1 gives 40000, 30000/1001 gives 33367. Without
    // a usable rate the member's initial 40000 stays; the floor of 1 keeps time moving.
    if (rate.num > 0 && rate.den > 0)
        reader->defaultFrameUs_ = std::max<int64_t>(1, av_rescale(1000000, rate.den, rate.num));
    // Turning keeps the pixel count, so one size fits both buffers. The cast comes first so that
    // the product is formed in size_t.
    const size_t pictureBytes = static_cast<size_t>(reader->width_) * reader->height_ * 4;
    reader->argb_ = static_cast<uint8_t*>(av_mallocz(pictureBytes));
    if (reader->rotation_ != 0)
        reader->stored_ = static_cast<uint8_t*>(av_mallocz(pictureBytes));
    reader->packet_ = makePacket();
    reader->frame_ = makeFrame();
    if (!reader->argb_ || (reader->rotation_ != 0 && !reader->stored_) || !reader->packet_ || !reader->frame_)
        return {};
    // The demuxer skips the packets of discarded streams; setSubtitleStream() switches its stream
    // on again.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = static_cast<int>(i) == reader->streamIndex_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    return reader;
}

VideoStreamReader::~VideoStreamReader()
{
    // av_free takes null, which covers a reader given up halfway through open().
    av_free(argb_);
    av_free(stored_);
}

// Cues are gathered only from packets read after this call; the external cues stay.
void VideoStreamReader::setSubtitleStream(int index)
{
    AVFormatContext* format = source_->context();
    if (subtitleIndex_ >= 0)
        format->streams[subtitleIndex_]->discard = AVDISCARD_ALL;
    subtitleDecoder_.reset();
    streamCues_.clear();
    subtitleIndex_ = -1;
    if (index < 0)
        return;
    const int chosen = chooseStream(format, AVMEDIA_TYPE_SUBTITLE, index);
    if (chosen < 0) {
        MV_LOG_DEBUG("'{}' has no subtitle stream {}", source_->path().toStdString(), index);
        return;
    }
    subtitleDecoder_ = source_->openDecoder(chosen);
    if (!subtitleDecoder_)
        return;
    // Set only once the decoder is open, so that after a failure no packet matches the index and
    // the stream stays discarded.
    subtitleIndex_ = chosen;
    format->streams[chosen]->discard = AVDISCARD_DEFAULT;
}

bool VideoStreamReader::seek(int64_t fileTimeUs, bool accurate)
{
    fileTimeUs = std::max<int64_t>(0, fileTimeUs);
    if (!source_->seek(fileTimeUs, streamIndex_))
        return false;
    // Drops the pictures still held from the old place, and lets a decoder drained at the end of
    // the file take packets again.
    avcodec_flush_buffers(decoder_.get());
    if (subtitleDecoder_)
        avcodec_flush_buffers(subtitleDecoder_.get());
    // INT64_MIN switches the dropping in nextFrame() off. The cues read so far are kept, since
    // add() ignores repeats.
    dropBeforeUs_ = accurate ? fileTimeUs : INT64_MIN;
    decoderDrained_ = false;
    ended_ = false;
    return true;
}

void VideoStreamReader::readSubtitlePacket(const AVPacket* packet)
{
    AVSubtitle subtitle {};
    int gotSubtitle = 0;
    // The decoder takes a non-const packet but does not change it.
    if (avcodec_decode_subtitle2(subtitleDecoder_.get(), &subtitle, &gotSubtitle, const_cast<AVPacket*>(packet)) < 0
        || !gotSubtitle)
        return;
    const AVStream* stream = source_->context()->streams[subtitleIndex_];
    // subtitle.pts is in microseconds already and needs only the file's start time taken off; the
    // packet's own stamp counts in the stream's time base.
    int64_t baseUs = subtitle.pts != AV_NOPTS_VALUE ? subtitle.pts - source_->startTimeUs()
                                                     : source_->fileTimeUs(packet->pts, stream->time_base);
    if (baseUs != AV_NOPTS_VALUE) {
        int64_t endUs = baseUs + int64_t(subtitle.end_display_time) * 1000;
        // Both values stand for an unknown length, so the packet's duration is used. If that is 0
        // too, the end does not lie after the start and the cue is left out below.
        if (subtitle.end_display_time == 0 || subtitle.end_display_time == UINT32_MAX)
            endUs = baseUs + std::max<int64_t>(av_rescale_q(packet->duration, stream->time_base, AV_TIME_BASE_Q), 0);
        const int64_t startUs = baseUs + int64_t(subtitle.start_display_time) * 1000;
        for (unsigned i = 0; i < subtitle.num_rects; ++i) {
            const AVSubtitleRect* rect = subtitle.rects[i];
            QString text;
            if (rect->type == SUBTITLE_ASS && rect->ass)
                text = SubtitleCues::plainTextOfAssEvent(QString::fromUtf8(rect->ass));
            else if (rect->type == SUBTITLE_TEXT && rect->text)
                text = QString::fromUtf8(rect->text).trimmed();
            if (!text.isEmpty() && endUs > startUs)
                streamCues_.add({startUs, endUs, text});
        }
    }
    avsubtitle_free(&subtitle);
}

bool VideoStreamReader::receiveFrame()
{
    AVFormatContext* format = source_->context();
    // Frames are asked for first and a packet is read only when the decoder wants more, as one
    // packet may give no frame or several.
    for (;;) {
        int code = avcodec_receive_frame(decoder_.get(), frame_.get());
        if (code == 0)
            return true;
        if (code != AVERROR(EAGAIN)) {
            if (code != AVERROR_EOF)
                MV_LOG_WARN("picture decoding of '{}' failed: {}", source_->path().toStdString(), errorText(code));
            return false;
        }
        // Without this a drained decoder that still asks for input would keep the loop running for
        // ever.
        if (decoderDrained_)
            return false;
        code = av_read_frame(format, packet_.get());
        if (code < 0) {
            // A null packet starts draining, so the frames held back for reordering still come
            // out. A read error is treated like the end of the file.
            avcodec_send_packet(decoder_.get(), nullptr);
            decoderDrained_ = true;
            continue;
        }
        if (packet_->stream_index == streamIndex_) {
            const int sent = avcodec_send_packet(decoder_.get(), packet_.get());
            if (sent < 0 && sent != AVERROR(EAGAIN))
                MV_LOG_DEBUG("a picture packet of '{}' was refused: {}", source_->path().toStdString(), errorText(sent));
        } else if (packet_->stream_index == subtitleIndex_ && subtitleDecoder_) {
            readSubtitlePacket(packet_.get());
        }
        av_packet_unref(packet_.get());
    }
}

bool VideoStreamReader::nextFrame(int64_t limitUs)
{
    if (ended_)
        return false;
    const AVStream* stream = source_->context()->streams[streamIndex_];
    for (;;) {
        if (!receiveFrame()) {
            ended_ = true;
            return false;
        }
        int64_t timeUs = source_->fileTimeUs(frame_->best_effort_timestamp, stream->time_base);
        if (timeUs == AV_NOPTS_VALUE)
            timeUs = nextFrameTimeUs_;
        const int64_t duration = frameDuration(frame_.get());
        const int64_t durationUs
            = duration > 0 ? av_rescale_q(duration, stream->time_base, AV_TIME_BASE_Q) : defaultFrameUs_;
        // Seeking to 1000000 with frames of 40000: the one at 960000 ends at 1000000 and is
        // dropped, the next is shown. For 1010000 the frame at 1000000 is kept, as it ends at
        // 1040000.
        if (timeUs + durationUs <= dropBeforeUs_) { // before the place of an accurate seek
            av_frame_unref(frame_.get());
            continue;
        }
        dropBeforeUs_ = INT64_MIN;
        // The frame beyond the limit is consumed, so a later call with a higher limit still
        // returns false until seek() clears ended_.
        if (timeUs >= limitUs) {
            av_frame_unref(frame_.get());
            ended_ = true;
            return false;
        }
        // Set before convertFrame(), which looks up the subtitle by this time.
        frameTimeUs_ = timeUs;
        nextFrameTimeUs_ = timeUs + durationUs;
        convertFrame();
        av_frame_unref(frame_.get());
        return true;
    }
}

void VideoStreamReader::convertFrame()
{
    QString text = externalCues_.isEmpty() ? streamCues_.textAt(frameTimeUs_) : externalCues_.textAt(frameTimeUs_);
    if (!text.isEmpty() && !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        MV_LOG_DEBUG("subtitles are not drawn without a graphical application");
        text.clear();
    }
    // Text is painted in QImage's layout and the bytes are reordered afterwards; without text the
    // scaler writes A, R, G, B at once.
    const AVPixelFormat wanted = text.isEmpty() ? AV_PIX_FMT_ARGB : kPainterFormat;
    if (!scaler_ || scalerOutput_ != wanted || scalerInput_ != frame_->format || scalerWidth_ != frame_->width
        || scalerHeight_ != frame_->height) {
        // The output keeps the size found at opening, so a stream that changes its picture size
        // midway still fits the buffers.
        scaler_.reset(sws_getContext(frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format),
                                     storedWidth_, storedHeight_, wanted, SWS_BICUBIC, nullptr, nullptr, nullptr));
        scalerOutput_ = wanted;
        scalerInput_ = frame_->format;
        scalerWidth_ = frame_->width;
        scalerHeight_ = frame_->height;
    }
    if (!scaler_) {
        MV_LOG_WARN("cannot convert the pictures of '{}'", source_->path().toStdString());
        return;
    }
    uint8_t* planes[4] = {rotation_ != 0 ? stored_ : argb_, nullptr, nullptr, nullptr};
    const int strides[4] = {storedWidth_ * 4, 0, 0, 0};
    sws_scale(scaler_.get(), frame_->data, frame_->linesize, 0, frame_->height, planes, strides);
    // Turned before the text is drawn, so the lettering stays upright.
    if (rotation_ != 0)
        turnPicture(reinterpret_cast<const uint32_t*>(stored_), storedWidth_, storedHeight_, rotation_,
                    reinterpret_cast<uint32_t*>(argb_));
    if (!text.isEmpty())
        drawSubtitle(text);
}

void VideoStreamReader::turnPicture(const uint32_t* stored, int width, int height, int clockwise, uint32_t* shown)
{
    // Each shown row is read from a stored column (90, 270) or the stored rows backwards (180).
    const bool sideways = clockwise == 90 || clockwise == 270;
    const int shownWidth = sideways ? height : width;
    const int shownHeight = sideways ? width : height;
    for (int y = 0; y < shownHeight; ++y) {
        uint32_t* row = shown + static_cast<std::size_t>(y) * shownWidth;
        for (int x = 0; x < shownWidth; ++x) {
            int storedX = x;
            int storedY = y;
            // For 3 x 2 stored, shown pixel (0, 0) comes from stored (0, 1): the bottom left
            // corner becomes the top left.
            if (clockwise == 90) {
                storedX = y;
                storedY = height - 1 - x;
            } else if (clockwise == 180) {
                storedX = width - 1 - x;
                storedY = height - 1 - y;
            } else if (clockwise == 270) {
                // Here the same pixel comes from stored (2, 0), the top right corner.
                storedX = width - 1 - y;
                storedY = x;
            }
            row[x] = stored[static_cast<std::size_t>(storedY) * width + storedX];
        }
    }
}

void VideoStreamReader::drawSubtitle(const QString& text)
{
    {
        // Wraps argb_ without a copy; the block ends the painter before the bytes are reordered.
        QImage picture(argb_, width_, height_, width_ * 4, QImage::Format_ARGB32);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font(style_.fontName.isEmpty() ? QStringLiteral("Helvetica") : style_.fontName);
        // A size of 35 at a height of 1080 gives 52.5, cut to 52; small pictures get at least 8.
        font.setPixelSize(std::max(8, static_cast<int>(style_.fontSize * height_ / 720.0)));
        const QFontMetricsF metrics(font);
        const qreal margin = height_ * 0.05;
        const QStringList lines = text.split(QLatin1Char('\n'));
        QPainterPath path;
        // Counted up from the bottom, so that the last line rests on the margin and further lines
        // push the first one up.
        qreal baseline = height_ - margin - metrics.descent() - (lines.size() - 1) * metrics.lineSpacing();
        for (const QString& line : lines) {
            const qreal x = (width_ - metrics.horizontalAdvance(line)) / 2.0;
            path.addText(QPointF(x, baseline), font, line);
            baseline += metrics.lineSpacing();
        }
        // The outline goes under the fill, so the letters keep their colour and their full width.
        painter.strokePath(path, QPen(QColor(0, 0, 0, 200), std::max(1.0, font.pixelSize() / 6.0), Qt::SolidLine,
                                      Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(path, QColor::fromRgba(style_.color));
    }
    // The painter's layout to A, R, G, B bytes.
    auto* pixels = reinterpret_cast<uint32_t*>(argb_);
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    // 0xAARRGGBB lies as B, G, R, A in little-endian memory; swapping each pixel gives A, R, G, B.
    // Big-endian memory has that order already.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        for (std::size_t i = 0; i < count; ++i)
            pixels[i] = __builtin_bswap32(pixels[i]);
    }
}

} // namespace codara
