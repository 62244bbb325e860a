/*
 * Runs one capture session and turns its callbacks into reports to a delegate. Inputs and outputs
 * are added first, `startSession` sets the session running, and `startOutputToFile` then picks the
 * recording path from the outputs present: file outputs write their own file, while data outputs
 * go through `writer_`, fed by the sample callback. Callbacks may come from the session's thread,
 * so the delegate pointer is atomic and `writerMutex_` guards the writer.
 */
#include "QMCapture.h"

#include "QMAudioDeviceController.h"

#include <CaptureCategory.h>
#include <Check.h>
#include <Log.h>
#include <MainThread.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

QMCapture::QMCapture(QObject* parent)
    : QObject(parent)
    , timerAudioVisual_(new QTimer(this))
    , session_(std::make_shared<CaptureSession>())
{
    timerAudioVisual_->setInterval(kMeterIntervalMs);
    connect(timerAudioVisual_, &QTimer::timeout, this, &QMCapture::updateAudioVisual);
    session_->setSessionPreset(session_->canSetSessionPreset(kCaptureSessionPresetHigh) ? kCaptureSessionPresetHigh
                                                                                       : kCaptureSessionPreset1280x720);
}

QMCapture::~QMCapture()
{
    // The session's thread reports to this object: it must be over before the object goes.
    removeObserverForCaptureSession();
    // Drops the callback that `deleteWhenStopped` may have left, so that the reading thread does
    // not call into an object already being destroyed.
    session_->whenReadingEnds({});
    session_->waitForStop();
    // Outputs are shared and may outlive this object, so the raw delegate pointers they hold are
    // cleared once the reading thread has ended.
    for (const std::shared_ptr<CaptureOutput>& output : session_->outputs()) {
        if (auto file = std::dynamic_pointer_cast<CaptureFileOutput>(output))
            file->setDelegate(nullptr);
        if (auto data = std::dynamic_pointer_cast<CaptureAudioDataOutput>(output))
            data->setSampleBufferDelegate(nullptr, data->queueLabel());
    }
}

void QMCapture::deleteWhenStopped()
{
    // Cleared first, so that nothing in the stop below reaches an owner that is going away.
    // Without a delegate, the loopback step in `stopSession` does nothing either.
    setDelegate(nullptr);
    stopSession();
    // `stopSession` skips a session that has no inputs; this call stops it in that case too.
    session_->stopRunning();
    // Taken away from its old parent, which would otherwise delete it at once and have to wait for
    // the read in progress.
    setParent(QCoreApplication::instance());
    // deleteLater may be called from any thread; the reading thread's last act is this call.
    if (!session_->whenReadingEnds([this] { deleteLater(); }))
        deleteLater();
}

// Null is not accepted. Observers are not carried over: they belong to whichever session is
// current when `startSession` registers them, so a session has to be set before that.
void QMCapture::setSession(std::shared_ptr<CaptureSession> session)
{
    MV_CHECK(session != nullptr);
    session_ = std::move(session);
}

void QMCapture::beginConfigure()
{
    session_->beginConfiguration();
}

void QMCapture::commmitConfigure()
{
    session_->commitConfiguration();
}

std::shared_ptr<CaptureScreenInput> QMCapture::screenCaptureInput() const
{
    auto input = std::make_shared<CaptureScreenInput>();
    // At least 1/25 s between frames, so at most 25 frames a second.
    input->minFrameDuration = CaptureTime::make(1, 25);
    // The cursor follows the mouse-click setting; there is no separate switch for it.
    input->capturesCursor = capturesMouseClicks_;
    input->capturesMouseClicks = capturesMouseClicks_;
    input->scaleFactor = 1.0;
    return input;
}

std::shared_ptr<CaptureAudioFileOutput> QMCapture::audioFileOutput()
{
    auto output = std::make_shared<CaptureAudioFileOutput>();
    output->setDelegate(this);
    return output;
}

std::shared_ptr<CaptureMovieFileOutput> QMCapture::movieFileOutput()
{
    auto output = std::make_shared<CaptureMovieFileOutput>();
    // 10800 * 600 units at 600 units a second make 10800 s, a limit of three hours.
    output->maxRecordedDuration = CaptureTime::make(10800 * 600, 600);
    output->minFreeDiskSpaceLimit = 0;
    output->setDelegate(this);
    return output;
}

std::shared_ptr<CaptureVideoDataOutput> QMCapture::videoDataOutput()
{
    auto output = std::make_shared<CaptureVideoDataOutput>();
    output->alwaysDiscardsLateVideoFrames = true;
    output->setSampleBufferDelegate(this, QStringLiteral("VideoDataOutputQueue"));
    return output;
}

std::shared_ptr<CaptureAudioDataOutput> QMCapture::audioDataOutput()
{
    auto output = std::make_shared<CaptureAudioDataOutput>();
    output->setSampleBufferDelegate(this, QStringLiteral("AudioDataOutputQueue"));
    return output;
}

std::shared_ptr<CaptureStillImageOutput> QMCapture::createImageOutput() const
{
    return std::make_shared<CaptureStillImageOutput>();
}

// ---- inputs and the loopback ----------------------------------------------------------------

QMCaptureAudioletDelegate* QMCapture::audioletDelegate() const
{
    // A delegate takes part in the loopback switch only if it also implements this second
    // interface. For any other delegate, or none, the result is null and the switch is skipped.
    return dynamic_cast<QMCaptureAudioletDelegate*>(delegate_.load());
}

void QMCapture::addInput(const std::shared_ptr<CaptureInput>& input)
{
    if (!session_->canAddInput(input)) {
        MV_LOG_ERROR("Failed to add input {}", static_cast<const void*>(input.get()));
        return;
    }
    session_->addInput(input);
    auto device = std::dynamic_pointer_cast<CaptureDeviceInput>(input);
    if (!device)
        return;
    if (device->device().localizedName == kLoopbackDeviceName) {
        // The output's name has to be read before the switch, since `useSoundFlowerDevice` does
        // nothing without a remembered name.
        defaultOutputAudioDeviceName_ = QMAudioDeviceController::systemUsingAudioDeviceName(false);
        useSoundFlowerDevice();
    } else {
        // Restoring needs the remembered name, so it comes before the reset. With no name
        // remembered it does nothing.
        restoreDefaultAudioDevice();
        defaultOutputAudioDeviceName_.reset();
    }
}

// Runs when the loopback is added and again at each `startSession`, so the delegate may hear of a
// start more than once.
void QMCapture::useSoundFlowerDevice()
{
    QMCaptureAudioletDelegate* delegate = audioletDelegate();
    if (!defaultOutputAudioDeviceName_ || !delegate)
        return;
    delegate->captureDidStartAudiolet();
    QMAudioDeviceController::changeAudioDeviceWithName(kLoopbackDeviceName, false);
}

// The name is kept after restoring, so that a later `startSession` can switch to the loopback
// again.
void QMCapture::restoreDefaultAudioDevice()
{
    QMCaptureAudioletDelegate* delegate = audioletDelegate();
    if (!defaultOutputAudioDeviceName_ || !delegate)
        return;
    QMAudioDeviceController::changeAudioDeviceWithName(defaultOutputAudioDeviceName_, false);
    delegate->captureDidStopAudiolet();
}

void QMCapture::addOutput(const std::shared_ptr<CaptureOutput>& output)
{
    if (!session_->canAddOutput(output)) {
        MV_LOG_ERROR("Faild to add {}.", static_cast<const void*>(output.get()));
        return;
    }
    session_->addOutput(output);
}

void QMCapture::removeInputCaptureDevice(const CaptureDevice& device)
{
    for (const std::shared_ptr<CaptureInput>& input : session_->inputs()) {
        auto deviceInput = std::dynamic_pointer_cast<CaptureDeviceInput>(input);
        // Devices are compared by their displayed name, so every input with that name is removed.
        // Screen inputs fail the cast and stay.
        if (deviceInput && deviceInput->device().localizedName == device.localizedName) {
            MV_LOG_INFO("Remove input device {}", device.localizedName.toStdString());
            session_->removeInput(input);
        }
    }
}

void QMCapture::setCropRect(const QRectF& rect)
{
    // Holding the change inside one configuration lets the session take the new rectangle for all
    // its screen inputs together.
    beginConfigure();
    for (const std::shared_ptr<CaptureInput>& input : session_->inputs())
        if (auto screen = std::dynamic_pointer_cast<CaptureScreenInput>(input))
            screen->cropRect = rect;
    commmitConfigure();
}

// Changes the screen inputs already in the session but not the stored setting, which
// `screenCaptureInput` reads for inputs made later.
void QMCapture::updateMouseClicksCaptureStatus(bool captures)
{
    for (const std::shared_ptr<CaptureInput>& input : session_->inputs())
        if (auto screen = std::dynamic_pointer_cast<CaptureScreenInput>(input)) {
            screen->capturesMouseClicks = captures;
            screen->capturesCursor = captures;
        }
}

// ---- running ------------------------------------------------------------------------------------

void QMCapture::startSession()
{
    // Registered before the session runs, so that the first change to running is seen and starts
    // the meter.
    registerObserverForCaptureSession();
    useSoundFlowerDevice();
    if (!session_->inputs().empty())
        session_->startRunning();
}

void QMCapture::stopSession()
{
    if (!session_->inputs().empty())
        session_->stopRunning();
    restoreDefaultAudioDevice();
    // Removed last, so that a change reported while the session stops can still halt the meter.
    removeObserverForCaptureSession();
}

void QMCapture::registerObserverForCaptureSession()
{
    session_->setRunningObserver([this](bool running) {
        // A QTimer may be started and stopped only on its own thread, so a report from the
        // session's thread is queued to this object. Qt drops the queued call if the object is
        // destroyed first.
        if (mv::isMainThread())
            sessionRunningChanged(running);
        else
            QMetaObject::invokeMethod(this, [this, running] { sessionRunningChanged(running); }, Qt::QueuedConnection);
        MV_LOG_INFO("record sesstion status change to {}", running ? "running" : "stopped");
    });
    session_->setRuntimeErrorObserver(
        [](const CaptureError& error) { MV_LOG_ERROR("{}", error.description.toStdString()); });
}

void QMCapture::removeObserverForCaptureSession()
{
    session_->setRunningObserver({});
    session_->setRuntimeErrorObserver({});
}

void QMCapture::sessionRunningChanged(bool running)
{
    if (running)
        addAudioVisual();
    else
        timerAudioVisual_->stop();
}

void QMCapture::addAudioVisual()
{
    // One timer: starting it again restarts it rather than leaving an earlier one running.
    timerAudioVisual_->start();
}

void QMCapture::updateAudioVisual()
{
    float channel1 = 0.0f;
    float channel2 = 0.0f;
    const std::vector<std::shared_ptr<CaptureOutput>> outputs = session_->outputs();
    // Only the first output is metered. With no output, or one without levels, both channels are
    // reported as 0, so the delegate still hears from each tick.
    if (!outputs.empty())
        if (std::optional<std::pair<float, float>> levels = outputs.front()->audioChannelLevels()) {
            channel1 = levels->first;
            channel2 = levels->second;
        }
    if (QMCaptureDelegate* delegate = delegate_.load())
        delegate->captureUpdateAudioAveragePowerLevelChannel1(channel1, channel2);
}

// ---- recording ----------------------------------------------------------------------------------

void QMCapture::startOutputToFile(const QString& path)
{
    // The first output that can record decides the path and the rest are ignored. Still-image
    // outputs are passed over, and without a suitable output nothing happens.
    for (const std::shared_ptr<CaptureOutput>& output : session_->outputs()) {
        if (auto movie = std::dynamic_pointer_cast<CaptureMovieFileOutput>(output)) {
            movie->startRecordingToOutputFile(path, this);
            return;
        }
        if (auto audio = std::dynamic_pointer_cast<CaptureAudioFileOutput>(output)) {
            audio->startRecordingToOutputFile(path, CaptureFileType::AppleM4A, this);
            return;
        }
        if (std::dynamic_pointer_cast<CaptureVideoDataOutput>(output)
            || std::dynamic_pointer_cast<CaptureAudioDataOutput>(output)) {
            startRecordingToOutputFileURL(path);
            return;
        }
    }
}

void QMCapture::startOutput()
{
    startOutputToFile(tempURL());
}

QString QMCapture::recordingName(const QLocale& locale, const QDateTime& when)
{
    // The locale's short time with its seconds: two recordings of one minute get two files.
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // Seconds go right after the last minute letter, so that an AM/PM mark stays at the end: "h:mm
    // AP" has its last m at index 3 and becomes "h:mm:ss AP". A format that already has seconds is
    // left alone.
    if (!timeFormat.contains(QLatin1Char('s'))) {
        const qsizetype minutes = timeFormat.lastIndexOf(QLatin1Char('m'));
        if (minutes >= 0)
            timeFormat.insert(minutes + 1, QStringLiteral(":ss"));
        else
            timeFormat += QStringLiteral(":ss");
    }
    QString name = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(when.time(), timeFormat);
    // A slash would be read as a folder separator when the name is joined to the record folder:
    // "5/3/24 9:07:05 AM" becomes "5-3-24 9:07:05 AM".
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return name;
}

QString QMCapture::tempURL() const
{
    const QString name = recordingName(QLocale(), QDateTime::currentDateTime());
    // Only sound without video gives an M4A; video, both, or neither give a QuickTime movie.
    // `startRecordingToOutputFileURL` picks its type from the same flags, so the two have to stay
    // in step for the extension to match the content.
    const CaptureFileType type = videoEnable_ || !audioEnable_ ? CaptureFileType::QuickTimeMovie : CaptureFileType::AppleM4A;
    return QDir(RecordDirectory()).filePath(name + QLatin1Char('.') + preferredExtension(type));
}

void QMCapture::startRecordingToOutputFileURL(const QString& path)
{
    std::lock_guard lock(writerMutex_);
    // A writer is used for one file and is kept after its stop, so later starts on this object do
    // nothing.
    if (writer_)
        return;
    if (videoEnable_) {
        const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
            ? QGuiApplication::primaryScreen()
            : nullptr;
        // Qt gives this size in device-independent pixels, so on a scaled display it is smaller
        // than the physical resolution.
        const QSize size = screen ? screen->size() : QSize();
        writer_ = QMAssetWriter::initWithFileURL(path, CaptureFileType::QuickTimeMovie, size.width(), size.height(),
                                                 audioEnable_, true);
    } else {
        MV_CHECK(audioEnable_);
        writer_ = QMAssetWriter::initWithFileURL(path, CaptureFileType::AppleM4A, 0, 0, true, false);
    }
    // A writer that could not be created leaves the pointer null, so a later start may try again.
    if (writer_)
        writer_->start();
}

void QMCapture::stopOutput()
{
    for (const std::shared_ptr<CaptureOutput>& output : session_->outputs()) {
        if (auto file = std::dynamic_pointer_cast<CaptureFileOutput>(output)) {
            file->stopRecording();
            return;
        }
        if (std::dynamic_pointer_cast<CaptureVideoDataOutput>(output)
            || std::dynamic_pointer_cast<CaptureAudioDataOutput>(output)) {
            // Keeps the stop apart from an append on the session's thread. The lock is held only
            // briefly, because the writer finishes its file on a thread of its own.
            std::lock_guard lock(writerMutex_);
            if (writer_)
                writer_->stop();
            return;
        }
    }
}

// File outputs write their own data, so their samples serve only as a tick for reporting the
// recorded length.
void QMCapture::captureOutputDidOutputSampleBuffer(CaptureFileOutput* output, const SampleBuffer&)
{
    if (QMCaptureDelegate* delegate = delegate_.load())
        delegate->captureRecordingDuration(output->recordedDuration());
}

void QMCapture::captureOutputDidOutputSampleBuffer(CaptureOutput*, const SampleBuffer& buffer)
{
    bool appended;
    {
        std::lock_guard lock(writerMutex_);
        // Samples that arrive before recording starts are dropped without a report.
        if (!writer_)
            return;
        appended = writer_->appendAudioSample(buffer);
    }
    // Reported after the lock is released, so that a delegate may answer with `stopOutput`, which
    // takes the same lock. The writer gives no error object, hence the empty one.
    if (!appended)
        if (QMCaptureDelegate* delegate = delegate_.load())
            delegate->captureDidFailed(std::nullopt);
}

void QMCapture::captureOutputDidFinishRecording(CaptureFileOutput*, const QString& path,
                                                const std::optional<CaptureError>& error)
{
    // Loaded once, so that all reports about this ending go to the same delegate even if another
    // is set meanwhile.
    QMCaptureDelegate* delegate = delegate_.load();
    // The recording counts as failed only if the error also says that the file was not finished
    // properly; otherwise there is a usable file and the code below goes on to report it.
    if (error && error->code != 0 && error->recordingSuccessfullyFinished == false) {
        if (delegate)
            delegate->captureDidFailed(error);
        // A recording that ended without any data is reported to the delegate but not shown to the
        // user.
        if (error->code != CaptureError::kNoDataCaptured)
            displayError(*error);
        return;
    }
    // Here the file is usable but the recording ended by itself. The delegate hears of the
    // automatic finish first and then also of the success below. A changed session configuration
    // counts as an ordinary ending.
    if (error && error->code != CaptureError::kSessionConfigurationChanged) {
        MV_LOG_ERROR("Err: {}", error->code);
        if (delegate)
            delegate->captureAutomaticallyFinished(path);
        displayError(*error);
    }
    if (auto* succeed = dynamic_cast<QMCaptureSucceedDelegate*>(delegate))
        succeed->captureSucceed(path);
}
