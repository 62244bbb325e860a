#include "RecordAudioSystem.h"

#include <Audiolet.h>
#include <QMAudioDeviceController.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace {

class SystemRecordAudio final : public RecordAudioSystem {
public:
    std::vector<CaptureDevice> audioCaptureDevices() override { return ::audioCaptureDevices(); }
    std::shared_ptr<CaptureDeviceInput> deviceInput(const CaptureDevice& device, CaptureError* error) override
    {
        return CaptureDeviceInput::deviceInputWithDevice(device, error);
    }
    bool soundFlowerInstalled() override { return ::soundFlowerInstalled(); }
    void startSoundDevice() override { ::startSoundDevice(); }
    void stopSoundDevice() override { ::stopSoundDevice(); }
    float volume() override { return getDefulatAudioDeviceVolumeScalar(); }
    void setVolume(float volume) override { setDefulatAudioDeviceVolumeScalar(volume); }
    void openUrl(const QUrl& url) override { QDesktopServices::openUrl(url); }
    QString installerPackagePath() override
    {
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Audiolet.pkg"));
        return QFileInfo::exists(path) ? path : QString();
    }
};

} // namespace

std::shared_ptr<RecordAudioSystem> RecordAudioSystem::standard()
{
    return std::make_shared<SystemRecordAudio>();
}
