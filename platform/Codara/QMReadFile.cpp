/*
 * Opens one media file for pictures, sound or both, and serves them piece by piece within a start
 * and stop window in file time. openFile creates the readers; getVideoARGBFrame and getAudioSample
 * then pull from them independently, each with its own end and rewind flags. A return to the
 * window's start is only noted in those flags, and the next read carries out the seek. One mutex
 * guards the readers, while atomics let duration and the time stamp getters answer without waiting
 * for a decode in progress.
 */
#include "QMReadFile.h"

#include "AudioStreamReader.h"
#include "CodaraConfig.h"
#include "MediaSource.h"
#include "SubtitleCues.h"
#include "VideoStreamReader.h"

#include <Log.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

constexpr qint64 kMaxSubtitleFileBytes = 16 * 1024 * 1024;
constexpr int kMaxWaveLevels = 10'000'000;

} // namespace

QMReadFile::QMReadFile() = default;

QMReadFile::~QMReadFile() = default;

// Any file open before is closed first, also when the new one then fails. Success needs only one
// reader: a movie whose sound cannot be opened still opens for its pictures, and the other way
// round.
bool QMReadFile::openFile(const QString& path)
{
    std::lock_guard lock(mutex_);
    closeLocked();
    if (disableVideo_ && disableAudio_) {
        MV_LOG_WARN("'{}' was opened with neither pictures nor sound", path.toStdString());
        return false;
    }
    auto source = codara::MediaSource::open(path); // logs why a file cannot be read
    if (!source)
        return false;
    if (!disableVideo_) {
        // The opened source can be handed over only once. With pictures wanted it goes to the
        // video reader and the sound reader opens the path again, so the two read and seek without
        // disturbing each other.
        video_ = codara::VideoStreamReader::open(std::move(source).value(), -1);
        if (!disableAudio_)
            audio_ = codara::AudioStreamReader::open(path, audioIndex_);
    } else {
        audio_ = codara::AudioStreamReader::open(std::move(source).value(), audioIndex_);
    }
    if (!video_ && !audio_) {
        MV_LOG_WARN("'{}' has none of the streams asked for (pictures: {}, sound: {} stream {})", path.toStdString(),
                    !disableVideo_, !disableAudio_, audioIndex_);
        return false;
    }
    // Set only once a reader exists, so an empty path_ tells the other methods that no file is
    // open.
    path_ = path;
    if (video_) {
        width_ = video_->width();
        height_ = video_->height();
        fileDurationUs_ = video_->fileDurationUs();
        if (!disableSubtitle_ && subtitleIndex_ >= 0)
            video_->setSubtitleStream(subtitleIndex_);
        const QColor color = CodaraConfig::subtitleFontColor();
        video_->setSubtitleStyle({CodaraConfig::subtitleFontName(), CodaraConfig::subtitleFontSize(), color.rgba()});
    } else {
        fileDurationUs_ = audio_->fileDurationUs();
    }
    readFadeSettings();
    videoTimeUs_ = nextVideoTimeUs_ = audioTimeUs_ = startUs_.load();
    audioEnded_ = videoEnded_ = false;
    // Fresh readers stand at the start of the file, so a seek is needed only when the window
    // begins later.
    audioRewind_ = videoRewind_ = startUs_ > 0;
    return true;
}

void QMReadFile::closeFile()
{
    std::lock_guard lock(mutex_);
    closeLocked();
}

// The caller must hold mutex_. It is not recursive, which is why openFile calls this and not
// closeFile. The stream choices, the window and the loop flag are kept for the next openFile.
void QMReadFile::closeLocked()
{
    video_.reset();
    audio_.reset();
    path_.clear();
    width_ = height_ = 0;
    fileDurationUs_ = 0;
    formatRefused_ = false;
}

void QMReadFile::readFadeSettings()
{
    fade_ = CodaraConfig::fadeInOut();
    // Seconds become microseconds, so 1.5 gives 1500000. The limit of an hour keeps odd settings
    // within range of the conversion.
    fadeInUs_ = static_cast<int64_t>(std::clamp(CodaraConfig::fadeInDuration(), 0.0, 3600.0) * 1e6);
    fadeOutUs_ = static_cast<int64_t>(std::clamp(CodaraConfig::fadeOutDuration(), 0.0, 3600.0) * 1e6);
}

// Turns "no stop time" into the largest time there is, so that the readers can be given an end in
// either case.
int64_t QMReadFile::windowEndUs() const
{
    const int64_t stop = stopUs_;
    return stop > 0 ? stop : std::numeric_limits<int64_t>::max();
}

// Takes no lock; each atomic is copied once so that the test and the use see the same value. Start
// 2 s, stop 30 s and a file of 10 s give min(30, 10) - 2 = 8 s; a start beyond the end gives 0.
int64_t QMReadFile::duration() const
{
    const int64_t stop = stopUs_;
    const int64_t file = fileDurationUs_;
    const int64_t end = stop > 0 ? std::min(stop, file) : file;
    return std::max<int64_t>(0, end - startUs_);
}

int QMReadFile::getAudioSample(uint8_t* buffer, int size, int64_t* timeStamp, const QMAudioParam& format, bool)
{
    std::lock_guard lock(mutex_);
    if (!audio_ || !buffer || size <= 0)
        return -1;
    // The output format is set again at each read, so a caller may change rate or channels between
    // calls. Only 16-bit interleaved samples pass, because applyVolumeAndFades works on the buffer
    // as int16_t.
    if (format.sample_fmt() != AV_SAMPLE_FMT_S16 || !audio_->setOutput(format.channels(), format.sample_rate(), format.sample_fmt())) {
        // A sound thread would ask again and again, so the refusal is logged once until the file
        // is closed.
        if (!formatRefused_)
            MV_LOG_WARN("sound of '{}' asked in an unsupported format", path_.toStdString());
        formatRefused_ = true;
        return -1;
    }
    if (audioEnded_ && !loop_)
        return 0;
    // With looping on, the call that met the end has already answered 0, and this next one goes
    // back to the start. Fade settings are read again here, so a change takes effect from the next
    // round.
    if (audioEnded_ || audioRewind_) {
        readFadeSettings();
        audio_->seek(startUs_);
        audioEnded_ = audioRewind_ = false;
    }
    int64_t timeUs = audio_->positionUs();
    const int bytes = audio_->read(buffer, size, windowEndUs(), &timeUs);
    audioTimeUs_ = timeUs;
    if (timeStamp)
        *timeStamp = timeUs;
    if (bytes <= 0) {
        // Remembered so that later calls answer 0 without reading, or rewind when looping.
        audioEnded_ = true;
        return 0;
    }
    applyVolumeAndFades(buffer, bytes, timeUs, format);
    return bytes;
}

// Scales the samples in place; called with mutex_ held. A volume of 256 leaves the sound as it is,
// 128 halves it, and a negative one counts as 0.
void QMReadFile::applyVolumeAndFades(uint8_t* buffer, int bytes, int64_t timeUs, const QMAudioParam& format) const
{
    const int channels = format.channels();
    const int rate = format.sample_rate();
    const int frames = bytes / (2 * channels);
    const double volume = std::max(0, format.audio_volume()) / 256.0;
    const int64_t start = startUs_;
    const int64_t stop = stopUs_;
    const int64_t fadeEnd = stop > 0 ? std::min<int64_t>(stop, fileDurationUs_) : fileDurationUs_.load();
    // Each fade at most half the window, so that the two never overlap.
    const int64_t half = std::max<int64_t>(0, fadeEnd - start) / 2;
    const int64_t fadeIn = fade_ ? std::min(fadeInUs_, half) : 0;
    const int64_t fadeOut = fade_ ? std::min(fadeOutUs_, half) : 0;
    const int64_t chunkEnd = timeUs + av_rescale(frames, 1000000, rate);
    // Tests whether the chunk touches either fade at all, so that sound between the fades at
    // volume 256 is returned untouched.
    const bool fading = (fadeIn > 0 && timeUs < start + fadeIn) || (fadeOut > 0 && chunkEnd > fadeEnd - fadeOut);
    if (!fading && format.audio_volume() == 256)
        return;
    auto* samples = reinterpret_cast<int16_t*>(buffer);
    for (int frame = 0; frame < frames; ++frame) {
        double gain = volume;
        if (fading) {
            // The gain is worked out per frame from its file time, not per chunk, so it moves
            // smoothly and does not depend on the buffer size. With a fade-in of 2 s, a frame 0.5
            // s after the start gets 0.25 of the volume.
            const int64_t t = timeUs + av_rescale(frame, 1000000, rate);
            if (fadeIn > 0 && t < start + fadeIn)
                gain *= std::clamp(double(t - start) / double(fadeIn), 0.0, 1.0);
            if (fadeOut > 0 && t > fadeEnd - fadeOut)
                gain *= std::clamp(double(fadeEnd - t) / double(fadeOut), 0.0, 1.0);
        }
        for (int channel = 0; channel < channels; ++channel) {
            int16_t& sample = samples[frame * channels + channel];
            // Volumes above 256 can leave the 16-bit range: 20000 at volume 512 would be 40000 and
            // is held at 32767 instead of wrapping round to a negative value.
            sample = static_cast<int16_t>(std::clamp(std::lround(sample * gain), -32768L, 32767L));
        }
    }
}

bool QMReadFile::getVideoARGBFrame(const uint8_t** frame, int64_t* timeStamp, bool)
{
    std::lock_guard lock(mutex_);
    if (!video_)
        return false;
    if (videoEnded_ && !loop_)
        return false;
    if (videoEnded_ || videoRewind_) {
        // An accurate seek, so that a window starting between key frames begins with its own
        // picture.
        video_->seek(startUs_, true);
        videoEnded_ = videoRewind_ = false;
    }
    if (!video_->nextFrame(windowEndUs())) {
        videoEnded_ = true;
        return false;
    }
    videoTimeUs_ = video_->frameTimeUs();
    nextVideoTimeUs_ = video_->nextFrameTimeUs();
    if (frame)
        *frame = video_->argb();
    if (timeStamp)
        *timeStamp = videoTimeUs_;
    return true;
}

// The time is first brought into the window, so with a window of 2 s to 10 s a request for 1 s
// goes to 2 s.
bool QMReadFile::seekFile(int64_t timeUs, bool accurate)
{
    std::lock_guard lock(mutex_);
    if (!video_ && !audio_)
        return false;
    timeUs = std::max<int64_t>(timeUs, startUs_);
    if (stopUs_ > 0)
        timeUs = std::min<int64_t>(timeUs, stopUs_);
    bool moved = true;
    if (video_) {
        moved = video_->seek(timeUs, accurate) && moved;
        // A pending rewind must be dropped, or the next read would jump to the window's start and
        // undo this seek.
        videoEnded_ = videoRewind_ = false;
        videoTimeUs_ = nextVideoTimeUs_ = timeUs;
    }
    if (audio_) {
        readFadeSettings();
        // The seek stands before "&& moved" so that the sound is moved even when the pictures
        // could not be; otherwise the two would drift apart.
        moved = audio_->seek(timeUs) && moved;
        audioEnded_ = audioRewind_ = false;
        audioTimeUs_ = timeUs;
    }
    return moved;
}

void QMReadFile::reset()
{
    std::lock_guard lock(mutex_);
    videoEnded_ = audioEnded_ = false;
    // No decoder is touched here; the next read of each stream does the seek. The time stamps are
    // set at once, so the getters already show the start.
    videoRewind_ = video_ != nullptr;
    audioRewind_ = audio_ != nullptr;
    videoTimeUs_ = nextVideoTimeUs_ = audioTimeUs_ = startUs_.load();
}

void QMReadFile::updateStartTime(int64_t startUs, int64_t stopTime)
{
    std::lock_guard lock(mutex_);
    startUs_ = std::max<int64_t>(0, startUs);
    stopUs_ = stopTime;
    // Clearing the ends lets reading go on when the window has been made longer. The read position
    // stays where it is.
    videoEnded_ = audioEnded_ = false;
}

bool QMReadFile::changeAudioStream(int index)
{
    std::lock_guard lock(mutex_);
    if (path_.isEmpty() || disableAudio_)
        return false;
    // Nothing to reopen when the stream is already the one being read, or when the default is
    // asked for and was the choice before.
    if (audio_ && (index == audio_->streamIndex() || (index < 0 && audioIndex_ < 0))) {
        audioIndex_ = index;
        return true;
    }
    // The new reader is opened before the old one is given up, so a failure leaves the present
    // sound playing.
    auto replacement = codara::AudioStreamReader::open(path_, index);
    if (!replacement) {
        MV_LOG_WARN("'{}' has no sound stream {} to change to", path_.toStdString(), index);
        return false;
    }
    // The new stream takes over at the position the old one had reached.
    if (audio_)
        replacement->seek(audio_->positionUs());
    else
        audioRewind_ = startUs_ > 0;
    audio_ = std::move(replacement);
    audioIndex_ = index;
    audioEnded_ = false;
    return true;
}

bool QMReadFile::changeSubtitleStream(int index)
{
    std::lock_guard lock(mutex_);
    // Stored even when the call then fails, so the next openFile uses this choice.
    subtitleIndex_ = index;
    if (!video_ || disableSubtitle_) {
        MV_LOG_WARN("'{}' is read without subtitles", path_.toStdString());
        return false;
    }
    video_->setSubtitleStream(index);
    // The reader shows by a negative stream that it did not take the index, which is how failure
    // is noticed.
    if (index >= 0 && video_->subtitleStream() < 0) {
        MV_LOG_WARN("'{}' has no subtitle stream {}", path_.toStdString(), index);
        return false;
    }
    return true;
}

bool QMReadFile::loadPluginSubtitleFile(const QString& path)
{
    std::lock_guard lock(mutex_);
    if (!video_)
        return false;
    if (path.isEmpty()) {
        video_->setExternalSubtitles({});
        return true;
    }
    const auto data = codara::readLocalFile(path, kMaxSubtitleFileBytes);
    if (!data) {
        MV_LOG_WARN("cannot read subtitle file '{}': {}", path.toStdString(), data.error().toStdString());
        return false;
    }
    // Parsed completely before it is handed over, so an unreadable or empty file leaves the
    // present subtitles in place.
    codara::SubtitleCues cues = codara::SubtitleCues::fromSubRip(data.value());
    if (cues.isEmpty()) {
        MV_LOG_WARN("subtitle file '{}' holds no subtitles", path.toStdString());
        return false;
    }
    video_->setExternalSubtitles(std::move(cues));
    return true;
}

// Decodes the window a second time through a reader of its own, so the playing position does not
// move. Each sample falls into a time slot, and the loudest value of each slot becomes its level.
int QMReadFile::genVolumeSamples(int32_t** samples)
{
    if (!samples)
        return 0;
    *samples = nullptr;
    std::unique_lock lock(mutex_);
    const QString path = path_;
    const int streamIndex = audio_ ? audio_->streamIndex() : audioIndex_;
    const int64_t start = startUs_;
    const int64_t stop = stopUs_;
    // Decoding a whole file takes long; holding the mutex meanwhile would stall the thread that
    // plays the sound. What is needed was copied above.
    lock.unlock(); // the waveform reads the file on its own
    if (path.isEmpty()) {
        MV_LOG_WARN("no waveform without an open file");
        return 0;
    }
    auto reader = codara::AudioStreamReader::open(path, streamIndex);
    if (!reader)
        return 0;
    const int rate = reader->inputSampleRate();
    if (rate <= 0 || !reader->setOutput(1, rate, AV_SAMPLE_FMT_S16) || (start > 0 && !reader->seek(start)))
        return 0;
    const int64_t perSecond = std::max(1, CodaraConfig::audioWaveSamples());
    const int64_t end = stop > 0 ? std::min(stop, reader->fileDurationUs()) : reader->fileDurationUs();
    // Rounded up so that a last partial slot gets a level too: 1.005 s at 100 levels a second
    // gives 101.
    const int64_t count64 = av_rescale_rnd(std::max<int64_t>(0, end - start), perSecond, 1000000, AV_ROUND_UP);
    if (count64 <= 0 || count64 > kMaxWaveLevels) {
        MV_LOG_WARN("no waveform for '{}' ({} levels)", path.toStdString(), count64);
        return 0;
    }
    const int count = static_cast<int>(count64);
    std::vector<int> peaks(static_cast<std::size_t>(count), 0);
    std::vector<int16_t> chunk(4096);
    int64_t sampleIndex = 0;
    for (;;) {
        const int bytes = reader->read(reinterpret_cast<uint8_t*>(chunk.data()), int(chunk.size() * 2), end, nullptr);
        if (bytes <= 0)
            break;
        for (int i = 0; i < bytes / 2; ++i, ++sampleIndex) {
            // At 44100 samples and 100 levels a second, sample 44100 falls into slot 100. The
            // minimum keeps samples beyond the computed length in the last slot instead of past
            // the array.
            const auto bucket = static_cast<std::size_t>(std::min<int64_t>(count - 1, sampleIndex * perSecond / rate));
            // Widened to int before abs, because 32768 does not fit in 16 bits.
            peaks[bucket] = std::max(peaks[bucket], std::abs(int(chunk[static_cast<std::size_t>(i)])));
        }
    }
    auto* levels = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<std::size_t>(count)));
    if (!levels)
        return 0;
    for (int i = 0; i < count; ++i)
        levels[i] = static_cast<int32_t>(std::min(255, peaks[static_cast<std::size_t>(i)] * 255 / 32767));
    *samples = levels;
    return count;
}
