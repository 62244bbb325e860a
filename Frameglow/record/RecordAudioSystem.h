#pragma once
// What the recording window asks of the system: the sound devices, the loopback of the
// computer's sound and the output volume (Audiolet), and opening an address or a file. The
// program uses the real system; tests give their own.

#include <CaptureSession.h>

#include <QUrl>

#include <memory>
#include <vector>

class RecordAudioSystem {
public:
    virtual ~RecordAudioSystem() = default;

    virtual std::vector<CaptureDevice> audioCaptureDevices() = 0;
    virtual std::shared_ptr<CaptureDeviceInput> deviceInput(const CaptureDevice& device, CaptureError* error) = 0;
    virtual bool soundFlowerInstalled() = 0;

    virtual void startSoundDevice() = 0;
    virtual void stopSoundDevice() = 0;
    // The default output's volume 0..1.
    virtual float volume() = 0;
    virtual void setVolume(float volume) = 0;

    virtual void openUrl(const QUrl& url) = 0;
    // The installer package among the program's resources; empty when it has none.
    virtual QString installerPackagePath() = 0;

    // The system itself.
    static std::shared_ptr<RecordAudioSystem> standard();
};
