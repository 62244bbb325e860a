#pragma once
// The sound reader of one clip: the few codec reader calls a clip makes, behind an interface so
// that a clip can read from something other than a file. createCodecAudioReader() gives the
// codec layer's reader.

#include <QMAudioParam.h>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class GFAudioReader {
public:
    virtual ~GFAudioReader() = default;

    // Opens the sound of `path` (stream `soundIndex`, -1 the default one) within the window
    // startUs..stopUs of file time, looping at its end; answers whether it opened.
    virtual bool openFile(const QString& path, int soundIndex, int64_t startUs, int64_t stopUs) = 0;
    virtual void closeFile() = 0;
    // Fills at most `size` bytes in `format`; answers the bytes (0 or less: nothing).
    virtual int getAudioSample(uint8_t* buffer, int size, int64_t* timeStamp, const QMAudioParam& format, bool block)
        = 0;
    virtual bool seekFile(int64_t timeUs, bool accurate) = 0;
    virtual void updateStartTime(int64_t startUs, int64_t stopUs) = 0;
    virtual bool changeAudioStream(int index) = 0;
};

using GFAudioReaderFactory = std::function<std::unique_ptr<GFAudioReader>()>;

// A reader over the codec layer's media reader (pictures and subtitles given up).
std::unique_ptr<GFAudioReader> createCodecAudioReader();
