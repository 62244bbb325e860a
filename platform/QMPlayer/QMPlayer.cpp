/*
 * Plays by a clock rather than by counting frames: play() notes a starting place, and each timer
 * tick works out the current place from the steady clock, asks the decoder for its picture and
 * tells the delegate. Decoded frames come back from the worker through the event queue, and a
 * generation number decides whether they still apply. Seeks, file changes and blackScreen() raise
 * that number, so frames asked for earlier are dropped. Sound is started at the clock's place and
 * then runs by itself.
 */
#include "QMPlayer.h"

#include "PlayerDecoder.h"

#include <QMMediaInfoManager.h>

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kTickMs = 30;

} // namespace

QMPlayer::QMPlayer(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    ticker_.setInterval(kTickMs);
    connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
    // Both callbacks run on the worker, so they just queue a call to the view's thread, where the
    // members can be used without a lock.
    decoder_ = std::make_unique<qmplayer::PlayerDecoder>(
        [this](qmplayer::DecodedFrame frame) {
            QMetaObject::invokeMethod(
                this, [this, frame = std::move(frame)] { frameArrived(frame); }, Qt::QueuedConnection);
        },
        [this](qmplayer::OpenedFile file) {
            QMetaObject::invokeMethod(this, [this, file] { fileOpened(file); }, Qt::QueuedConnection);
        });
}

QMPlayer::~QMPlayer()
{
    ticker_.stop();
    // Joins the worker; frames it queued before are dropped with this object.
    decoder_.reset();
}

void QMPlayer::setInitRotation(int degrees)
{
    // The second modulo brings negative angles into 0..359: -90 becomes 270, and 450 becomes 90.
    rotation_ = ((degrees % 360) + 360) % 360;
    update();
}

void QMPlayer::setPlayFile(const QString& path, std::shared_ptr<const QMMediaInfoManager> info)
{
    pauseRunning();
    stopped_ = false;
    ++generation_;
    path_ = path;
    currentUs_ = frameTimeUs_ = nextFrameUs_ = 0;
    // The marks and the section are cleared here, so they have to be set after this call.
    startUs_ = stopUs_ = 0;
    sectionStartUs_ = sectionDurationUs_ = -1;
    if (path.isEmpty()) {
        lengthUs_ = 0;
        isMusic_ = hasVideo_ = false;
        decoder_->close();
        return;
    }
    decoder_->setVolume(volume_);
    qmplayer::OpenOptions options {path, static_cast<int>(audioIndex_), static_cast<int>(subtitleIndex_), true,
                                   !info, ++openGeneration_};
    if (!info) {
        // Until the worker reports the length, play() does nothing and seeks are clamped to 0.
        lengthUs_ = 0;
        hasVideo_ = isMusic_ = false;
        decoder_->open(options);
        decoder_->showFrameAt(0, true, generation_);
        return;
    }
    options.withSound = info->hasAudio();
    // Queued before the delegate hears of the file, so requests it makes in its callback line up
    // behind the open.
    decoder_->open(options);
    takeFileFacts(info->duration(), info->hasVideo(), info->hasAudio());
    if (hasVideo_)
        decoder_->showFrameAt(0, true, generation_);
}

void QMPlayer::fileOpened(const qmplayer::OpenedFile& file)
{
    // Opens have their own number: a seek made while the file is being probed raises generation_,
    // but must not discard the file's facts.
    if (file.generation != openGeneration_)
        return;
    takeFileFacts(file.lengthUs, file.hasVideo, file.hasAudio);
}

void QMPlayer::takeFileFacts(int64_t lengthUs, bool hasVideo, bool hasAudio)
{
    lengthUs_ = std::max<int64_t>(0, lengthUs);
    hasVideo_ = hasVideo;
    isMusic_ = hasAudio && !hasVideo;
    if (lengthUs_ > 0 && delegate_)
        delegate_->playerBecomePlayAble(this);
    else if (delegate_)
        delegate_->playerErrorDidHappened(this, QStringLiteral("The file cannot be played: %1").arg(path_));
}

void QMPlayer::setStartTime(int64_t startUs, int64_t stopUs)
{
    startUs_ = startUs;
    stopUs_ = stopUs;
}

void QMPlayer::setPlayStartTime(int64_t startUs, int64_t durationUs)
{
    sectionStartUs_ = startUs;
    sectionDurationUs_ = durationUs;
}

void QMPlayer::seekTime(int64_t timeUs)
{
    const int64_t time = std::clamp<int64_t>(timeUs, 0, std::max<int64_t>(0, lengthUs_));
    // The new place is answered at once, before the frame has been decoded.
    currentUs_ = frameTimeUs_ = time;
    ++generation_;
    if (hasVideo_)
        decoder_->showFrameAt(time, true, generation_);
    // Clock and sound restart together, or the next tick would jump back to the old place.
    if (running_) {
        startClockAt(time);
        decoder_->playSound(time);
    }
}

void QMPlayer::seekTo(double position)
{
    seekTime(static_cast<int64_t>(position * static_cast<double>(lengthUs_)));
}

double QMPlayer::position() const
{
    if (lengthUs_ <= 0)
        return 0.0;
    return std::clamp(static_cast<double>(currentUs_) / static_cast<double>(lengthUs_), 0.0, 1.0);
}

int64_t QMPlayer::playEndUs() const
{
    // A section may reach past the file: start 2 s, duration 5 s and length 6 s end at 6 s.
    if (sectionStartUs_ >= 0 && sectionDurationUs_ >= 0)
        return std::min(lengthUs_, sectionStartUs_ + sectionDurationUs_);
    return lengthUs_;
}

void QMPlayer::startClockAt(int64_t timeUs)
{
    clockBaseUs_ = timeUs;
    clockStart_ = std::chrono::steady_clock::now();
}

int64_t QMPlayer::clockUs() const
{
    const auto elapsed = std::chrono::steady_clock::now() - clockStart_;
    return clockBaseUs_ + std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

void QMPlayer::play()
{
    if (running_ || path_.isEmpty() || lengthUs_ <= 0)
        return;
    int64_t from = currentUs_;
    // With a section from 2 s to 5 s, play from 1 s or 5 s begins at 2 s, and from 3 s it goes on
    // at 3 s. Without a section, play at the end of the file begins again at 0.
    if (sectionStartUs_ >= 0 && (from < sectionStartUs_ || from >= playEndUs()))
        from = sectionStartUs_;
    else if (from >= lengthUs_)
        from = 0;
    // running_ is still false here, so the seek moves just the picture; clock and sound are
    // started below.
    if (from != currentUs_)
        seekTime(from);
    running_ = true;
    stopped_ = false;
    startClockAt(currentUs_);
    decoder_->playSound(currentUs_);
    ticker_.start();
}

void QMPlayer::pauseRunning()
{
    if (!running_)
        return;
    running_ = false;
    ticker_.stop();
    decoder_->pauseSound();
}

void QMPlayer::pause()
{
    pauseRunning();
}

void QMPlayer::stop()
{
    pauseRunning();
    stopped_ = true;
}

void QMPlayer::tick()
{
    if (!running_)
        return;
    const int64_t before = currentUs_;
    const int64_t now = clockUs();
    const int64_t end = playEndUs();
    // The place and the flags are settled before the delegate is called, so it can start play
    // again from its callback.
    if (now >= end) {
        currentUs_ = end;
        pauseRunning();
        stopped_ = true;
        if (delegate_)
            delegate_->playerDidFinished(this);
        return;
    }
    currentUs_ = now;
    // No seek is asked for, so the decoder reads on, or delivers nothing while the shown frame
    // still covers this time.
    if (hasVideo_)
        decoder_->showFrameAt(now, false, generation_);
    if (delegate_)
        delegate_->playerInProgress(this, position());
    // Reports the tick that crosses the mark. With a mark at 5 s and ticks at 4.98 s and 5.01 s,
    // the second reports, and later ticks start beyond the mark. A mark of 0 is off.
    if (respondToStop_ && stopUs_ > 0 && before < stopUs_ && now >= stopUs_ && delegate_)
        delegate_->playerDidRunedBeyondStopTime(this);
}

void QMPlayer::gotoNextFrame()
{
    if (!hasVideo_)
        return;
    // The place moves on at once to the time the last frame gave for its successor; the decoded
    // frame then brings its own times.
    if (nextFrameUs_ > frameTimeUs_)
        currentUs_ = frameTimeUs_ = std::min(nextFrameUs_, lengthUs_);
    decoder_->showNextFrame(generation_);
}

void QMPlayer::frameArrived(const qmplayer::DecodedFrame& frame)
{
    if (frame.generation != generation_)
        return;
    frame_ = frame.image;
    frameTimeUs_ = frame.timeUs;
    nextFrameUs_ = frame.nextTimeUs;
    update();
}

void QMPlayer::changeSubtitle(int streamIndex)
{
    subtitleIndex_ = streamIndex;
    decoder_->changeSubtitle(streamIndex);
    // While paused no tick asks for a new picture. It has to be a seek, because reading on would
    // find this time already shown and deliver nothing.
    if (hasVideo_ && !running_)
        decoder_->showFrameAt(currentUs_, true, generation_);
}

void QMPlayer::changeAudioTrack(int streamIndex)
{
    audioIndex_ = streamIndex;
    decoder_->changeAudioTrack(streamIndex);
    // Taken from the clock, since currentUs_ is as old as the last tick.
    if (running_)
        decoder_->playSound(clockUs());
}

void QMPlayer::loadPluginSubtitle(const QString& path)
{
    decoder_->loadPluginSubtitle(path);
    if (hasVideo_ && !running_)
        decoder_->showFrameAt(currentUs_, true, generation_);
}

int QMPlayer::rotate()
{
    rotation_ = (rotation_ + 90) % 360;
    update();
    return rotation_;
}

void QMPlayer::setVolume(int volume)
{
    volume_ = volume;
    decoder_->setVolume(volume);
}

void QMPlayer::blackScreen()
{
    // Without a new generation, a frame already on its way would replace the black.
    ++generation_;
    frame_ = QImage();
    update();
}

void QMPlayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (frame_.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool sideways = rotation_ == 90 || rotation_ == 270;
    // The picture is fitted as it looks after turning, then the size is swapped back for the
    // turned painter. A 1920x1080 frame at 90 degrees in an 800x800 view fits as 450x800 and is
    // drawn as 800x450.
    const QSizeF picture = sideways ? QSizeF(frame_.height(), frame_.width()) : QSizeF(frame_.size());
    const QSizeF fitted = picture.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(rotation_);
    const QSizeF drawn = sideways ? fitted.transposed() : fitted;
    painter.drawImage(QRectF(-drawn.width() / 2, -drawn.height() / 2, drawn.width(), drawn.height()), frame_);
}

void QMPlayer::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (!absoluteEditor_) {
        if (running_)
            pause();
        else
            play();
    }
    if (delegate_)
        delegate_->playerMouseDown(this);
    event->accept();
}

void QMPlayer::keyPressEvent(QKeyEvent* event)
{
    // With a delegate, the space key ends here; other keys go to the base class, which lets them
    // pass on to the parent.
    if (event->key() == Qt::Key_Space && delegate_) {
        delegate_->playerBlankSpaceKeyDown(this);
        return;
    }
    QWidget::keyPressEvent(event);
}
