/*
 * Runs a capture session: a thread of its own reads packets from the sound input and hands each to
 * the outputs, which record it to a file or pass it to a delegate. Callers only queue the start
 * and stop of a recording; the reading thread carries them out at the next packet or at the
 * session's end, so that encoding happens on that thread alone. Stopping sets a flag, and
 * waitForStop() also joins the thread. Observers and delegates are called without the session's or
 * the output's lock held, so they may call back.
 */
#include "CaptureSession.h"

#include "AudioSourceReader.h"
#include "PulseClient.h"

#include <Log.h>

#include <QFile>

#include <algorithm>
#include <chrono>

// ---- inputs -------------------------------------------------------------------------------------

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::deviceInputWithDevice(const CaptureDevice& device,
                                                                               CaptureError* error)
{
    // Asks the server anew, since the device may have gone after it was listed.
    PulseClient client;
    const std::vector<PulseDevice> sources = client.sources();
    const bool present = std::any_of(sources.begin(), sources.end(),
                                     [&](const PulseDevice& source) { return source.name == device.uniqueID; });
    if (!present) {
        if (error)
            *error = {CaptureError::kDeviceNotConnected,
                      QStringLiteral("The sound device \"%1\" is not available.").arg(device.localizedName),
                      {}};
        return nullptr;
    }
    return std::make_shared<CaptureDeviceInput>(device);
}

// ---- outputs ------------------------------------------------------------------------------------

std::optional<std::pair<float, float>> CaptureOutput::audioChannelLevels() const
{
    CaptureSession* session = session_.load();
    return session ? session->audioChannelLevels() : std::nullopt;
}

CaptureFileOutput::~CaptureFileOutput()
{
    // A recording its session never ended: the file is incomplete.
    if (current_ && current_->encoder) {
        // The encoder goes before the file, so that nothing here still writes to it when it is
        // removed. The delegate is not told.
        current_->encoder.reset();
        QFile::remove(current_->path);
    }
}

void CaptureFileOutput::startRecordingToOutputFile(const QString& path, CaptureFileOutputRecordingDelegate* delegate)
{
    startRecordingToOutputFile(path, defaultType_, delegate);
}

void CaptureFileOutput::startRecordingToOutputFile(const QString& path, CaptureFileType type,
                                                   CaptureFileOutputRecordingDelegate* delegate)
{
    // The answer when the session does not run. If an error stopped the session, that error
    // replaces this one, so the user reads the real cause.
    CaptureError refused {CaptureError::kSessionNotRunning,
                          QStringLiteral("Recording cannot start: the sound device does not run."), false};
    {
        std::lock_guard lock(requestsMutex_);
        if (running_) {
            // Counts as recording from here on, though the file is made by the reading thread with
            // its next packet.
            requests_.push_back({true, path, type, delegate});
            recording_.store(true);
            recordedFrames_.store(0);
            return;
        }
        if (stopError_) {
            refused = *stopError_;
            refused.recordingSuccessfullyFinished = false;
        }
    }
    // Called on the caller's thread, before this method returns, and after the lock is released so
    // that the delegate may ask again.
    if (delegate)
        delegate->captureOutputDidFinishRecording(this, path, refused);
}

void CaptureFileOutput::stopRecording()
{
    std::lock_guard lock(requestsMutex_);
    // An empty request means stop. It is handled before the next packet is appended, so that
    // packet is no longer in the file. Without a running session there is nothing to queue, as
    // sessionDidStop() has ended the recording.
    if (running_)
        requests_.push_back({});
}

CaptureTime CaptureFileOutput::recordedDuration() const
{
    // Frames over rate: 88,200 frames at 44,100 Hz are 2 seconds.
    return CaptureTime::make(recordedFrames_.load(), recordedRate_.load());
}

void CaptureFileOutput::sessionDidStart()
{
    // From here on a start is queued instead of refused, and the error of an earlier run is
    // forgotten.
    std::lock_guard lock(requestsMutex_);
    running_ = true;
    stopError_.reset();
}

// Carries out the requests in the order they were made. With start A, stop and start B queued
// between two packets, A is created, ended without sound and removed, and then B is opened.
// `stopped` is set when the session has ended: a start still waiting is then answered with that
// error and no file is created.
void CaptureFileOutput::handleRequests(std::vector<Request> requests, const std::optional<CaptureError>& stopped)
{
    for (Request& request : requests) {
        // Both kinds of request end the recording in progress, so an output has at most one file
        // open.
        if (current_)
            finish(std::nullopt);
        if (!request.start)
            continue;
        if (stopped) {
            // The session stopped before the recording got its first sound.
            CaptureError error = *stopped;
            error.recordingSuccessfullyFinished = false;
            recording_.store(false);
            if (request.delegate)
                request.delegate->captureOutputDidFinishRecording(this, request.path, error);
            continue;
        }
        Recording recording {request.path, request.delegate, nullptr};
        QString reason;
        recording.encoder = MediaFileEncoder::create({request.path, request.type, true, false, 0, 0}, &reason);
        // Noted before the recording is moved away. A file that could not be created still becomes
        // current_, so that finish() reports it to the delegate like other endings; it skips the
        // missing encoder.
        const bool created = recording.encoder != nullptr;
        recordedFrames_.store(0);
        // Set again, because finish() clears it for the recording before this one.
        recording_.store(true);
        current_ = std::move(recording);
        if (!created)
            finish(CaptureError {CaptureError::kFileWriteFailed, reason, false});
    }
}

void CaptureFileOutput::didReceive(const SampleBuffer& buffer)
{
    // The requests are taken out under the lock and handled without it, because handling them
    // calls delegates, which may queue new ones.
    std::vector<Request> requests;
    {
        std::lock_guard lock(requestsMutex_);
        requests.swap(requests_);
    }
    handleRequests(std::move(requests), std::nullopt);
    if (current_) {
        QString reason;
        if (!current_->encoder->appendAudio(buffer, &reason)) {
            finish(CaptureError {CaptureError::kFileWriteFailed, reason, false});
        } else {
            recordedRate_.store(buffer.sampleRate);
            recordedFrames_.fetch_add(buffer.frameCount());
            // Checked after the packet is in the file, so a recording can pass its limit by part
            // of a packet. With a limit of 1 second and packets of 1024 frames at 44,100 Hz, 43
            // packets (44,032 frames) are too few and the 44th ends it at 45,056. The flag `true`
            // keeps the file.
            if (maxRecordedDuration.isValid() && CaptureTime::compare(recordedDuration(), maxRecordedDuration) >= 0)
                finish(CaptureError {CaptureError::kMaximumDurationReached,
                                     QStringLiteral("The recording reached its longest length."), true});
        }
    }
    // The delegate gets each buffer, whether or not a recording is going on.
    if (CaptureFileOutputDelegate* delegate = delegate_.load())
        delegate->captureOutputDidOutputSampleBuffer(this, buffer);
}

void CaptureFileOutput::sessionDidStop(const std::optional<CaptureError>& error)
{
    std::vector<Request> requests;
    {
        std::lock_guard lock(requestsMutex_);
        // Cleared under the same lock that takes the requests: a start is either among those
        // answered below or refused by startRecordingToOutputFile(), so none is left waiting.
        running_ = false;
        stopError_ = error;
        requests.swap(requests_);
    }
    handleRequests(std::move(requests),
                   error.value_or(CaptureError {CaptureError::kNoDataCaptured,
                                                QStringLiteral("The session stopped before any sound was recorded."),
                                                false}));
    if (!current_)
        return;
    if (error) {
        CaptureError ended = *error;
        // A session that failed midway leaves a usable file if at least one frame got into it.
        ended.recordingSuccessfullyFinished = recordedFrames_.load() > 0;
        finish(ended);
    } else {
        finish(std::nullopt);
    }
}

// Ends the current recording, which must exist, and tells its delegate. The file is kept when
// there is no error, or one that does not mark it unusable, provided the encoder finished it and
// it holds sound.
void CaptureFileOutput::finish(std::optional<CaptureError> error)
{
    // Moved out first, so that current_ is already empty when the delegate is called.
    Recording recording = std::move(*current_);
    current_.reset();
    if (recording.encoder) {
        QString reason;
        const bool written = recording.encoder->finish(&reason);
        recording.encoder.reset();
        const bool usable = !error || error->recordingSuccessfullyFinished.value_or(true);
        bool removeFile = !usable;
        // A failure to complete the file outweighs the reason the recording ended for, even one
        // that would have kept the file.
        if (!written) {
            error = CaptureError {CaptureError::kFileWriteFailed, reason, false};
            removeFile = true;
        } else if (recordedFrames_.load() == 0 && usable) {
            error = CaptureError {CaptureError::kNoDataCaptured, QStringLiteral("No sound was recorded."), false};
            removeFile = true;
        }
        if (removeFile)
            QFile::remove(recording.path);
    }
    // Cleared before the delegate is called: a delegate that starts the next recording from its
    // callback sets the flag again, and clearing it later would undo that.
    recording_.store(false);
    if (recording.delegate)
        recording.delegate->captureOutputDidFinishRecording(this, recording.path, error);
}

void CaptureAudioDataOutput::setSampleBufferDelegate(CaptureOutputSampleBufferDelegate* delegate, QString queueLabel)
{
    delegate_.store(delegate);
    queueLabel_ = std::move(queueLabel);
}

void CaptureAudioDataOutput::didReceive(const SampleBuffer& buffer)
{
    // Runs on the session's reading thread, so a slow delegate delays the next read.
    if (CaptureOutputSampleBufferDelegate* delegate = delegate_.load())
        delegate->captureOutputDidOutputSampleBuffer(this, buffer);
}

// ---- session ------------------------------------------------------------------------------------

CaptureSession::CaptureSession() = default;

CaptureSession::~CaptureSession()
{
    // The thread uses the session's members and must end before they go. Outputs are shared and
    // may outlive the session, so their pointers back to it are cleared.
    waitForStop();
    for (const std::shared_ptr<CaptureOutput>& output : outputs_)
        output->session_.store(nullptr);
}

bool CaptureSession::canSetSessionPreset(const QString& preset) const
{
    return std::find(refusedPresets_.begin(), refusedPresets_.end(), preset) == refusedPresets_.end();
}

void CaptureSession::setSessionPreset(const QString& preset)
{
    // A refused preset leaves the one set before in place.
    if (canSetSessionPreset(preset))
        preset_ = preset;
}

// Changes need no grouping: the reading thread lists the outputs anew for each packet and checks
// inputGeneration_ before each read.
void CaptureSession::beginConfiguration() {}

void CaptureSession::commitConfiguration() {}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureInput>& input) const
{
    if (!input)
        return false;
    std::lock_guard lock(mutex_);
    if (std::find(inputs_.begin(), inputs_.end(), input) != inputs_.end())
        return false;
    // A session takes one sound input at most; inputs of other kinds are not limited.
    const bool isSound = dynamic_cast<CaptureDeviceInput*>(input.get()) != nullptr;
    return !isSound || std::none_of(inputs_.begin(), inputs_.end(), [](const std::shared_ptr<CaptureInput>& present) {
        return dynamic_cast<CaptureDeviceInput*>(present.get()) != nullptr;
    });
}

void CaptureSession::addInput(const std::shared_ptr<CaptureInput>& input)
{
    if (!canAddInput(input))
        return;
    std::lock_guard lock(mutex_);
    inputs_.push_back(input);
    // Tells run() to close its reader and open one for the inputs as they are now.
    inputGeneration_.fetch_add(1);
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureInput>& input)
{
    std::lock_guard lock(mutex_);
    const auto it = std::find(inputs_.begin(), inputs_.end(), input);
    if (it == inputs_.end())
        return;
    inputs_.erase(it);
    inputGeneration_.fetch_add(1);
}

std::vector<std::shared_ptr<CaptureInput>> CaptureSession::inputs() const
{
    std::lock_guard lock(mutex_);
    return inputs_;
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureOutput>& output) const
{
    std::lock_guard lock(mutex_);
    // An output belongs to one session at a time, so one that is still attached elsewhere is
    // refused.
    return output && !output->session_.load() && std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureOutput>& output)
{
    if (!canAddOutput(output))
        return;
    {
        std::lock_guard lock(mutex_);
        outputs_.push_back(output);
        output->session_.store(this);
    }
    // startRunning() has already told the outputs it knew, so a latecomer is told here; otherwise
    // it would refuse recordings.
    if (running_.load())
        output->sessionDidStart();
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureOutput>& output)
{
    std::lock_guard lock(mutex_);
    const auto it = std::find(outputs_.begin(), outputs_.end(), output);
    if (it == outputs_.end())
        return;
    output->session_.store(nullptr);
    outputs_.erase(it);
}

std::vector<std::shared_ptr<CaptureOutput>> CaptureSession::outputs() const
{
    std::lock_guard lock(mutex_);
    return outputs_;
}

void CaptureSession::setRunningObserver(std::function<void(bool)> observer)
{
    std::lock_guard lock(mutex_);
    runningObserver_ = std::move(observer);
}

void CaptureSession::setRuntimeErrorObserver(std::function<void(const CaptureError&)> observer)
{
    std::lock_guard lock(mutex_);
    runtimeErrorObserver_ = std::move(observer);
}

void CaptureSession::notifyRunning(bool running)
{
    std::function<void(bool)> observer;
    {
        std::lock_guard lock(mutex_);
        observer = runningObserver_;
    }
    if (observer)
        observer(running);
}

void CaptureSession::startRunning()
{
    if (running_.load())
        return;
    // A thread of an earlier run has been told to stop and ends within one packet.
    if (thread_.joinable())
        thread_.join();
    stop_.store(false);
    {
        std::lock_guard lock(mutex_);
        // Lets whenReadingEnds() accept a callback for the new run.
        readingOver_ = false;
    }
    level1_.store(kSilenceDecibels);
    level2_.store(kSilenceDecibels);
    running_.store(true);
    // The outputs hear of the start before the thread exists, so that no packet reaches one that
    // still refuses recordings.
    for (const std::shared_ptr<CaptureOutput>& output : outputs())
        output->sessionDidStart();
    thread_ = std::thread([this] { run(); });
    notifyRunning(true);
}

// Not to be called on the reading thread, which cannot join itself: this rules out the delegates
// and observers that run() calls.
void CaptureSession::waitForStop()
{
    stopRunning();
    if (thread_.joinable())
        thread_.join();
}

bool CaptureSession::whenReadingEnds(std::function<void()> ended)
{
    std::lock_guard lock(mutex_);
    // The flag and the callback share one lock with the end of run(), so a callback is either
    // called there or refused here. On false it is not kept, and the caller goes on by itself. A
    // second callback replaces the first.
    if (readingOver_)
        return false;
    readingEnded_ = std::move(ended);
    return true;
}

void CaptureSession::stopRunning()
{
    // The exchange lets one caller through, so the observer hears of a stop once. The thread is
    // not waited for: a packet it is reading still reaches the outputs.
    if (!running_.exchange(false))
        return;
    stop_.store(true);
    notifyRunning(false);
}

std::shared_ptr<CaptureDeviceInput> CaptureSession::soundInput() const
{
    std::lock_guard lock(mutex_);
    for (const std::shared_ptr<CaptureInput>& input : inputs_)
        if (auto device = std::dynamic_pointer_cast<CaptureDeviceInput>(input))
            return device;
    return nullptr;
}

std::optional<std::pair<float, float>> CaptureSession::audioChannelLevels() const
{
    // No sound input gives no levels at all, which differs from the silence that a started session
    // shows before its first packet.
    if (!soundInput())
        return std::nullopt;
    return std::make_pair(level1_.load(), level2_.load());
}

void CaptureSession::run()
{
    std::unique_ptr<AudioSourceReader> reader;
    // A value the counter does not start from, so that the first pass opens the input.
    uint64_t generation = ~uint64_t {0};
    std::optional<CaptureError> failure;
    while (!stop_.load()) {
        const uint64_t now = inputGeneration_.load();
        if (now != generation) {
            generation = now;
            // The old reader is closed before the next is opened, also when no sound input is
            // left.
            reader.reset();
            if (std::shared_ptr<CaptureDeviceInput> input = soundInput()) {
                CaptureError error;
                reader = AudioSourceReader::open(input->device().uniqueID, &error);
                if (!reader) {
                    failure = error;
                    break;
                }
                MV_LOG_INFO("Recording from {}", input->device().uniqueID.toStdString());
            }
            // Opening takes a moment: a stop asked for meanwhile ends the run before the first
            // read, which can wait for the server's whole latency.
            continue;
        }
        if (!reader) {
            // Without an input the loop looks for a stop or a new input about every 20 ms instead
            // of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        SampleBuffer buffer;
        CaptureError error;
        if (!reader->read(buffer, &error)) {
            failure = error;
            break;
        }
        level1_.store(averagePowerDecibels(buffer, 0));
        // The last channel: the right one of stereo, and the same channel 0 for a mono buffer.
        level2_.store(averagePowerDecibels(buffer, buffer.channels - 1));
        // outputs() returns a copy, so outputs can be added or removed meanwhile, and those in the
        // copy stay alive until the loop ends.
        for (const std::shared_ptr<CaptureOutput>& output : outputs())
            output->didReceive(buffer);
    }
    // The source is closed before anyone hears that the run is over.
    reader.reset();
    if (failure) {
        MV_LOG_ERROR("Capture session error: {}", failure->description.toStdString());
        std::function<void(const CaptureError&)> observer;
        {
            std::lock_guard lock(mutex_);
            observer = runtimeErrorObserver_;
        }
        if (observer)
            observer(*failure);
        // False when stopRunning() came first and has already notified, so the observer is not
        // told twice.
        if (running_.exchange(false))
            notifyRunning(false);
    }
    // Reached after a stop and after a failure alike, on the thread that delivered the last
    // packet, so files are finished after their last sound.
    for (const std::shared_ptr<CaptureOutput>& output : outputs())
        output->sessionDidStop(failure);
    std::function<void()> ended;
    {
        std::lock_guard lock(mutex_);
        // Set after the outputs have finished their files, so a whenReadingEnds() callback finds
        // them complete. The callback is moved out and thus called once.
        readingOver_ = true;
        ended = std::move(readingEnded_);
        readingEnded_ = nullptr;
    }
    if (ended)
        ended();
}
