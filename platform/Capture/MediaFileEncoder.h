#pragma once
// Writes a recording through FFmpeg: AAC sound (128 kbit/s, 44,100 Hz, stereo) and optionally
// H.264 video of a fixed size, in a QuickTime movie or an M4A file. Sound is written back to
// back in the order it is appended; video frames carry the times they are given. Not thread
// safe: its owner serialises the calls.

#include "CaptureTime.h"
#include "SampleBuffer.h"

#include <QImage>
#include <QString>

#include <memory>

enum class CaptureFileType { QuickTimeMovie, AppleM4A };

// The preferred file-name extension of the type, without the dot.
QString preferredExtension(CaptureFileType type);

class MediaFileEncoder {
public:
    struct Settings {
        QString path;
        CaptureFileType fileType = CaptureFileType::AppleM4A;
        bool audio = true;
        bool video = false;
        int width = 0;
        int height = 0;
    };

    // Creates the file, sets up the encoders and writes the header; nothing (and no file) with
    // `error` filled in when any of that fails.
    static std::unique_ptr<MediaFileEncoder> create(const Settings& settings, QString* error);
    ~MediaFileEncoder();
    MediaFileEncoder(const MediaFileEncoder&) = delete;
    MediaFileEncoder& operator=(const MediaFileEncoder&) = delete;

    bool appendAudio(const SampleBuffer& buffer, QString* error);
    // `time` must be later than the previous frame's.
    bool appendVideo(const QImage& picture, CaptureTime time, QString* error);
    // Flushes the encoders and writes the trailer; the file is complete when it answers true.
    bool finish(QString* error);

private:
    struct Impl;
    explicit MediaFileEncoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
