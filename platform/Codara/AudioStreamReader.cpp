/*
 * Pulls packets of one sound stream through a decoder and a resampler into a byte queue, from
 * which read() hands out whole sample frames. read() calls decodeMore() until the queue holds
 * enough or the stream ends; decodeMore() trims the first frame after a seek, and
 * appendConverted() puts the result in the queue. Time is not stored per sample: it is baseUs_
 * plus the frames delivered since, at the output rate. Hence seek() must reset the queue, the
 * counters and the decoder together, and a change of output format goes through seek() as well.
 */
#include "AudioStreamReader.h"

#include <Log.h>

#include <cstring>

namespace codara {

std::unique_ptr<AudioStreamReader> AudioStreamReader::open(const QString& path, int requestedIndex)
{
    auto source = MediaSource::open(path);
    if (!source)
        return {};
    return open(std::move(source).value(), requestedIndex);
}

// Takes over the source; on any failure the half-built reader is destroyed, and the source with
// it.
std::unique_ptr<AudioStreamReader> AudioStreamReader::open(std::unique_ptr<MediaSource> source, int requestedIndex)
{
    const QString path = source->path();
    std::unique_ptr<AudioStreamReader> reader(new AudioStreamReader);
    reader->source_ = std::move(source);
    reader->streamIndex_ = chooseStream(reader->source_->context(), AVMEDIA_TYPE_AUDIO, requestedIndex);
    if (reader->streamIndex_ < 0) {
        MV_LOG_DEBUG("'{}' has no sound stream {}", path.toStdString(), requestedIndex);
        return {};
    }
    reader->decoder_ = reader->source_->openDecoder(reader->streamIndex_);
    if (!reader->decoder_)
        return {};
    AVFormatContext* format = reader->source_->context();
    // Tells the demuxer to drop the other streams' packets, so that a film's pictures are not
    // carried along just to reach its sound.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = static_cast<int>(i) == reader->streamIndex_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    reader->packet_ = makePacket();
    reader->frame_ = makeFrame();
    if (!reader->packet_ || !reader->frame_)
        return {};
    return reader;
}

AudioStreamReader::~AudioStreamReader()
{
    // A custom channel layout may own allocated memory, which the struct does not release by
    // itself.
    av_channel_layout_uninit(&inLayout_);
}

bool AudioStreamReader::hasOutput(int channels, int sampleRate, AVSampleFormat format) const
{
    return channels == outChannels_ && sampleRate == outRate_ && format == outFormat_;
}

bool AudioStreamReader::setOutput(int channels, int sampleRate, AVSampleFormat format)
{
    // Planar formats are refused because the queue is one run of interleaved bytes with a fixed
    // size per frame.
    if (channels < 1 || channels > 8 || sampleRate < 1000 || sampleRate > 384000 || format < 0
        || format >= AV_SAMPLE_FMT_NB || av_sample_fmt_is_planar(format)) {
        MV_LOG_WARN("unsupported sound format: {} channels, {} Hz, sample format {}", channels, sampleRate,
                    static_cast<int>(format));
        return false;
    }
    if (hasOutput(channels, sampleRate, format))
        return true;
    // Must be read before outRate_ changes, as the position is counted in frames of the old rate:
    // 48000 frames at 48000 Hz are 1 s, but would count as 2 s at 24000 Hz.
    const int64_t position = positionUs();
    outChannels_ = channels;
    outRate_ = sampleRate;
    outFormat_ = format;
    outFrameBytes_ = channels * av_get_bytes_per_sample(format);
    resampler_.reset();
    // Seeking back to the same place discards the bytes queued in the old format and decodes them
    // again in the new one.
    return seek(position);
}

int64_t AudioStreamReader::positionUs() const
{
    return baseUs_ + av_rescale(deliveredFrames_, 1000000, outRate_);
}

int AudioStreamReader::pendingFrames() const
{
    return static_cast<int>((pending_.size() - pendingOffset_) / static_cast<std::size_t>(outFrameBytes_));
}

bool AudioStreamReader::seek(int64_t fileTimeUs)
{
    fileTimeUs = std::max<int64_t>(0, fileTimeUs);
    // The source moves first, so a failed seek leaves the queue and the counters as they were.
    if (!source_->seek(fileTimeUs, streamIndex_))
        return false;
    // Clears the decoder's leftovers from the old place and lets it accept packets again after it
    // has been drained.
    avcodec_flush_buffers(decoder_.get());
    resampler_.reset();
    pending_.clear();
    pendingOffset_ = 0;
    baseUs_ = fileTimeUs;
    deliveredFrames_ = 0;
    seekTargetUs_ = fileTimeUs;
    awaitingFirstFrame_ = true;
    decoderDrained_ = false;
    ended_ = false;
    return true;
}

// Makes sure the resampler fits this frame's rate, format and layout. It is kept while they stay
// the same, since it carries sound over from one frame to the next, and rebuilt when the stream
// changes midway.
bool AudioStreamReader::configureConversion(const AVFrame* frame)
{
    if (resampler_ && inRate_ == frame->sample_rate && inFormat_ == frame->format
        && av_channel_layout_compare(&inLayout_, &frame->ch_layout) == 0)
        return true;
    resampler_.reset();
    av_channel_layout_uninit(&inLayout_);
    if (av_channel_layout_copy(&inLayout_, &frame->ch_layout) < 0)
        return false;
    // A count without positions takes the usual layout of that count.
    AVChannelLayout resamplerLayout {};
    // inLayout_ keeps the layout as the frame stated it, so that the next frame compares equal;
    // only the resampler sees the substitute.
    if (inLayout_.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&resamplerLayout, inLayout_.nb_channels);
    else if (av_channel_layout_copy(&resamplerLayout, &inLayout_) < 0)
        return false;
    inRate_ = frame->sample_rate;
    inFormat_ = frame->format;
    AVChannelLayout outLayout {};
    av_channel_layout_default(&outLayout, outChannels_);
    SwrContext* context = nullptr;
    int code = swr_alloc_set_opts2(&context, &outLayout, outFormat_, outRate_, &resamplerLayout,
                                   static_cast<AVSampleFormat>(inFormat_), inRate_, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    av_channel_layout_uninit(&resamplerLayout);
    // Ownership is taken before the code is checked, so the context is freed on the failure path
    // too.
    resampler_.reset(context);
    if (code >= 0)
        code = swr_init(context);
    if (code < 0) {
        MV_LOG_WARN("cannot convert the sound of '{}': {}", source_->path().toStdString(), errorText(code));
        resampler_.reset();
        return false;
    }
    return true;
}

void AudioStreamReader::appendConverted(const AVFrame* frame, int skipSamples)
{
    const int inputCount = frame->nb_samples - skipSamples;
    // This is an upper bound that includes sound the resampler still holds. The queue grows by it
    // and is cut back below to what was really produced.
    const int capacity = swr_get_out_samples(resampler_.get(), inputCount);
    if (capacity <= 0)
        return;
    const std::size_t oldSize = pending_.size();
    pending_.resize(oldSize + static_cast<std::size_t>(capacity) * static_cast<std::size_t>(outFrameBytes_));
    uint8_t* out = pending_.data() + oldSize;
    const uint8_t* in[AV_NUM_DATA_POINTERS] = {};
    const int bytesPerSample = av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame->format));
    const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format));
    const int channels = frame->ch_layout.nb_channels;
    // Planar sound has one pointer per channel and skips skipSamples samples in each; interleaved
    // sound has a single pointer and skips that many samples times the channel count.
    for (int plane = 0; plane < (planar ? channels : 1) && plane < AV_NUM_DATA_POINTERS; ++plane)
        in[plane] = frame->extended_data[plane] + skipSamples * bytesPerSample * (planar ? 1 : channels);
    const int produced = swr_convert(resampler_.get(), &out, capacity, in, inputCount);
    pending_.resize(oldSize + static_cast<std::size_t>(std::max(0, produced)) * static_cast<std::size_t>(outFrameBytes_));
}

void AudioStreamReader::flushConversion()
{
    if (!resampler_)
        return;
    // The resampler holds the tail of the sound back until it is told that no more comes.
    for (;;) {
        // The minimum of 4096 frames leaves room even when the estimate is zero; the loop ends on
        // the first pass that yields nothing.
        const int capacity = std::max(swr_get_out_samples(resampler_.get(), 0), 4096);
        const std::size_t oldSize = pending_.size();
        pending_.resize(oldSize + static_cast<std::size_t>(capacity) * static_cast<std::size_t>(outFrameBytes_));
        uint8_t* out = pending_.data() + oldSize;
        const int produced = swr_convert(resampler_.get(), &out, capacity, nullptr, 0);
        pending_.resize(oldSize + static_cast<std::size_t>(std::max(0, produced)) * static_cast<std::size_t>(outFrameBytes_));
        if (produced <= 0)
            return;
    }
}

bool AudioStreamReader::decodeMore()
{
    if (ended_)
        return false;
    AVFormatContext* format = source_->context();
    for (;;) {
        // Frames already waiting in the decoder are taken first; a packet is read only when it
        // answers EAGAIN, since one packet may yield several frames or none.
        int code = avcodec_receive_frame(decoder_.get(), frame_.get());
        if (code == 0) {
            const AVStream* stream = format->streams[streamIndex_];
            const int64_t frameUs = source_->fileTimeUs(frame_->best_effort_timestamp, stream->time_base);
            int skip = 0;
            // A seek usually lands before the requested time, so the surplus is cut here. For a
            // target of 1000000 us, a frame of 1024 samples at 48000 Hz starting at 990000 us ends
            // at about 1011333 us, so it is kept and its first 480 samples are skipped.
            if (awaitingFirstFrame_ && frameUs != AV_NOPTS_VALUE && frame_->sample_rate > 0) {
                const int64_t endUs = frameUs + av_rescale(frame_->nb_samples, 1000000, frame_->sample_rate);
                if (endUs <= seekTargetUs_) { // wholly before the place sought
                    av_frame_unref(frame_.get());
                    continue;
                }
                if (frameUs < seekTargetUs_)
                    skip = static_cast<int>(av_rescale(seekTargetUs_ - frameUs, frame_->sample_rate, 1000000));
                else
                    baseUs_ = frameUs; // the stream starts later than the place sought
            }
            awaitingFirstFrame_ = false;
            // Rounding can make the skip equal the whole frame, which leaves nothing to convert.
            if (skip < frame_->nb_samples && configureConversion(frame_.get()))
                appendConverted(frame_.get(), skip);
            av_frame_unref(frame_.get());
            return true;
        }
        if (code == AVERROR_EOF) {
            flushConversion();
            ended_ = true;
            // Reports success once more if the flushed tail left something to hand out; the next
            // call then stops at ended_.
            return pendingFrames() > 0;
        }
        if (code != AVERROR(EAGAIN)) {
            MV_LOG_WARN("sound decoding of '{}' failed: {}", source_->path().toStdString(), errorText(code));
            ended_ = true;
            return false;
        }
        // A decoder that asks for input after the drain has begun will get none, so this ends the
        // loop.
        if (decoderDrained_) {
            ended_ = true;
            return false;
        }
        code = av_read_frame(format, packet_.get());
        if (code < 0) {
            // Any read failure counts as the end of the file. The null packet makes the decoder
            // give up its delayed frames before it reports AVERROR_EOF.
            avcodec_send_packet(decoder_.get(), nullptr);
            decoderDrained_ = true;
            continue;
        }
        if (packet_->stream_index == streamIndex_) {
            const int sent = avcodec_send_packet(decoder_.get(), packet_.get());
            if (sent < 0 && sent != AVERROR(EAGAIN))
                MV_LOG_DEBUG("a sound packet of '{}' was refused: {}", source_->path().toStdString(), errorText(sent));
        }
        av_packet_unref(packet_.get());
    }
}

int AudioStreamReader::read(uint8_t* buffer, int size, int64_t limitUs, int64_t* timeUs)
{
    // Rounds down to whole frames: 4098 bytes at 4 bytes a frame ask for 1024 frames.
    const int wanted = size / outFrameBytes_;
    while (pendingFrames() < wanted && decodeMore()) {
    }
    // Read after decoding, because the first frame after a seek may move baseUs_ forward.
    const int64_t position = positionUs();
    if (timeUs)
        *timeUs = position;
    int64_t allowed = wanted;
    if (limitUs != INT64_MAX) {
        if (position >= limitUs)
            return 0;
        // Frames whose start lies before the limit.
        allowed = std::min<int64_t>(allowed, av_rescale_rnd(limitUs - baseUs_, outRate_, 1000000, AV_ROUND_UP)
                                                 - deliveredFrames_);
    }
    const int count = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(allowed, pendingFrames())));
    const std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(outFrameBytes_);
    if (bytes > 0)
        std::memcpy(buffer, pending_.data() + pendingOffset_, bytes);
    pendingOffset_ += bytes;
    deliveredFrames_ += count;
    // Consumed bytes are dropped at once when the queue is empty, otherwise only after 256 KiB, so
    // the remainder is not shifted on each small read.
    if (pendingOffset_ == pending_.size()) {
        pending_.clear();
        pendingOffset_ = 0;
    } else if (pendingOffset_ > 256 * 1024) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingOffset_));
        pendingOffset_ = 0;
    }
    return static_cast<int>(bytes);
}

} // namespace codara
