/*
 * Feeds pictures and sound into one encoder and closes the file on a separate thread. The status
 * goes from Unknown to Writing and ends in Completed or Failed, and both feeds look at it before
 * they take a sample, so `start` has to come before appends and before the pull feed. A pushed
 * sample that the encoder refuses sets Failed, which ends video and sound alike. Where locks nest,
 * `videoLock_` is taken first and then `encoderMutex_` or `timeMutex_`; those two are not held
 * together.
 */
#include "QMAssetWriter.h"

#include <Log.h>
#include <MainThread.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace {

// Video appends tried in this process.
std::atomic<long> videoAppendCount {0};

} // namespace

std::unique_ptr<QMAssetWriter> QMAssetWriter::initWithFileURL(const QString& path, CaptureFileType fileType,
                                                              int64_t outputWidth, int64_t outputHeight,
                                                              bool enableAudio, bool enableVideo)
{
    if (!enableAudio && !enableVideo)
        return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<QMAssetWriter> writer(new QMAssetWriter());
    writer->path_ = path;
    writer->outputWidth_ = outputWidth;
    writer->outputHeight_ = outputHeight;
    QString reason;
    writer->encoder_ = MediaFileEncoder::create(
        {path, fileType, enableAudio, enableVideo, static_cast<int>(outputWidth), static_cast<int>(outputHeight)},
        &reason);
    if (!writer->encoder_) {
        MV_LOG_ERROR("{}", reason.toStdString());
        return nullptr;
    }
    MV_LOG_INFO("Create AVAssetWriter");
    if (enableVideo) {
        writer->hasVideoInput_ = true;
        // Only a GUI application has screens to ask. Without one the logged scale falls back to
        // 1.0; the scale has no effect on the output size.
        const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
            ? QGuiApplication::primaryScreen()
            : nullptr;
        MV_LOG_INFO("setupVideoInput,Output size[{} x {}], scale:{}", outputWidth, outputHeight,
                    screen ? screen->devicePixelRatio() : 1.0);
    }
    if (enableAudio) {
        writer->hasAudioInput_ = true;
        MV_LOG_INFO("setupAudioInput");
    }
    // The opener is called on the finishing thread, so the default one passes the desktop call to
    // the main thread. The path is captured by value because the writer may be gone by the time
    // the call runs.
    writer->opener_ = [](const QString& file) {
        mv::runOnMainThread([file] { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); }, false);
    };
    return writer;
}

QMAssetWriter::~QMAssetWriter()
{
    // Ends the pull loop at its next turn, even if `stop` was never called and its delegate still
    // has frames.
    stopping_.store(true);
    // The finishing thread joins the pull thread itself.
    if (finishing_.joinable())
        finishing_.join();
    if (pulling_.joinable())
        pulling_.join();
}

void QMAssetWriter::start()
{
    Status expected = Status::Unknown;
    // Only Unknown can become Writing: a second start, or one after the file has ended, leaves the
    // status as it is.
    if (!status_.compare_exchange_strong(expected, Status::Writing))
        MV_LOG_ERROR("Asset writer couldn't start!!");
    MV_LOG_INFO("startWriting");
}

void QMAssetWriter::stop()
{
    MV_LOG_INFO("stopWriting");
    std::lock_guard video(videoLock_);
    // The status stays Writing until the encoder has finished, so the joinable thread is what
    // shows that an earlier stop is still at work. A writer that was not started or has already
    // failed is refused here as well.
    if (status_.load() != Status::Writing || finishing_.joinable()) {
        MV_LOG_ERROR("Stop error:the writer is not writing");
        return;
    }
    // Set before the thread starts, so that the pull loop ends at its next check and the finishing
    // thread's join can return.
    videoFinished_.store(true);
    audioFinished_.store(true);
    // The pull thread may be waiting for `videoLock_`, which this method holds. Joining it here
    // would deadlock; the new thread can wait while this method returns and releases the lock.
    finishing_ = std::thread([this] {
        if (pulling_.joinable())
            pulling_.join();
        QString reason;
        bool written;
        {
            std::lock_guard lock(encoderMutex_);
            written = encoder_->finish(&reason);
        }
        // Stored before the opener runs, so an opener that asks for the status sees Completed. A
        // failed file is not opened.
        status_.store(written ? Status::Completed : Status::Failed);
        if (!written) {
            MV_LOG_ERROR("Stop error:{}", reason.toStdString());
            return;
        }
        if (opener_)
            opener_(path_);
    });
}

void QMAssetWriter::waitUntilFinished()
{
    std::thread finishing;
    {
        std::lock_guard video(videoLock_);
        // The handle is taken out under the lock but joined outside it: the finishing thread may
        // be waiting for the pull thread, which needs `videoLock_` to notice the stop.
        finishing.swap(finishing_);
    }
    if (finishing.joinable())
        finishing.join();
}

bool QMAssetWriter::videoReady() const
{
    return hasVideoInput_ && status_.load() == Status::Writing && !videoFinished_.load();
}

bool QMAssetWriter::audioReady() const
{
    return hasAudioInput_ && status_.load() == Status::Writing && !audioFinished_.load();
}

CaptureTime QMAssetWriter::currentAudioTime() const
{
    std::lock_guard lock(timeMutex_);
    return currentAudioTime_;
}

CaptureTime QMAssetWriter::currentVideoTime() const
{
    std::lock_guard lock(timeMutex_);
    return currentVideoTime_;
}

bool QMAssetWriter::appendVideoPixelBuffer(const QImage& picture, CaptureTime timeStamp)
{
    std::lock_guard video(videoLock_);
    return appendVideoLocked(picture, timeStamp);
}

// The caller must hold `videoLock_`. A refusal by the encoder is final, since the status becomes
// Failed and later samples are dropped with a warning.
bool QMAssetWriter::appendVideoLocked(const QImage& picture, CaptureTime timeStamp)
{
    if (!videoReady()) {
        MV_LOG_WARN("Lost Video Sample...");
        return false;
    }
    QString reason;
    bool appended;
    {
        std::lock_guard lock(encoderMutex_);
        appended = encoder_->appendVideo(picture, timeStamp, &reason);
        if (!appended)
            status_.store(Status::Failed);
    }
    const long count = ++videoAppendCount;
    const int order = CaptureTime::compare(timeStamp, currentVideoTime());
    if (appended) {
        std::lock_guard lock(timeMutex_);
        // The written time counts frames and ignores the caller's time stamps: with the default
        // duration of 1/25 s, three accepted pictures move it to 3/25 s, however far apart they
        // were.
        currentVideoTime_ = currentVideoTime_ + frameDuration_;
        return true;
    }
    if (status_.load() == Status::Failed)
        MV_LOG_ERROR("Fail to append {} th video samples, time:{}", count, order);
    else
        MV_LOG_ERROR("append Video failed... status:{} ({})", static_cast<int>(status_.load()), reason.toStdString());
    return false;
}

bool QMAssetWriter::appendAudioSample(const SampleBuffer& sample)
{
    if (!audioReady()) {
        MV_LOG_WARN("Lost Audio Sample...");
        return false;
    }
    {
        // The file's sound runs on from zero without gaps: the encoder counts its samples, and
        // the written time moves on by each entry's length.
        std::lock_guard lock(timeMutex_);
        for (const SampleTiming& entry : sample.timing) {
            if (entry.duration.isValid())
                currentAudioTime_ = currentAudioTime_ + entry.duration;
        }
    }
    if (sample.timing.size() > 1)
        MV_LOG_DEBUG("CMItemCount = {}", sample.timing.size());
    QString reason;
    // A sample that is invalid or not ready does not reach the encoder, so the status stays
    // Writing and video can go on.
    bool appended = sample.valid && sample.dataReady;
    if (appended) {
        std::lock_guard lock(encoderMutex_);
        appended = encoder_->appendAudio(sample, &reason);
        if (!appended)
            status_.store(Status::Failed);
    }
    if (appended)
        return true;
    if (status_.load() == Status::Failed) {
        if (!sample.valid)
            MV_LOG_ERROR("InValid");
        if (!sample.dataReady)
            MV_LOG_ERROR("InReady");
    }
    MV_LOG_ERROR("append AudioSampleBuffer failed... status:{} {}", static_cast<int>(status_.load()), reason.toStdString());
    // One failed sample ends the sound for good: `audioReady` is false from here on and later
    // samples are dropped.
    audioFinished_.store(true);
    return false;
}

void QMAssetWriter::startWriteVideoSample()
{
    std::lock_guard video(videoLock_);
    // The handle stays joinable after its thread has ended, so the feed can be started only once.
    // A call made before `start` uses up that one chance, as the loop returns at once when the
    // status is not Writing.
    if (pulling_.joinable() || !hasVideoInput_)
        return;
    pulling_ = std::thread([this] { pullVideo(); });
}

void QMAssetWriter::pullVideo()
{
    // The input is ready for as long as the file is being written.
    while (!stopping_.load()) {
        // Taken anew for each frame, which lets `stop` and pushed pictures in between two frames.
        std::lock_guard video(videoLock_);
        if (!videoReady())
            return;
        QMAssetWriterDelegate* delegate = delegate_.load();
        // The delegate is called with `videoLock_` held. It must not call `stop`,
        // `waitUntilFinished` or `appendVideoPixelBuffer` from here, because the mutex is not
        // recursive.
        std::optional<VideoSample> sample = delegate ? delegate->assetWriterCopyNextVideoPixelBuffer() : std::nullopt;
        if (!sample) {
            videoFinished_.store(true);
            MV_LOG_INFO("markAsFinished...");
            return;
        }
        QString reason;
        bool appended;
        {
            std::lock_guard lock(encoderMutex_);
            appended = encoder_->appendVideo(sample->picture, sample->time, &reason);
        }
        if (!appended) {
            MV_LOG_ERROR("appendSampleBuffer failed...({}) {}", static_cast<int>(status_.load()), reason.toStdString());
            // Ends the video feed only: the status is left alone, so sound can still be added and
            // `stop` can still finish the file.
            videoFinished_.store(true);
            return;
        }
        MV_LOG_DEBUG("appendSampleBuffer...");
    }
}
