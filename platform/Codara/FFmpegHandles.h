/*
 * Wraps FFmpeg's C handles in unique_ptr types whose deleters call the matching release function,
 * so that an early return frees whatever was allocated so far.
 */
#pragma once
// Owners of the FFmpeg handles of the codec layer: each one releases its handle with the
// matching FFmpeg call. Internal to the layer.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace codara {

// FFmpeg's free functions of this form take the address of the pointer and null it; here that
// clears just the local parameter, which is enough because unique_ptr drops its own copy.
struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct SwsDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct SwrDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct AudioFifoDeleter {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
// avsubtitle_free releases the contents but not the struct, so the struct is deleted separately
// and must have come from new.
struct SubtitleDeleter {
    void operator()(AVSubtitle* subtitle) const
    {
        avsubtitle_free(subtitle);
        delete subtitle;
    }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;

// The result is null when memory runs out; callers must test it.
inline FramePtr makeFrame()
{
    return FramePtr(av_frame_alloc());
}

inline PacketPtr makePacket()
{
    return PacketPtr(av_packet_alloc());
}

// FFmpeg's text for an error code.
inline std::string errorText(int code)
{
    // av_strerror fills in a generic text even for a code it does not know, so the result is
    // readable either way.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace codara
