#pragma once
// One media file opened for demuxing, as a plain local file only: the layer reads the file
// through its own descriptor, so no URL, protocol or pattern form of the path is honoured, and
// a demuxer that would open further files (playlists, concatenation lists, references) is
// refused. Internal to the layer.

#include "FFmpegHandles.h"

#include <QFile>
#include <QString>

#include <Result.h>

#include <cstdint>
#include <memory>

namespace codara {

class MediaSource {
public:
    // The file opened and its streams probed; a failure names the reason and logs one line.
    static mv::Result<std::unique_ptr<MediaSource>> open(const QString& path);

    ~MediaSource();
    MediaSource(const MediaSource&) = delete;
    MediaSource& operator=(const MediaSource&) = delete;
    MediaSource(MediaSource&&) = delete;
    MediaSource& operator=(MediaSource&&) = delete;

    AVFormatContext* context() const { return format_; }
    const QString& path() const { return path_; }

    // The container's first time stamp in microseconds (0 when it gives none); file times of the
    // layer count from it.
    int64_t startTimeUs() const { return startTimeUs_; }
    // The file's length in microseconds, 0 when it cannot be told. A file cut short (its header
    // tells a length its data no longer holds) gives the length it still holds, where its index
    // tells it.
    int64_t durationUs() const;

    // Microseconds of file time for a stream time stamp; AV_NOPTS_VALUE stays.
    int64_t fileTimeUs(int64_t timestamp, AVRational timeBase) const;

    // A decoder for the stream, opened; none (and a logged line) when the stream cannot be decoded.
    CodecContextPtr openDecoder(int streamIndex, int threads = 1) const;

    // Seeks the container to the key frame at or before the file time.
    bool seek(int64_t fileTimeUs, int streamIndex);

private:
    MediaSource() = default;

    static int readPacket(void* opaque, uint8_t* buffer, int size);
    int64_t headerDurationUs() const;
    // File time of the first indexed picture or sound sample past the end of the file; -1 when
    // every indexed sample is in it.
    int64_t indexedEndUs() const;
    static int64_t seekFile(void* opaque, int64_t offset, int whence);

    QString path_;
    std::unique_ptr<QFile> file_;
    int fd_ = -1; // file_'s descriptor, read directly
    int64_t size_ = 0;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    int64_t startTimeUs_ = 0;
    int64_t readableEndUs_ = -1;
};

// The bytes of a plain local file of at most `maxBytes` (the same rules as a media file: a regular
// file, no URL or resource forms).
mv::Result<QByteArray> readLocalFile(const QString& path, qint64 maxBytes);

// The stream an index names when it is of the type, else the container's best stream of the type
// (-1 for the default); -1 when there is none.
int chooseStream(AVFormatContext* format, AVMediaType type, int requestedIndex);

// A video stream that carries moving pictures (an attached cover picture does not).
bool isPictureStream(const AVStream* stream);

// Up to 8K pictures; a larger size in a header is not believed, and an empty one is no picture.
bool isReadablePictureSize(int width, int height);

// The clockwise turn (0, 90, 180 or 270 degrees) that shows the stream's pictures upright, from
// the display matrix the file keeps for it.
int displayRotation(const AVStream* stream);

} // namespace codara
