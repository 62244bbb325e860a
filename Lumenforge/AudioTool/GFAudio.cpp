/*
 * Plays one clip's part of a sound file on the timeline. open creates the reader from the factory,
 * getAudioSamples pulls converted chunks from it, and observeValue carries changes of the model
 * item into the clip and its reader. Times are seconds in the model and microseconds at the
 * reader. fileMutex_ guards the reader, while the plain values are atomics that can be read
 * without it.
 */
#include "GFAudio.h"

#include <Log.h>

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <any>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

constexpr double kMicroseconds = 1000000.0;

int64_t toMicroseconds(double seconds)
{
    // The cast drops any fraction of a microsecond: 1.5 seconds gives 1500000.
    return static_cast<int64_t>(seconds * kMicroseconds);
}

// A model value as a number (the model reports doubles, and integers for stream indexes).
std::optional<double> number(const std::any& value)
{
    // any_cast needs the exact stored type, so each expected type is tried in turn; anything else
    // gives nullopt, and observeValue then ignores the change.
    if (const auto* d = std::any_cast<double>(&value))
        return *d;
    if (const auto* i = std::any_cast<qint64>(&value))
        return static_cast<double>(*i);
    if (const auto* i = std::any_cast<int>(&value))
        return *i;
    return std::nullopt;
}

} // namespace

GFAudio::GFAudio(GFAudioReaderFactory readerFactory)
    : readerFactory_(readerFactory ? std::move(readerFactory) : GFAudioReaderFactory(createCodecAudioReader))
{
}

GFAudio::~GFAudio()
{
    // No model change may reach the clip while its reader goes.
    if (const auto object = observedObj())
        object->removeObserver(this);
    close();
}

bool GFAudio::open()
{
    std::lock_guard lock(fileMutex_);
    if (file_)
        return false;
    // The reader stays in place even when openFile fails, so another attempt needs close first.
    file_ = readerFactory_();
    return file_->openFile(
        path(), static_cast<int>(soundIndex_), toMicroseconds(start_time_), toMicroseconds(stop_time_));
}

void GFAudio::close()
{
    std::lock_guard lock(fileMutex_);
    if (file_)
        file_->closeFile();
    file_.reset();
}

bool GFAudio::isRendering(int64_t timeUs) const
{
    if (path().isEmpty())
        return false;
    const double seconds = double(timeUs) / kMicroseconds;
    const double start = trackStart();
    // The end is exclusive: a clip at 10 s using 2 s to 5 s of its file sounds from 10 up to, but
    // not at, 13.
    return start <= seconds && seconds < start + (stop_time_ - start_time_);
}

int GFAudio::getAudioSamples(uint8_t* buffer, int size, int64_t timestampUs)
{
    const int format = sample_fmt_;
    const int bytesPerSecond = av_get_bytes_per_sample(static_cast<AVSampleFormat>(format)) * channels_ * sample_rate_;
    // 4096 bytes of 16-bit stereo at 48000 Hz are 4096 / 192000 s, or 21333 microseconds. An
    // unknown sample format has size 0 and gives a chunk of 0 instead of a division by zero.
    const int64_t chunkUs
        = bytesPerSecond > 0 ? static_cast<int64_t>(double(size) / bytesPerSecond * kMicroseconds) : 0;

    std::lock_guard lock(fileMutex_);
    if (!file_)
        return 0;
    const bool jump = std::llabs(timestampUs - next_pts_) > chunkUs;
    // The timestamp counts from the clip's start, so the start of the used part is added to get
    // the position in the file.
    if (jump)
        file_->seekFile(static_cast<int64_t>(start_time_ * kMicroseconds + double(timestampUs)), false);
    QMAudioParam param;
    param.setAudio_volume(static_cast<int>(volume_));
    param.setChannels(channels_);
    param.setSample_rate(sample_rate_);
    param.setSample_fmt(static_cast<AVSampleFormat>(format));
    int64_t timeStamp = 0;
    const int result = file_->getAudioSample(buffer, size, &timeStamp, param, jump);
    // pts_ is the time the reader reported; next_pts_ is on the clip's own clock, where the next
    // call compares it.
    pts_ = timeStamp;
    next_pts_ = timestampUs + chunkUs;
    return result;
}

void GFAudio::updateStartTime(double startSeconds, double stopTime)
{
    // Set before the reader is checked, so a clip not yet opened keeps the values for open. The
    // mutex is not recursive: never call this while holding it.
    setStart_time(startSeconds);
    setStop_time(stopTime);
    std::lock_guard lock(fileMutex_);
    if (!file_)
        return;
    file_->updateStartTime(toMicroseconds(startSeconds), toMicroseconds(stopTime));
    file_->seekFile(toMicroseconds(startSeconds), false);
}

GFAudioReader* GFAudio::audioFile() const
{
    // The lock covers only the fetching; the clip keeps ownership, and the pointer ends with
    // close.
    std::lock_guard lock(fileMutex_);
    return file_.get();
}

void GFAudio::setStart_time(double seconds)
{
    start_time_ = seconds;
    setDuration(stop_time_ - seconds);
}

void GFAudio::setStop_time(double seconds)
{
    stop_time_ = seconds;
    setDuration(seconds - start_time_);
}

KDObjectPtr GFAudio::videoSource() const
{
    std::lock_guard lock(fileMutex_);
    return videoSource_.lock();
}

void GFAudio::setVideoSource(const KDObjectPtr& item)
{
    std::lock_guard lock(fileMutex_);
    videoSource_ = item;
}

void GFAudio::observeValue(const QString& key, mv::Observable&, const mv::Change& change)
{
    const auto value = number(change.newValue);
    if (!value)
        return;
    if (key == QLatin1String("trackStart")) {
        // A movie's sound ignores this key and takes its position from realTrackStart.
        if (!isVideo_)
            setTrackStart(*value);
    } else if (key == QLatin1String("realTrackStart")) {
        setTrackStart(*value);
    } else if (key == QLatin1String("soundStart") || key == QLatin1String("trimStart")) {
        updateStartTime(*value, stop_time_);
    } else if (key == QLatin1String("soundStop") || key == QLatin1String("trimStop")) {
        updateStartTime(start_time_, *value);
    } else if (key == QLatin1String("volume")) {
        volume_ = *value;
    } else if (key == QLatin1String("soundIndex")) {
        soundIndex_ = static_cast<int64_t>(*value);
        // Released at the end of this branch, so valuesChanged_ runs unlocked and may call back
        // into the clip.
        std::lock_guard lock(fileMutex_);
        if (file_)
            file_->changeAudioStream(static_cast<int>(soundIndex_));
    } else {
        // Other keys leave without telling valuesChanged_, so nothing is mixed again for them.
        return;
    }
    if (valuesChanged_)
        valuesChanged_();
}
