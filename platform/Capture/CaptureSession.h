#pragma once
// A capture session: inputs (a sound device, the screen) feeding outputs (a sound or movie file,
// data outputs that hand the samples on). While the session runs, a thread of its own reads its
// sound device and hands every buffer to the outputs; the levels of the newest buffer are kept
// for a meter. Configuration, start and stop are made on the caller's thread and never wait
// for the device or the disk; the reading thread is joined when the session is destroyed (or
// started again), by which time it has ended: it notices a stop within one packet.

#include "CaptureDevice.h"
#include "CaptureError.h"
#include "CaptureTime.h"
#include "MediaFileEncoder.h"
#include "SampleBuffer.h"

#include <QRectF>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class CaptureSession;

class CaptureInput {
public:
    virtual ~CaptureInput() = default;
};

// A sound device as an input.
class CaptureDeviceInput final : public CaptureInput {
public:
    // Nothing, with `error` filled in, when the server does not have the device's source.
    static std::shared_ptr<CaptureDeviceInput> deviceInputWithDevice(const CaptureDevice& device, CaptureError* error);
    explicit CaptureDeviceInput(CaptureDevice device)
        : device_(std::move(device))
    {
    }
    const CaptureDevice& device() const { return device_; }

private:
    CaptureDevice device_;
};

// The screen as an input: its settings are kept for the outputs; the screen's pictures are not
// read by this session.
class CaptureScreenInput final : public CaptureInput {
public:
    CaptureTime minFrameDuration = CaptureTime::make(1, 25);
    bool capturesCursor = false;
    bool capturesMouseClicks = false;
    double scaleFactor = 1.0;
    // Empty: the whole display.
    QRectF cropRect;
};

class CaptureOutput {
public:
    virtual ~CaptureOutput() = default;
    // The average power (decibels) of the first and the last channel of the newest buffer, when
    // the output is in a session with a sound input.
    std::optional<std::pair<float, float>> audioChannelLevels() const;

protected:
    friend class CaptureSession;
    // Called on the session's reading thread.
    virtual void sessionDidStart() {}
    virtual void didReceive(const SampleBuffer& buffer) { (void)buffer; }
    // The device failed (`error`) or the session stopped (nothing); on the reading thread, or on
    // the caller's thread when the session stops before its thread started.
    virtual void sessionDidStop(const std::optional<CaptureError>& error) { (void)error; }

private:
    std::atomic<CaptureSession*> session_ {nullptr};
};

class CaptureFileOutput;

// Told of every buffer a file output receives, recording or not.
class CaptureFileOutputDelegate {
public:
    virtual ~CaptureFileOutputDelegate() = default;
    virtual void captureOutputDidOutputSampleBuffer(CaptureFileOutput* output, const SampleBuffer& buffer) = 0;
};

// Told when a recording ends: the file, and the error when there was one (its
// `recordingSuccessfullyFinished` says whether the file is usable).
class CaptureFileOutputRecordingDelegate {
public:
    virtual ~CaptureFileOutputRecordingDelegate() = default;
    virtual void captureOutputDidFinishRecording(CaptureFileOutput* output, const QString& path,
                                                 const std::optional<CaptureError>& error) = 0;
};

// Records the session's sound to a file. A recording that gets no sound leaves no file and ends
// with kNoDataCaptured; one whose file cannot be written leaves no file either.
class CaptureFileOutput : public CaptureOutput {
public:
    explicit CaptureFileOutput(CaptureFileType defaultType)
        : defaultType_(defaultType)
    {
    }
    ~CaptureFileOutput() override;

    // Not owned; cleared by its owner before it goes. Called on the reading thread.
    void setDelegate(CaptureFileOutputDelegate* delegate) { delegate_.store(delegate); }

    // Starts recording to `path` with the next buffer; the recording delegate hears of its end.
    void startRecordingToOutputFile(const QString& path, CaptureFileOutputRecordingDelegate* delegate);
    void startRecordingToOutputFile(const QString& path, CaptureFileType type, CaptureFileOutputRecordingDelegate* delegate);
    // Ends the running recording; its end is reported from the reading thread.
    void stopRecording();
    bool isRecording() const { return recording_.load(); }
    // The length of the running recording so far, or of the last one.
    CaptureTime recordedDuration() const;

    // Invalid: no limit.
    CaptureTime maxRecordedDuration = CaptureTime::invalid();
    int64_t minFreeDiskSpaceLimit = 0;

protected:
    void sessionDidStart() override;
    void didReceive(const SampleBuffer& buffer) override;
    void sessionDidStop(const std::optional<CaptureError>& error) override;

private:
    struct Request {
        bool start = false;
        QString path;
        CaptureFileType type = CaptureFileType::AppleM4A;
        CaptureFileOutputRecordingDelegate* delegate = nullptr;
    };
    struct Recording {
        QString path;
        CaptureFileOutputRecordingDelegate* delegate = nullptr;
        std::unique_ptr<MediaFileEncoder> encoder;
    };
    // `stopped`: the session has stopped, with that error; recordings asked for then fail.
    void handleRequests(std::vector<Request> requests, const std::optional<CaptureError>& stopped);
    void finish(std::optional<CaptureError> error);

    CaptureFileType defaultType_;
    std::atomic<CaptureFileOutputDelegate*> delegate_ {nullptr};
    std::atomic<bool> recording_ {false};
    std::atomic<int64_t> recordedFrames_ {0};
    std::atomic<int> recordedRate_ {44100};

    std::mutex requestsMutex_; // guards the two below; never held across work
    std::vector<Request> requests_;
    bool running_ = false;
    std::optional<CaptureError> stopError_;

    // Touched only by the reading thread (or by the caller once the session has stopped).
    std::optional<Recording> current_;
};

class CaptureAudioFileOutput final : public CaptureFileOutput {
public:
    CaptureAudioFileOutput()
        : CaptureFileOutput(CaptureFileType::AppleM4A)
    {
    }
};

class CaptureMovieFileOutput final : public CaptureFileOutput {
public:
    CaptureMovieFileOutput()
        : CaptureFileOutput(CaptureFileType::QuickTimeMovie)
    {
    }
};

class CaptureOutputSampleBufferDelegate {
public:
    virtual ~CaptureOutputSampleBufferDelegate() = default;
    virtual void captureOutputDidOutputSampleBuffer(CaptureOutput* output, const SampleBuffer& buffer) = 0;
};

// Hands every sound buffer to its delegate, on the reading thread (the output's serial queue).
class CaptureAudioDataOutput final : public CaptureOutput {
public:
    void setSampleBufferDelegate(CaptureOutputSampleBufferDelegate* delegate, QString queueLabel);
    QString queueLabel() const { return queueLabel_; }

protected:
    void didReceive(const SampleBuffer& buffer) override;

private:
    std::atomic<CaptureOutputSampleBufferDelegate*> delegate_ {nullptr};
    QString queueLabel_;
};

// Video frames of the session: the session reads no pictures, so it hands none on.
class CaptureVideoDataOutput final : public CaptureOutput {
public:
    void setSampleBufferDelegate(CaptureOutputSampleBufferDelegate* delegate, QString queueLabel)
    {
        delegate_ = delegate;
        queueLabel_ = std::move(queueLabel);
    }
    CaptureOutputSampleBufferDelegate* sampleBufferDelegate() const { return delegate_; }
    QString queueLabel() const { return queueLabel_; }
    bool alwaysDiscardsLateVideoFrames = true;
    // Pixel format of the frames: 32-bit BGRA.
    QString pixelFormat = QStringLiteral("BGRA");

private:
    CaptureOutputSampleBufferDelegate* delegate_ = nullptr;
    QString queueLabel_;
};

// Still pictures, JPEG.
class CaptureStillImageOutput final : public CaptureOutput {
public:
    QString codec = QStringLiteral("jpeg");
};

inline const QString kCaptureSessionPresetHigh = QStringLiteral("High");
inline const QString kCaptureSessionPreset1280x720 = QStringLiteral("1280x720");

class CaptureSession {
public:
    CaptureSession();
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // Sound sessions take every preset; `refusedPresets` lets a caller (a test) refuse some.
    bool canSetSessionPreset(const QString& preset) const;
    QString sessionPreset() const { return preset_; }
    void setSessionPreset(const QString& preset);
    void setRefusedPresets(std::vector<QString> presets) { refusedPresets_ = std::move(presets); }

    void beginConfiguration();
    void commitConfiguration();

    // Inputs are refused when already present, or for a second sound device.
    bool canAddInput(const std::shared_ptr<CaptureInput>& input) const;
    void addInput(const std::shared_ptr<CaptureInput>& input);
    void removeInput(const std::shared_ptr<CaptureInput>& input);
    std::vector<std::shared_ptr<CaptureInput>> inputs() const;

    bool canAddOutput(const std::shared_ptr<CaptureOutput>& output) const;
    void addOutput(const std::shared_ptr<CaptureOutput>& output);
    void removeOutput(const std::shared_ptr<CaptureOutput>& output);
    std::vector<std::shared_ptr<CaptureOutput>> outputs() const;

    void startRunning();
    void stopRunning();
    // Waits until the reading thread has ended (after `stopRunning` or a device failure); for
    // owners about to go, whose outputs and delegates the thread may still call.
    void waitForStop();
    bool isRunning() const { return running_.load(); }
    // After `stopRunning`: `ended` is called on the reading thread as the last thing it does, so
    // that an owner can go without waiting for it (a first read can take a second or two). False,
    // and no call, when no reading thread is left to end. Replaces an earlier call's `ended`; an
    // empty one cancels it.
    bool whenReadingEnds(std::function<void()> ended);

    // Told of each change of the running state, on the thread that made it.
    void setRunningObserver(std::function<void(bool running)> observer);
    // Told when the sound device fails while the session runs, on the reading thread.
    void setRuntimeErrorObserver(std::function<void(const CaptureError&)> observer);

    // The newest buffer's levels, when the session has a sound input.
    std::optional<std::pair<float, float>> audioChannelLevels() const;

private:
    void run();
    void notifyRunning(bool running);
    std::shared_ptr<CaptureDeviceInput> soundInput() const;

    QString preset_ = kCaptureSessionPresetHigh;
    std::vector<QString> refusedPresets_;

    mutable std::mutex mutex_; // guards the lists and observers; never held across work
    std::vector<std::shared_ptr<CaptureInput>> inputs_;
    std::vector<std::shared_ptr<CaptureOutput>> outputs_;
    std::function<void(bool)> runningObserver_;
    std::function<void()> readingEnded_;
    bool readingOver_ = true; // no reading thread, or its last report is made
    std::function<void(const CaptureError&)> runtimeErrorObserver_;

    std::atomic<bool> running_ {false};
    std::atomic<bool> stop_ {false};
    std::atomic<uint64_t> inputGeneration_ {0};
    std::atomic<float> level1_ {kSilenceDecibels};
    std::atomic<float> level2_ {kSilenceDecibels};
    std::thread thread_;
};
