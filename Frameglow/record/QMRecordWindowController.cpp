#include "QMRecordWindowController.h"

#include "RecordWindowRules.h"

#include <CaptureCategory.h>
#include <KDConfig.h>
#include <KDConstHeightView.h>
#include <KDSkin.h>
#include <Log.h>
#include <MainThread.h>
#include <Setwell.h>
#include <UserDefaults.h>
#include <VRAudioWaveView.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSizeGrip>
#include <QStandardPaths>

#include <mutex>

namespace {

constexpr int kWindowWidth = 300;
constexpr int kContentHeight = 330;
// The program's dark panels and their text.
constexpr QColor kPanelColour {0x2a, 0x2c, 0x30};
constexpr QColor kTextColour {0xe8, 0xe8, 0xe8};

QString executableName()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return name.isEmpty() ? QStringLiteral("Montavio") : name;
}

QString recordDirectory(bool audio)
{
    QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (movies.isEmpty())
        movies = QDir::homePath();
    const QString path = recordFolderPath(movies, executableName(), audio);
    if (!QDir().mkpath(path))
        MV_LOG_ERROR("Failed to create directory:{}", path.toStdString());
    return path;
}

} // namespace

// ---- the window ---------------------------------------------------------------------------------

RecordWindow::RecordWindow(QWidget* parent)
    : KDTitleBarWindow(parent)
    , closeButton_(new QPushButton(QStringLiteral("✕"), this))
{
    titleBarView()->setBackground(KDSkin::imageNamed(QStringLiteral("recWinHeader.png")));
    closeButton_->setObjectName(QStringLiteral("recordWindowClose"));
    closeButton_->setFlat(true);
    closeButton_->setFixedSize(20, 18);
    closeButton_->setStyleSheet(QStringLiteral("QPushButton { color: #d0d0d0; border: none; }"));
    titleBarView()->setCornerWidget(closeButton_, Qt::TopLeftCorner);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    // The window keeps its size: no resize grip.
    for (QSizeGrip* grip : findChildren<QSizeGrip*>())
        grip->hide();
}

void RecordWindow::closeEvent(QCloseEvent* event)
{
    // While a recording runs the close button is hidden and the window stays.
    if (closeButton_->isHidden()) {
        event->ignore();
        return;
    }
    KDTitleBarWindow::closeEvent(event);
}

// ---- the controller -----------------------------------------------------------------------------

std::unique_ptr<QMRecordWindowController> QMRecordWindowController::soundWindowController(
    std::shared_ptr<RecordAudioSystem> system)
{
    std::unique_ptr<QMRecordWindowController> controller(new QMRecordWindowController(std::move(system)));
    controller->captureDesktopOrSound_ = true;
    controller->audioEnable_ = true;
    controller->videoEnable_ = false;
    return controller;
}

QMRecordWindowController::QMRecordWindowController(std::shared_ptr<RecordAudioSystem> system)
    : system_(std::move(system))
{
    // Capture errors are alerts attached to no window; they may come from the capture thread.
    static std::once_flag installed;
    std::call_once(installed, [] {
        setDisplayErrorPresenter([](const CaptureError& error) {
            const QString text = error.description;
            mv::runOnMainThread(
                [text] {
                    auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Recording"), text, QMessageBox::Ok);
                    alert->setAttribute(Qt::WA_DeleteOnClose);
                    alert->setWindowModality(Qt::ApplicationModal);
                    alert->show();
                },
                false);
        });
    });
}

QMRecordWindowController::~QMRecordWindowController()
{
    if (captureSession_) {
        // The capture goes once its reading thread has ended: closing never waits for a read.
        captureSession_.release()->deleteWhenStopped();
    }
    MV_LOG_INFO("Destroy record window controller.");
}

RecordWindow* QMRecordWindowController::window()
{
    if (!window_) {
        window_ = std::make_unique<RecordWindow>();
        windowDidLoad();
    }
    return window_.get();
}

QString QMRecordWindowController::audioRecordDirectory()
{
    return recordDirectory(true);
}

QString QMRecordWindowController::videoRecordDirectory()
{
    return recordDirectory(false);
}

QString QMRecordWindowController::tempURL() const
{
    const bool soundOnly = audioEnable_ && !videoEnable_;
    const QString folder = soundOnly ? audioRecordDirectory() : videoRecordDirectory();
    return QDir(folder).filePath(recordFileName(QDateTime::currentDateTime(), audioEnable_, videoEnable_));
}

void QMRecordWindowController::windowDidLoad()
{
    setUI();
    initializePopMenu();
    showVolume();
    createCaptureSesstion();
    captureSession_->startSession();
}

void QMRecordWindowController::setUI()
{
    RecordWindow* window = window_.get();
    window->setWindowTitle(QString());
    auto* content = new KDConstHeightView;
    content->setObjectName(QStringLiteral("recordContent"));
    content->setImage(KDSkin::imageNamed(QStringLiteral("recViewBg.png")));
    content->setFixedSize(kWindowWidth, kContentHeight);
    // The skin's background keeps its own height; the rest of the window has the program's dark
    // panel colour, on which the light texts read.
    content->setAutoFillBackground(true);
    QPalette dark = content->palette();
    dark.setColor(QPalette::Window, kPanelColour);
    dark.setColor(QPalette::WindowText, kTextColour);
    content->setPalette(dark);
    window->setPalette(dark);
    window->setCentralWidget(content);
    window->setFixedSize(kWindowWidth, kContentHeight + static_cast<int>(window->titleBarHeight()));

    audioWaveView_ = new VRAudioWaveView(content);
    audioWaveView_->setGeometry((kWindowWidth - 170) / 2, 14, 170, 170);
    audioWaveView_->setLevel(0.0);

    waveLogo_ = new QLabel(content);
    const QImage logo = KDSkin::imageNamed(QStringLiteral("recVoiceOverLogo.png"));
    waveLogo_->setPixmap(QPixmap::fromImage(logo));
    waveLogo_->setGeometry((kWindowWidth - 20) / 2, 14 + (170 - 20) / 2, 20, 20);

    recordDuration_ = new QLabel(timeStringFromCMTime(CaptureTime::zero()), content);
    recordDuration_->setObjectName(QStringLiteral("recordDuration"));
    recordDuration_->setAlignment(Qt::AlignCenter);
    recordDuration_->setStyleSheet(QStringLiteral("color: #e8e8e8; font-size: 20px; font-weight: bold;"));
    recordDuration_->setGeometry(0, 188, kWindowWidth, 28);

    recordButton_ = new VRButton(content);
    recordButton_->setObjectName(QStringLiteral("recordButton"));
    recordButton_->setTextTitle(QString());
    recordButton_->setGeometry((kWindowWidth - 40) / 2, 218, 40, 40);
    recordButton_->setDelegate(this);

    soundDevicesButton_ = new QPushButton(content);
    soundDevicesButton_->setObjectName(QStringLiteral("soundDevicesButton"));
    soundDevicesButton_->setGeometry(40, 266, kWindowWidth - 80, 24);
    soundDevicesButton_->setStyleSheet(QStringLiteral(
        "QPushButton { color: #e8e8e8; background: #3a3a3a; border: 1px solid #555; border-radius: 4px; }"));

    minVolume_ = new VRButton(content);
    minVolume_->setTextTitle(QString());
    minVolume_->setGeometry(30, 300, 20, 20);
    minVolume_->setDelegate(this);
    maxVolume_ = new VRButton(content);
    maxVolume_->setTextTitle(QString());
    maxVolume_->setGeometry(kWindowWidth - 50, 300, 20, 20);
    maxVolume_->setDelegate(this);
    soundVolume_ = new KDSliderProgressView(content);
    soundVolume_->setObjectName(QStringLiteral("soundVolume"));
    soundVolume_->setGeometry(56, 300, kWindowWidth - 112, 20);

    updateButtonStatus();
    soundVolume_->setBackgroundImage(KDSkin::imageNamed(QStringLiteral("soundProgress.png")));
    soundVolume_->setForegroundImage(QImage());
    soundVolume_->setSlider(KDSkin::imageNamed(QStringLiteral("recVoicePos.png")));
    soundVolume_->setHightlightSlider(KDSkin::imageNamed(QStringLiteral("recVoicePos.png")));
    soundVolume_->setDelegate(this);
    minVolume_->setNormalImage(KDSkin::imageNamed(QStringLiteral("recLowVoiceLogo.png")));
    maxVolume_->setNormalImage(KDSkin::imageNamed(QStringLiteral("recHighVoiceLogo.png")));
}

void QMRecordWindowController::initializePopMenu()
{
    // The items carry what they stand for; their titles are the names the sound server gives.
    const std::vector<CaptureDevice> devices = captureDevices();
    const auto description = [&devices](DeviceItem item) {
        const QString name = deviceNameForItem(item);
        for (const CaptureDevice& device : devices)
            if (device.localizedName == name)
                return device.description;
        return QString();
    };
    auto* menu = new QMenu(soundDevicesButton_);
    microphoneItem_ = menu->addAction(deviceItemTitle(DeviceItem::Microphone, description(DeviceItem::Microphone)));
    microphoneItem_->setData(static_cast<int>(DeviceItem::Microphone));
    computerItem_ = menu->addAction(QString());
    for (QAction* item : {microphoneItem_, computerItem_}) {
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item] {
            // A click flips the check mark; the menu's state is the controller's to set.
            item->setChecked(!item->isChecked());
            soundDeviceChanged(item);
        });
    }
    const DeviceMenuState state = initialDeviceMenu(
        system_->soundFlowerInstalled(), mv::UserDefaults::standard().integerForKey(kAudioDeviceIndexKey));
    computerItem_->setText(deviceItemTitle(state.second, description(state.second)));
    computerItem_->setData(static_cast<int>(state.second));
    computerItem_->setVisible(!state.secondHidden);
    chooseItem(state.chosen == 2 ? computerItem_ : microphoneItem_);
    soundDevicesButton_->setMenu(menu);
}

DeviceItem QMRecordWindowController::itemKind(const QAction* item)
{
    return static_cast<DeviceItem>(item->data().toInt());
}

void QMRecordWindowController::chooseItem(QAction* item)
{
    microphoneItem_->setChecked(item == microphoneItem_);
    computerItem_->setChecked(item == computerItem_);
    soundDevicesButton_->setText(item->text());
}

void QMRecordWindowController::soundDeviceChanged(QAction* item)
{
    const bool supported = delegate_ && delegate_->recordWindowControllerSupportAudiolet(this);
    if (itemKind(item) == DeviceItem::InstallLoopback) {
        if (!supported) {
            if (delegate_)
                delegate_->recordWindowControllerDidNotSupportAudiolet(this);
            return;
        }
        if (delegate_->recordWindowControllerIsInvalidDate(this)) {
            const auto site = KDConfig::prefsValueForKey(kAudioletDownloadSiteKey);
            system_->openUrl(audioletDownloadAddress(site ? site->toString() : QString()));
        } else {
            // A package missing from the program's resources opens nothing.
            const QString package = system_->installerPackagePath();
            if (!package.isEmpty())
                system_->openUrl(QUrl::fromLocalFile(package));
        }
        return;
    }
    if (!supported && itemKind(item) != DeviceItem::Microphone) {
        if (delegate_)
            delegate_->recordWindowControllerDidNotSupportAudiolet(this);
        return;
    }
    chooseItem(item);
    mv::UserDefaults::standard().setInteger(kAudioDeviceIndexKey, item == computerItem_ ? 2 : 1);
    updateAudioDevice();
}

std::vector<CaptureDevice> QMRecordWindowController::captureDevices()
{
    std::vector<CaptureDevice> devices = system_->audioCaptureDevices();
    for (const CaptureDevice& device : devices)
        MV_LOG_DEBUG("{} ({})", device.localizedName.toStdString(), device.uniqueID.toStdString());
    return devices;
}

std::optional<CaptureDevice> QMRecordWindowController::audioDeviceFromPopupMenuSelectedStatus(
    bool chosen, const std::vector<CaptureDevice>& devices)
{
    if (!soundDevicesButton_)
        return std::nullopt;
    for (QAction* item : {microphoneItem_, computerItem_}) {
        if (item->isChecked() != chosen)
            continue;
        const QString wanted = deviceNameForItem(itemKind(item));
        for (const CaptureDevice& device : devices)
            if (device.localizedName == wanted)
                return device;
    }
    return std::nullopt;
}

void QMRecordWindowController::updateAudioDevice()
{
    captureSession_->beginConfigure();
    if (audioEnable_) {
        const std::vector<CaptureDevice> devices = captureDevices();
        if (std::optional<CaptureDevice> previous = audioDeviceFromPopupMenuSelectedStatus(false, devices))
            captureSession_->removeInputCaptureDevice(*previous);
        if (std::optional<CaptureDevice> device = audioDeviceFromPopupMenuSelectedStatus(true, devices)) {
            CaptureError error;
            if (std::shared_ptr<CaptureDeviceInput> input = system_->deviceInput(*device, &error))
                captureSession_->addInput(input);
            else
                displayError(error);
        }
        showVolume();
    }
    captureSession_->commmitConfigure();
}

void QMRecordWindowController::createCaptureSesstion()
{
    captureSession_ = std::make_unique<QMCapture>();
    captureSession_->setDelegate(this);
    captureSession_->setVideoEnable(videoEnable_);
    captureSession_->setAudioEnable(audioEnable_);
    captureSession_->setCapturesMouseClicks(capturesMouseClicks_);
    captureSession_->beginConfigure();
    if (videoEnable_)
        captureSession_->addInput(captureSession_->screenCaptureInput());
    if (audioEnable_) {
        const std::optional<CaptureDevice> device = audioDeviceFromPopupMenuSelectedStatus(true, captureDevices());
        CaptureError error {CaptureError::kDeviceNotConnected,
                            QStringLiteral("The sound device \"%1\" is not available.").arg(soundDevicesButton_->text()),
                            {}};
        std::shared_ptr<CaptureDeviceInput> input = device ? system_->deviceInput(*device, &error) : nullptr;
        if (!input) {
            displayError(error);
            captureSession_->commmitConfigure();
            return;
        }
        MV_LOG_INFO("Sound device: {}", input->device().uniqueID.toStdString());
        captureSession_->addInput(input);
    }
    if (videoEnable_)
        captureSession_->addOutput(captureSession_->movieFileOutput());
    else
        captureSession_->addOutput(captureSession_->audioFileOutput());
    captureSession_->commmitConfigure();
}

void QMRecordWindowController::showVolume()
{
    soundVolume_->setProgress(static_cast<double>(system_->volume()) * 100.0);
}

// ---- recording ----------------------------------------------------------------------------------

void QMRecordWindowController::updateButtonStatus()
{
    // The images follow the recording state, whoever toggled it (the button, the automatic
    // stop or a failure).
    const bool on = isRecording_;
    recordButton_->setNormalImage(KDSkin::imageNamed(on ? QStringLiteral("recStopRecord.png")
                                                        : QStringLiteral("recStartRecord.png")));
    recordButton_->setPressImage(KDSkin::imageNamed(on ? QStringLiteral("recStopRecordPress.png")
                                                       : QStringLiteral("recStartRecordPress.png")));
    recordButton_->update();
}

void QMRecordWindowController::startRecord()
{
    window();
    if (isRecording_) {
        stopRecord();
        updateButtonStatus();
        return;
    }
    if (captureSession_->session()->outputs().empty()) {
        // The device could not be opened when the window was set up: nothing would be recorded,
        // so the window does not pretend to record.
        displayError({CaptureError::kDeviceNotConnected,
                      QStringLiteral("No sound can be recorded: the sound device \"%1\" is not available.")
                          .arg(soundDevicesButton_->text()),
                      false});
        return;
    }
    failed_ = false;
    autoStopQueued_ = false;
    autoStop_ = {Setwell::autoStopRecord(), Setwell::recordingTimeMinuteValue(), Setwell::recordingTimeSecondValue()};
    recordDuration_->setText(timeStringFromCMTime(CaptureTime::zero()));
    // Recording before the output starts: a start that fails at once is then stopped at once.
    isRecording_ = true;
    window_->closeButton()->hide();
    updateButtonStatus();
    captureSession_->startOutputToFile(tempURL());
}

void QMRecordWindowController::stopRecord()
{
    captureSession_->stopOutput();
    isRecording_ = false;
    window_->closeButton()->show();
}

void QMRecordWindowController::buttonUp(VRButton* button)
{
    if (button == recordButton_)
        startRecord();
    else if (button == minVolume_)
        setMuteVolume();
    else if (button == maxVolume_)
        setMaxVolumeScalar();
}

void QMRecordWindowController::sliderProgressView(KDSliderProgressView*, double percent)
{
    system_->setVolume(static_cast<float>(percent / 100.0));
}

void QMRecordWindowController::setMuteVolume()
{
    system_->setVolume(0.0f);
    showVolume();
}

void QMRecordWindowController::setMaxVolumeScalar()
{
    system_->setVolume(1.0f);
    showVolume();
}

// ---- the capture object's reports ---------------------------------------------------------------

void QMRecordWindowController::onMainThread(std::function<void()> work)
{
    if (mv::isMainThread())
        work();
    else
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void QMRecordWindowController::captureUpdateAudioAveragePowerLevelChannel1(float channel1, float)
{
    onMainThread([this, channel1] {
        if (!audioWaveView_)
            return;
        audioWaveView_->setLevel(meterLevel(channel1));
        audioWaveView_->update();
    });
}

void QMRecordWindowController::captureRecordingDuration(CaptureTime duration)
{
    onMainThread([this, duration] {
        if (!isRecording_)
            return;
        recordDuration_->setText(timeStringFromCMTime(duration));
        if (autoStopQueued_ || !reachedAutoStop(duration, autoStop_.on, autoStop_.minutes, autoStop_.seconds))
            return;
        autoStopQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Stops only: a recording that already ended is not started again.
                if (isRecording_)
                    startRecord();
            },
            Qt::QueuedConnection);
    });
}

void QMRecordWindowController::captureDidFailed(const std::optional<CaptureError>&)
{
    onMainThread([this] {
        // A failure reported after the recording ended starts nothing.
        if (failed_ || !isRecording_)
            return;
        startRecord();
        failed_ = true;
    });
}

void QMRecordWindowController::captureAutomaticallyFinished(const QString&)
{
    onMainThread([this] {
        if (isRecording_) {
            stopRecord();
            updateButtonStatus();
        }
    });
}

void QMRecordWindowController::captureSucceed(const QString& path)
{
    onMainThread([this, path] {
        if (delegate_)
            delegate_->recordWindowControllerCaptureSucceed(this, path);
    });
}

void QMRecordWindowController::captureDidStartAudiolet()
{
    onMainThread([this] { system_->startSoundDevice(); });
}

void QMRecordWindowController::captureDidStopAudiolet()
{
    onMainThread([this] { system_->stopSoundDevice(); });
}
