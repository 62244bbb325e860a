/*
 * Mirrors a model list as sound clips and cuts sample chunks out of them by timeline time. A model
 * change becomes a record, then a clip that is opened before the track lock is taken and placed
 * under it; chunk reads hold the same lock, so the list stands still meanwhile. Clips get the
 * track's format when they are made or added, so it must be set beforehand. Edits tell the content
 * change after the unlock.
 */
#include "GFAudioTrack.h"

#include <Check.h>
#include <Log.h>

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cstring>

namespace {

constexpr double kMicroseconds = 1000000.0;

// A timeline time as a time inside the clip.
int64_t clipTime(int64_t timelineUs, const GFAudio& clip)
{
    // For a clip placed at 2.5 s, timeline time 3,000,000 becomes 500,000; a time before the
    // placement comes out negative.
    return static_cast<int64_t>(double(timelineUs) - clip.trackStart() * kMicroseconds);
}

} // namespace

GFAudioTrack::GFAudioTrack(GFAudioReaderFactory readerFactory)
    : readerFactory_(std::move(readerFactory))
{
}

GFAudioTrack::~GFAudioTrack()
{
    // No model change may reach the track while it goes.
    if (const auto track = observedObj())
        track->removeObserver(this);
    // A clip that outlives the track tells nobody.
    setContentChanged({});
}

// Answers a clip in any case, so that the caller can fill the index; `opened` is false for a
// record without a path and for a sound that does not open.
GFAudioPtr GFAudioTrack::makeClip(const tagAudioTrackObject& record, bool& opened) const
{
    auto clip = std::make_shared<GFAudio>(readerFactory_);
    // The clip holds the shared relay, not the track, so its report stays valid memory access
    // after the track is gone.
    clip->setValuesChanged([relay = changed_] { relay->tell(); });
    clip->setStart_time(record.start_time);
    clip->setStop_time(record.stop_time);
    clip->setTrackStart(record.trackStart);
    clip->setVolume(record.volume);
    clip->setIsVideo(record.isVideo);
    clip->setVideoSource(record.videoSource);
    clip->setSoundIndex(record.soundIndex);
    opened = false;
    if (!record.path.isEmpty()) {
        clip->setPath(record.path);
        clip->setChannels(channels_);
        clip->setSample_fmt(sample_fmt_);
        clip->setSample_rate(sample_rate_);
        // Opened before the track is locked: the sound thread keeps reading meanwhile.
        opened = clip->open();
        if (!opened) {
            clip->close();
            // The empty path marks the clip as silent; trackduration() passes over it by this.
            clip->setPath(QString());
        }
    }
    return clip;
}

void GFAudioTrack::addAudio(const GFAudioPtr& clip)
{
    clip->setChannels(channels_);
    clip->setSample_fmt(sample_fmt_);
    clip->setSample_rate(sample_rate_);
    // Unlike insertAudio(), which keeps a placeholder, a clip that fails here takes up no index.
    if (!clip->open()) {
        MV_LOG_WARN("Sound clip {} does not open; left out", clip->path().toStdString());
        return;
    }
    {
        std::lock_guard lock(trackLock());
        addObject(clip);
        if (auto* listener = delegate())
            listener->audio(clip.get(), static_cast<int64_t>(trackIndex()), countOfObjects() - 1);
    }
    tellContentChanged();
}

void GFAudioTrack::insertAudio(const tagAudioTrackObject& record, int64_t atIndex)
{
    bool opened = false;
    const auto clip = makeClip(record, opened);
    {
        std::lock_guard lock(trackLock());
        insertIntoList(atIndex, clip);
        if (opened) {
            // Told under the track lock, so the index cannot shift during the call; placeholders
            // are not announced.
            if (auto* listener = delegate())
                listener->audio(clip.get(), static_cast<int64_t>(trackIndex()), atIndex);
        }
    }
    tellContentChanged();
}

void GFAudioTrack::replaceAudio(const tagAudioTrackObject& record, int64_t atIndex)
{
    bool opened = false;
    const auto clip = makeClip(record, opened);
    // Declared outside the lock's scope so that the old clip is let go after the unlock, where its
    // closing holds up no reader.
    GFRenderObjectPtr replaced;
    {
        std::lock_guard lock(trackLock());
        replaced = replaceInList(atIndex, clip);
        if (!replaced)
            return;
        if (opened) {
            if (auto* listener = delegate())
                listener->audio(clip.get(), static_cast<int64_t>(trackIndex()), atIndex);
            MV_LOG_INFO("track replace {}", atIndex);
        }
    }
    tellContentChanged();
}

void GFAudioTrack::removeAudioAtIndex(int64_t index)
{
    GFRenderObjectPtr removed;
    {
        std::lock_guard lock(trackLock());
        removed = removeFromList(index);
    }
    tellContentChanged();
    // The clip closes its reader here, outside the lock.
}

void GFAudioTrack::setContentChanged(std::function<void()> changed)
{
    std::lock_guard lock(changed_->mutex);
    changed_->changed = std::move(changed);
}

void GFAudioTrack::tellContentChanged()
{
    changed_->tell();
}

// Copies the call under the mutex and makes it after the unlock, so the callee can use
// setContentChanged() without deadlocking.
void GFAudioTrack::ChangedRelay::tell()
{
    std::function<void()> call;
    {
        std::lock_guard lock(mutex);
        call = changed;
    }
    if (call)
        call();
}

void GFAudioTrack::removeObjectAtIndex(int64_t index)
{
    removeAudioAtIndex(index);
}

GFAudioPtr GFAudioTrack::audioAtIndex(int64_t index) const
{
    return std::dynamic_pointer_cast<GFAudio>(objectAtIndex(index));
}

GFAudioPtr GFAudioTrack::audioAtTrackTime(int64_t timeUs) const
{
    for (const auto& object : objects()) {
        auto clip = std::dynamic_pointer_cast<GFAudio>(object);
        if (clip && clip->isRendering(timeUs))
            return clip;
    }
    return nullptr;
}

GFRenderObjectPtr GFAudioTrack::objectAtTime(double seconds) const
{
    return audioAtTrackTime(static_cast<int64_t>(seconds * kMicroseconds));
}

int64_t GFAudioTrack::trackduration() const
{
    const auto list = objects();
    // Goes from the end because placeholders may trail the last clip with sound. A clip cut from 1
    // s to 4 s and placed at 2 s ends at 4 - 1 + 2 = 5 s, answered as 5,000,000.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const auto clip = std::dynamic_pointer_cast<GFAudio>(*it);
        if (clip && !clip->path().isEmpty())
            return static_cast<int64_t>((clip->stop_time() - clip->start_time() + clip->trackStart()) * kMicroseconds);
    }
    return 0;
}

double GFAudioTrack::duration() const
{
    return double(trackduration()) / kMicroseconds;
}

int GFAudioTrack::getAudioSamples(uint8_t* buffer, int size, int64_t timestampUs)
{
    std::lock_guard lock(trackLock());
    if (size <= 0 || trackduration() <= timestampUs)
        return 0;
    const int frameBytes = av_get_bytes_per_sample(static_cast<AVSampleFormat>(sample_fmt_.load())) * channels_;
    const int bytesPerSecond = frameBytes * sample_rate_;
    // FFmpeg gives 0 bytes for an unknown sample format, which would make the division below one
    // by zero.
    if (frameBytes <= 0 || bytesPerSecond <= 0)
        return 0;
    const int64_t endUs = timestampUs + static_cast<int64_t>(double(size) / bytesPerSecond * kMicroseconds);
    const auto first = audioAtTrackTime(timestampUs);
    const auto last = audioAtTrackTime(endUs);
    if (first && first == last)
        return first->getAudioSamples(buffer, size, clipTime(timestampUs, *first));

    int result = 0;
    int filled = 0;
    if (first) {
        // Asked for the whole chunk even if another clip takes over before its end; the tail is
        // later written over the surplus.
        result = first->getAudioSamples(buffer, size, clipTime(timestampUs, *first));
        filled = std::clamp(result, 0, size);
    }
    // The part of the chunk that belongs to the next clip, in whole sample frames (half a frame
    // would swap the channels of everything after it).
    int tail = 0;
    if (last) {
        // The time the last clip has been on when the chunk ends, turned into bytes. At 192,000
        // bytes a second, 8,010 microseconds give 1,537 bytes, cut to 1,536 for four-byte frames.
        // The clamp keeps the tail inside the buffer.
        const double tailUs = double(clipTime(endUs, *last));
        tail = static_cast<int>(std::clamp(double(bytesPerSecond) * (tailUs / kMicroseconds), 0.0, double(size)));
        tail -= tail % frameBytes;
    }
    if (first && filled < size - tail)
        std::memset(buffer + filled, 0, size_t(size - tail - filled));
    if (tail <= 0)
        return result; // the chunk ends in a gap: what the first clip read, then silence
    const int lastResult = last->getAudioSamples(buffer + (size - tail), tail, 0);
    return lastResult > 0 ? lastResult : result;
}

tagAudioTrackObject GFAudioTrack::recordFor(const std::any& item) const
{
    // The pointer form of any_cast answers null for an empty or differently typed item instead of
    // throwing.
    const auto* object = std::any_cast<KDObjectPtr>(&item);
    auto* source = datasource();
    if (!object || !source)
        return {};
    return source->audioTrackDidChangedParseObject(*object);
}

void GFAudioTrack::observeValue(const QString& key, mv::Observable&, const mv::Change& change)
{
    if (key != QLatin1String("medias"))
        return;
    const auto newItem = [&change] { return change.newItems.empty() ? std::any() : change.newItems.front(); };
    mv::dispatchListChange(
        change, [&](int64_t index) { insertAudio(recordFor(newItem()), index); },
        [this](int64_t index) { removeAudioAtIndex(index); },
        [&](int64_t index) {
            // The record is made before the old clip goes. Removal and insertion each tell the
            // content change, so a replacement is told twice.
            const auto record = recordFor(newItem());
            removeAudioAtIndex(index);
            insertAudio(record, index);
        });
}
