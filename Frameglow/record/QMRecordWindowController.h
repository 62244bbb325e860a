#pragma once
// The recording window: records sound from the microphone or from the computer's own sound
// into a file that its delegate places in the project. It drives one capture object, offers the
// two devices in a menu, sets the output volume, shows the input level and the recorded time,
// stops by itself after the time set in the shared settings, and hands the finished file to its
// delegate on the main thread.
//
// Everything here runs on the main thread; the capture object's reports from its own thread are
// queued to the main thread without waiting.

#include "RecordAudioSystem.h"
#include "RecordWindowRules.h"

#include <KDSliderProgressView.h>
#include <KDTitleBarWindow.h>
#include <QMCapture.h>
#include <VRButton.h>

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMRecordWindowController;
class QPushButton;
class VRAudioWaveView;

class QMRecordWindowControllerDelegate {
public:
    virtual ~QMRecordWindowControllerDelegate() = default;
    // May the computer's own sound be recorded (and its installer be offered)?
    virtual bool recordWindowControllerSupportAudiolet(QMRecordWindowController* controller) = 0;
    // True: the installer is fetched from the maker's download address; false: the package among
    // the program's resources.
    virtual bool recordWindowControllerIsInvalidDate(QMRecordWindowController* controller) = 0;
    virtual void recordWindowControllerDidNotSupportAudiolet(QMRecordWindowController* controller) = 0;
    virtual void recordWindowControllerCaptureSucceed(QMRecordWindowController* controller, const QString& path) = 0;
};

// The sound window: the skin's title bar "recWinHeader.png" and a close button that is hidden
// while a recording runs (the window cannot be closed then).
class RecordWindow final : public KDTitleBarWindow {
    Q_OBJECT
public:
    explicit RecordWindow(QWidget* parent = nullptr);
    QPushButton* closeButton() const { return closeButton_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* closeButton_;
};

class QMRecordWindowController final : public QObject,
                                       public QMCaptureDelegate,
                                       public QMCaptureSucceedDelegate,
                                       public QMCaptureAudioletDelegate,
                                       private KDSliderProgressViewDelegate,
                                       private VRButtonDelegate {
    Q_OBJECT
public:
    // The sound window: records sound, no video.
    static std::unique_ptr<QMRecordWindowController> soundWindowController(
        std::shared_ptr<RecordAudioSystem> system = RecordAudioSystem::standard());
    ~QMRecordWindowController() override;

    // The window, loaded (and the session started) on first use.
    RecordWindow* window();

    QMRecordWindowControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(QMRecordWindowControllerDelegate* delegate) { delegate_ = delegate; }
    bool isRecording() const { return isRecording_; }
    bool videoEnable() const { return videoEnable_; }
    bool audioEnable() const { return audioEnable_; }
    bool captureDesktopOrSound() const { return captureDesktopOrSound_; }

    // Actions.
    void startRecord();
    void setMuteVolume();
    void setMaxVolumeScalar();
    void soundDeviceChanged(QAction* item);

    // The capture object's reports.
    void captureUpdateAudioAveragePowerLevelChannel1(float channel1, float channel2) override;
    void captureDidFailed(const std::optional<CaptureError>& error) override;
    void captureRecordingDuration(CaptureTime duration) override;
    void captureAutomaticallyFinished(const QString& path) override;
    void captureSucceed(const QString& path) override;
    void captureDidStartAudiolet() override;
    void captureDidStopAudiolet() override;

    // The window's parts, for the tool bar and the tests.
    VRButton* recordButton() const { return recordButton_; }
    QPushButton* soundDevicesButton() const { return soundDevicesButton_; }
    QAction* deviceItem(int number) const { return number == 1 ? microphoneItem_ : computerItem_; }
    VRAudioWaveView* audioWaveView() const { return audioWaveView_; }
    QLabel* recordDuration() const { return recordDuration_; }
    KDSliderProgressView* soundVolume() const { return soundVolume_; }
    QMCapture* captureSession() const { return captureSession_.get(); }

    // The folder of sound or of video recordings, created when missing.
    static QString audioRecordDirectory();
    static QString videoRecordDirectory();

private:
    explicit QMRecordWindowController(std::shared_ptr<RecordAudioSystem> system);

    void windowDidLoad();
    void setUI();
    void initializePopMenu();
    void createCaptureSesstion();
    void updateAudioDevice();
    // The device of the item that is (or is not) chosen, among `devices`.
    std::optional<CaptureDevice> audioDeviceFromPopupMenuSelectedStatus(bool chosen,
                                                                        const std::vector<CaptureDevice>& devices);
    // The capture devices there are, listed once for each change of device.
    std::vector<CaptureDevice> captureDevices();
    void updateButtonStatus();
    void stopRecord();
    QString tempURL() const;
    void showVolume();
    void chooseItem(QAction* item);
    // What a device menu item stands for.
    static DeviceItem itemKind(const QAction* item);
    // Runs `work` on the main thread: at once when already there, else queued without waiting.
    void onMainThread(std::function<void()> work);

    void sliderProgressView(KDSliderProgressView* view, double percent) override;
    void buttonUp(VRButton* button) override;

    std::shared_ptr<RecordAudioSystem> system_;
    std::unique_ptr<RecordWindow> window_;
    bool isRecording_ = false;
    bool videoEnable_ = false;
    bool audioEnable_ = true;
    bool captureDesktopOrSound_ = true;
    bool capturesMouseClicks_ = false;
    bool failed_ = false;
    // An automatic stop is queued: later duration reports must not queue another toggle.
    bool autoStopQueued_ = false;
    // The shared settings' automatic stop, read when a recording starts.
    struct AutoStop {
        bool on = false;
        uint64_t minutes = 0;
        uint64_t seconds = 0;
    } autoStop_;
    QMRecordWindowControllerDelegate* delegate_ = nullptr;

    VRButton* recordButton_ = nullptr;
    KDSliderProgressView* soundVolume_ = nullptr;
    QPushButton* soundDevicesButton_ = nullptr;
    QAction* microphoneItem_ = nullptr;
    QAction* computerItem_ = nullptr;
    VRAudioWaveView* audioWaveView_ = nullptr;
    QLabel* recordDuration_ = nullptr;
    VRButton* minVolume_ = nullptr;
    VRButton* maxVolume_ = nullptr;
    QLabel* waveLogo_ = nullptr;
    std::unique_ptr<QMCapture> captureSession_;
};
