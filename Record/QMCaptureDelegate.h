#pragma once
// What a capture object tells its owner. The required reports come through QMCaptureDelegate;
// a delegate that also wants to hear of a usable file, or of the loopback being started and
// stopped, implements the optional interfaces beside it, which the capture object looks for
// before each message. Reports arrive on the thread named with each one; the capture object never
// moves them, the delegate does where it touches the interface.

#include <CaptureError.h>
#include <CaptureTime.h>

#include <QString>

#include <optional>

class QMCaptureDelegate {
public:
    virtual ~QMCaptureDelegate() = default;
    // Average power in decibels of the first and the last channel, every 0.1 s while the
    // session runs; main thread.
    virtual void captureUpdateAudioAveragePowerLevelChannel1(float channel1, float channel2) = 0;
    // A recording failed: the error of a file recording, or nothing when the data writer refused
    // a sample; capture thread.
    virtual void captureDidFailed(const std::optional<CaptureError>& error) = 0;
    // The file output's recorded length so far, for every buffer it receives; capture thread.
    virtual void captureRecordingDuration(CaptureTime duration) = 0;
    // The recording ended by an error that leaves the file usable; capture thread.
    virtual void captureAutomaticallyFinished(const QString& path) = 0;
};

// Optional: the recording ended with a usable file; capture thread.
class QMCaptureSucceedDelegate {
public:
    virtual ~QMCaptureSucceedDelegate() = default;
    virtual void captureSucceed(const QString& path) = 0;
};

// Optional: the loopback of the computer's sound is about to be used, and is no longer used; on
// the thread that adds the input or starts and stops the session.
class QMCaptureAudioletDelegate {
public:
    virtual ~QMCaptureAudioletDelegate() = default;
    virtual void captureDidStartAudiolet() = 0;
    virtual void captureDidStopAudiolet() = 0;
};
