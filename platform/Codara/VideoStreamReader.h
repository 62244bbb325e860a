#pragma once
// Decodes one picture stream of a media file, on a demuxer of its own, into ARGB frames (bytes
// A, R, G, B; width x 4 bytes a row), with the subtitle lines of a chosen subtitle stream or of
// an external file drawn in. Internal to the layer.

#include "FFmpegHandles.h"
#include "MediaSource.h"
#include "SubtitleCues.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace codara {

struct SubtitleStyle {
    QString fontName;
    double fontSize = 35.0; // at a picture height of 720 pixels
    uint32_t color = 0xFFFFFFFF; // 0xAARRGGBB
};

class VideoStreamReader {
public:
    // The stream an index names (-1: the default picture stream); none when the file has no
    // decodable picture there.
    static std::unique_ptr<VideoStreamReader> open(const QString& path, int requestedIndex);
    static std::unique_ptr<VideoStreamReader> open(std::unique_ptr<MediaSource> source, int requestedIndex);

    VideoStreamReader(const VideoStreamReader&) = delete;
    VideoStreamReader& operator=(const VideoStreamReader&) = delete;
    VideoStreamReader(VideoStreamReader&&) = delete;
    VideoStreamReader& operator=(VideoStreamReader&&) = delete;
    ~VideoStreamReader();

    // The size of the pictures as shown: turned by the rotation the file keeps for the stream.
    int width() const { return width_; }
    int height() const { return height_; }
    // Clockwise degrees (0, 90, 180, 270) each decoded picture is turned by.
    int rotation() const { return rotation_; }

    // Turns a picture of 32-bit pixels, `width` x `height` as stored, clockwise by a quarter's
    // multiple into `shown` (height x width for a quarter turn).
    static void turnPicture(const uint32_t* stored, int width, int height, int clockwise, uint32_t* shown);
    int streamIndex() const { return streamIndex_; }
    int64_t fileDurationUs() const { return source_->durationUs(); }

    // Subtitle stream to read along (-1: none); cues read so far are dropped.
    void setSubtitleStream(int index);
    int subtitleStream() const { return subtitleIndex_; }
    // Lines of an external file, shown in place of the stream's; empty: none.
    void setExternalSubtitles(SubtitleCues cues) { externalCues_ = std::move(cues); }
    void setSubtitleStyle(SubtitleStyle style) { style_ = std::move(style); }

    // Moves to the key frame at or before the file time; accurate: on to the frame that shows it.
    bool seek(int64_t fileTimeUs, bool accurate);

    // Decodes the next frame that starts before `limitUs`; false at the end.
    bool nextFrame(int64_t limitUs);

    const uint8_t* argb() const { return argb_; }
    int64_t frameTimeUs() const { return frameTimeUs_; }
    int64_t nextFrameTimeUs() const { return nextFrameTimeUs_; }

private:
    VideoStreamReader() = default;

    bool receiveFrame();
    void readSubtitlePacket(const AVPacket* packet);
    void convertFrame();
    void drawSubtitle(const QString& text);

    std::unique_ptr<MediaSource> source_;
    CodecContextPtr decoder_;
    CodecContextPtr subtitleDecoder_;
    SwsPtr scaler_;
    PacketPtr packet_;
    FramePtr frame_;
    int streamIndex_ = -1;
    int subtitleIndex_ = -1;
    int width_ = 0;
    int height_ = 0;
    int storedWidth_ = 0;
    int storedHeight_ = 0;
    int rotation_ = 0;
    int64_t defaultFrameUs_ = 40000;

    uint8_t* argb_ = nullptr; // av_malloc'd, width x height x 4
    uint8_t* stored_ = nullptr; // av_malloc'd, the picture before its turn; none when not turned
    AVPixelFormat scalerOutput_ = AV_PIX_FMT_NONE;
    int scalerInput_ = -1;
    int scalerWidth_ = 0;
    int scalerHeight_ = 0;

    SubtitleCues streamCues_;
    SubtitleCues externalCues_;
    SubtitleStyle style_;

    int64_t frameTimeUs_ = 0;
    int64_t nextFrameTimeUs_ = 0;
    int64_t dropBeforeUs_ = INT64_MIN;
    bool decoderDrained_ = false;
    bool ended_ = false;
};

} // namespace codara
