#pragma once
// The capture object of the recording window: one capture session with its inputs and outputs,
// the loopback switch for recording the computer's own sound, an input-level meter on the main
// thread, recording to a file and what the end of a recording means (success, automatic finish,
// failure). It reports to its delegate (QMCaptureDelegate.h) and never moves a report to
// another thread.
//
// Made, configured, started and stopped on the main thread; the session reads its device on a
// thread of its own. Destroying it waits for that thread, which has ended or ends within one
// packet once the session was stopped.

#include "QMAssetWriter.h"
#include "QMCaptureDelegate.h"

#include <CaptureSession.h>

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QRectF>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class QMCapture final : public QObject,
                        private CaptureFileOutputDelegate,
                        private CaptureFileOutputRecordingDelegate,
                        private CaptureOutputSampleBufferDelegate {
    Q_OBJECT
public:
    static constexpr int kMeterIntervalMs = 100;

    explicit QMCapture(QObject* parent = nullptr);
    // Waits for the session's reading thread; see deleteWhenStopped.
    ~QMCapture() override;
    // For an owner about to go: stops the session, tells no one any more, and deletes the object
    // on its own thread once the reading thread has ended, so that the owner never waits for a
    // read in progress. Until then the application holds it, and deletes it when it goes.
    void deleteWhenStopped();

    QMCaptureDelegate* delegate() const { return delegate_.load(); }
    void setDelegate(QMCaptureDelegate* delegate) { delegate_.store(delegate); }
    bool videoEnable() const { return videoEnable_; }
    void setVideoEnable(bool enable) { videoEnable_ = enable; }
    bool audioEnable() const { return audioEnable_; }
    void setAudioEnable(bool enable) { audioEnable_ = enable; }
    bool capturesMouseClicks() const { return capturesMouseClicks_; }
    void setCapturesMouseClicks(bool captures) { capturesMouseClicks_ = captures; }
    std::shared_ptr<CaptureSession> session() const { return session_; }
    void setSession(std::shared_ptr<CaptureSession> session);
    // The writer of the data-output path: made by its first start, kept until the object goes.
    QMAssetWriter* writer() const { return writer_.get(); }
    // The output's name remembered while the loopback is the input.
    std::optional<QString> defaultOutputAudioDeviceName() const { return defaultOutputAudioDeviceName_; }

    void beginConfigure();
    void commmitConfigure();

    std::shared_ptr<CaptureScreenInput> screenCaptureInput() const;
    std::shared_ptr<CaptureAudioFileOutput> audioFileOutput();
    std::shared_ptr<CaptureMovieFileOutput> movieFileOutput();
    std::shared_ptr<CaptureVideoDataOutput> videoDataOutput();
    std::shared_ptr<CaptureAudioDataOutput> audioDataOutput();
    std::shared_ptr<CaptureStillImageOutput> createImageOutput() const;

    void addInput(const std::shared_ptr<CaptureInput>& input);
    void addOutput(const std::shared_ptr<CaptureOutput>& output);
    void removeInputCaptureDevice(const CaptureDevice& device);
    void setCropRect(const QRectF& rect);
    void updateMouseClicksCaptureStatus(bool captures);

    void startSession();
    void stopSession();

    void startOutputToFile(const QString& path);
    void startOutput();
    // A new file in the record folder named by the date and time (recordingName).
    QString tempURL() const;
    // The locale's short date and its short time with seconds, slashes turned into dashes.
    static QString recordingName(const QLocale& locale, const QDateTime& when);
    void stopOutput();

    // The level meter.
    void addAudioVisual();
    void updateAudioVisual();
    bool isMeterRunning() const { return timerAudioVisual_->isActive(); }

    void registerObserverForCaptureSession();
    void removeObserverForCaptureSession();

    // What the end of a file recording means (the recording delegate's finish).
    void captureOutputDidFinishRecording(CaptureFileOutput* output, const QString& path,
                                         const std::optional<CaptureError>& error) override;

private:
    void captureOutputDidOutputSampleBuffer(CaptureFileOutput* output, const SampleBuffer& buffer) override;
    void captureOutputDidOutputSampleBuffer(CaptureOutput* output, const SampleBuffer& buffer) override;
    void startRecordingToOutputFileURL(const QString& path);
    void sessionRunningChanged(bool running);
    void useSoundFlowerDevice();
    void restoreDefaultAudioDevice();
    QMCaptureAudioletDelegate* audioletDelegate() const;

    QTimer* timerAudioVisual_;
    std::mutex writerMutex_; // the lock on the writer object: stopOutput holds it around the stop
    std::unique_ptr<QMAssetWriter> writer_;
    std::optional<QString> defaultOutputAudioDeviceName_;
    bool videoEnable_ = false;
    bool audioEnable_ = false;
    bool capturesMouseClicks_ = false;
    std::shared_ptr<CaptureSession> session_;
    std::atomic<QMCaptureDelegate*> delegate_ {nullptr};
};
