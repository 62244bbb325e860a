#pragma once
// Writes a recording made of data samples: H.264 video of a fixed size fed with pictures at the
// times its caller gives, and AAC sound re-timed so that it runs without gaps from zero, in a
// QuickTime movie or an M4A file. When the file is complete it is opened with the desktop's
// default application. A second, pull-mode video feed asks a delegate for ready frames.
//
// Appends and `stop` may come from any thread: video appends and `stop` hold the video lock, so
// a stop never lands in the middle of a video append; the encoder has a lock of its own.

#include <CaptureSession.h>
#include <MediaFileEncoder.h>

#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct VideoSample {
    QImage picture;
    CaptureTime time;
};

class QMAssetWriterDelegate {
public:
    virtual ~QMAssetWriterDelegate() = default;
    // The next frame of the pull-mode feed; nothing when there is no more video (the default).
    virtual std::optional<VideoSample> assetWriterCopyNextVideoPixelBuffer() { return std::nullopt; }
};

class QMAssetWriter {
public:
    enum class Status { Unknown = 0, Writing = 1, Completed = 2, Failed = 3, Cancelled = 4 };

    // Nothing with neither sound nor video, or when the file cannot be created (logged).
    static std::unique_ptr<QMAssetWriter> initWithFileURL(const QString& path, CaptureFileType fileType,
                                                          int64_t outputWidth, int64_t outputHeight, bool enableAudio,
                                                          bool enableVideo);
    ~QMAssetWriter();
    QMAssetWriter(const QMAssetWriter&) = delete;
    QMAssetWriter& operator=(const QMAssetWriter&) = delete;

    void start();
    // Finishes the file on a thread of the writer; then opens it, or logs why it failed.
    void stop();

    bool appendVideoPixelBuffer(const QImage& picture, CaptureTime timeStamp);
    bool appendAudioSample(const SampleBuffer& sample);

    // Starts the pull-mode video feed on a thread of the writer.
    void startWriteVideoSample();
    // Does nothing.
    void startWriteAudioSample() {}

    QMAssetWriterDelegate* delegate() const { return delegate_.load(); }
    void setDelegate(QMAssetWriterDelegate* delegate) { delegate_.store(delegate); }
    int64_t outputWidth() const { return outputWidth_; }
    int64_t outputHeight() const { return outputHeight_; }
    CaptureTime frameDuration() const { return frameDuration_; }
    void setFrameDuration(CaptureTime duration) { frameDuration_ = duration; }

    Status status() const { return status_.load(); }
    CaptureTime currentAudioTime() const;
    CaptureTime currentVideoTime() const;
    // Waits until a `stop` has finished the file (owners and tests).
    void waitUntilFinished();

    // Opens a finished file; the desktop's default application unless replaced (tests do).
    void setFileOpener(std::function<void(const QString& path)> opener) { opener_ = std::move(opener); }

private:
    QMAssetWriter() = default;
    bool appendVideoLocked(const QImage& picture, CaptureTime timeStamp);
    bool videoReady() const;
    bool audioReady() const;
    void pullVideo();

    QString path_;
    std::unique_ptr<MediaFileEncoder> encoder_;
    mutable std::mutex encoderMutex_;
    std::mutex videoLock_;
    bool hasVideoInput_ = false;
    bool hasAudioInput_ = false;
    std::atomic<bool> videoFinished_ {false};
    std::atomic<bool> audioFinished_ {false};
    std::atomic<Status> status_ {Status::Unknown};
    std::atomic<bool> stopping_ {false};

    mutable std::mutex timeMutex_;
    CaptureTime currentVideoTime_ = CaptureTime::zero();
    CaptureTime currentAudioTime_ = CaptureTime::zero();

    std::atomic<QMAssetWriterDelegate*> delegate_ {nullptr};
    int64_t outputWidth_ = 0;
    int64_t outputHeight_ = 0;
    CaptureTime frameDuration_ = CaptureTime::make(1, 25);
    std::function<void(const QString&)> opener_;

    std::thread finishing_;
    std::thread pulling_;
};
