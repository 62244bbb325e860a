#pragma once
// The media reader: reads the pictures, sound and subtitles of one movie or sound file within a
// start and stop window (file times in microseconds). Pictures come as ARGB frames (bytes A, R,
// G, B, width x 4 bytes a row) lent until the next call; sound comes converted to a requested
// QMAudioParam format. Decoding happens in the calling thread: a call answers once it has what it
// asked for, so the block flags change nothing. The choices before openFile are made on one
// thread; after it, calls from several threads (a sound thread reading, the model's thread moving
// the window) are serialised.

#include "QMAudioParam.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace codara {
class AudioStreamReader;
class VideoStreamReader;
} // namespace codara

class QMReadFile {
public:
    QMReadFile();
    ~QMReadFile();
    QMReadFile(const QMReadFile&) = delete;
    QMReadFile& operator=(const QMReadFile&) = delete;
    QMReadFile(QMReadFile&&) = delete;
    QMReadFile& operator=(QMReadFile&&) = delete;

    // Choices made before openFile.
    void setDisableVideo(bool disable) { disableVideo_ = disable; }
    void setGiveupVideo(bool giveUp) { disableVideo_ = giveUp; }
    void setDisableAudio(bool disable) { disableAudio_ = disable; }
    void setDisableSubtitle(bool disable) { disableSubtitle_ = disable; }
    // File stream index; -1: the default sound stream.
    void setAudioIndex(int index) { audioIndex_ = index; }
    // File stream index; -1: no subtitles.
    void setSubtitleIndex(int index) { subtitleIndex_ = index; }
    void setStart_time(int64_t startUs) { startUs_ = std::max<int64_t>(0, startUs); }
    // 0 or less: the end of the file.
    void setStop_time(int64_t stopUs) { stopUs_ = stopUs; }
    // At the end of the window the reader answers the end once, then starts over from the start.
    void setLoop(bool loop) { loop_ = loop; }

    // YES when at least one of the streams asked for could be opened.
    bool openFile(const QString& path);
    void closeFile();

    // Fills at most `size` bytes with sound in `format` and its file time; answers the bytes,
    // 0 at the end of the window, -1 when the reader has no sound or the format is unsupported.
    int getAudioSample(uint8_t* buffer, int size, int64_t* timeStamp, const QMAudioParam& format, bool block);

    // Lends the next frame and its file time; NO at the end of the window or without pictures.
    bool getVideoARGBFrame(const uint8_t** frame, int64_t* timeStamp, bool block);

    int width() const { return width_; }
    int height() const { return height_; }
    int64_t videoTimeStamp() const { return videoTimeUs_; }
    int64_t nextVideoTimeStamp() const { return nextVideoTimeUs_; }
    int64_t audioTimeStamp() const { return audioTimeUs_; }
    bool audioReachEnd() const { return audioEnded_; }
    int64_t start_time() const { return startUs_.load(); }
    // Length of the window (of the file when no stop time is set).
    int64_t duration() const;

    // Moves to a file time inside the window: accurate, to the frame that shows it; otherwise to
    // the key frame before it. Sound is always placed at the exact sample.
    bool seekFile(int64_t timeUs, bool accurate);
    // Back to the start of the window, end of stream forgotten.
    void reset();
    // A new window; the caller seeks where it wants to read next.
    void updateStartTime(int64_t startUs, int64_t stopTime);
    bool changeAudioStream(int index);
    bool changeSubtitleStream(int index);
    // A SubRip file whose lines replace the stream's; an empty path drops it.
    bool loadPluginSubtitleFile(const QString& path);

    // Peak levels 0..255 of the window's sound, CodaraConfig::audioWaveSamples() a second, in an
    // array allocated with malloc that the caller frees; answers the count (0: none, *samples
    // null).
    int genVolumeSamples(int32_t** samples);

private:
    int64_t windowEndUs() const;
    void closeLocked();
    void readFadeSettings();
    void applyVolumeAndFades(uint8_t* buffer, int bytes, int64_t timeUs, const QMAudioParam& format) const;

    mutable std::mutex mutex_;
    QString path_;
    std::unique_ptr<codara::VideoStreamReader> video_;
    std::unique_ptr<codara::AudioStreamReader> audio_;

    bool disableVideo_ = false;
    bool disableAudio_ = false;
    bool disableSubtitle_ = false;
    int audioIndex_ = -1;
    int subtitleIndex_ = -1;
    std::atomic<int64_t> startUs_ {0};
    std::atomic<int64_t> stopUs_ {0};
    bool loop_ = false;

    int width_ = 0;
    int height_ = 0;
    std::atomic<int64_t> fileDurationUs_ {0};
    std::atomic<int64_t> videoTimeUs_ {0};
    std::atomic<int64_t> nextVideoTimeUs_ {0};
    std::atomic<int64_t> audioTimeUs_ {0};
    std::atomic<bool> audioEnded_ {false};
    bool videoEnded_ = false;
    // Set by the end of a looping window and by reset: the next read starts from the window's start.
    bool audioRewind_ = false;
    bool videoRewind_ = false;
    bool formatRefused_ = false;

    // Fades of the sound, read from the settings when the file opens, at seeks and at rewinds.
    bool fade_ = false;
    int64_t fadeInUs_ = 0;
    int64_t fadeOutUs_ = 0;
};
