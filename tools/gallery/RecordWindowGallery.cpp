#include "RecordWindowGallery.h"

#include <CaptureCategory.h>
#include <QMRecordWindowController.h>
#include <RecordAudioSystem.h>
#include <UserDefaults.h>

namespace {

// A system without sound devices: the window draws without recording anything.
class SilentSystem final : public RecordAudioSystem {
public:
    std::vector<CaptureDevice> audioCaptureDevices() override { return {}; }
    std::shared_ptr<CaptureDeviceInput> deviceInput(const CaptureDevice&, CaptureError*) override { return nullptr; }
    bool soundFlowerInstalled() override { return true; }
    void startSoundDevice() override {}
    void stopSoundDevice() override {}
    float volume() override { return 0.65f; }
    void setVolume(float) override {}
    void openUrl(const QUrl&) override {}
    QString installerPackagePath() override { return {}; }
};

} // namespace

GallerySheet recordWindowSheet()
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    GallerySheet sheet(QStringLiteral("QMRecordWindowController"));
    auto controller = QMRecordWindowController::soundWindowController(std::make_shared<SilentSystem>());
    // Without a device the window would tell so in an alert: here it is only logged.
    setDisplayErrorPresenter({});
    RecordWindow* window = controller->window();
    // A running session without sound: the window shows its recording state, nothing is recorded.
    QMCapture* capture = controller->captureSession();
    capture->addOutput(capture->audioFileOutput());
    capture->addInput(capture->screenCaptureInput());
    capture->startSession();
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    controller->captureUpdateAudioAveragePowerLevelChannel1(-85.0f, -85.0f);
    sheet.add(QStringLiteral("idle"), *window);
    controller->startRecord();
    controller->captureUpdateAudioAveragePowerLevelChannel1(-28.0f, -30.0f);
    controller->captureRecordingDuration(CaptureTime::make(83 * 44100, 44100));
    sheet.add(QStringLiteral("recording, 1 min 23 s"), *window);
    controller->startRecord();
    window->hide();
    return sheet;
}
