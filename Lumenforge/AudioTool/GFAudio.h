#pragma once
// One sound clip (music, a recorded sound, or the sound of a movie clip): reads the used part of
// its file through its reader, converted to the track's format, and follows its model item's
// start, used part, volume and sound stream. A clip without a path is a silent placeholder.

#include "GFAudioReader.h"

#include <GFObject.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class GFAudio : public GFObject {
public:
    // Without a factory the clip reads through the codec layer.
    explicit GFAudio(GFAudioReaderFactory readerFactory = {});
    ~GFAudio() override;

    // Prepares the reader once; NO when it already exists, else whether the file opened.
    bool open();
    void close();
    // Whether the clip sounds at `timeUs` on the timeline (never without a path).
    bool isRendering(int64_t timeUs) const;
    // Reads `size` bytes at `timestampUs` relative to the clip's start; answers the reader's
    // result (positive when samples came). Seeks only when the time is more than one chunk away
    // from where the previous chunk ended.
    int getAudioSamples(uint8_t* buffer, int size, int64_t timestampUs);
    // A new used part of the file; the reader moves to its start.
    void updateStartTime(double startSeconds, double stopTime);
    GFAudioReader* audioFile() const;

    int64_t pts() const { return pts_; }
    int64_t next_pts() const { return next_pts_; }
    bool isVideo() const { return isVideo_; }
    void setIsVideo(bool isVideo) { isVideo_ = isVideo; }
    int sample_rate() const { return sample_rate_; }
    void setSample_rate(int rate) { sample_rate_ = rate; }
    int channels() const { return channels_; }
    void setChannels(int channels) { channels_ = channels; }
    int sample_fmt() const { return sample_fmt_; }
    void setSample_fmt(int format) { sample_fmt_ = format; }
    double start_time() const { return start_time_; }
    void setStart_time(double seconds);
    double stop_time() const { return stop_time_; }
    void setStop_time(double seconds);
    double volume() const { return volume_; }
    void setVolume(double volume) { volume_ = volume; }
    int64_t soundIndex() const { return soundIndex_; }
    void setSoundIndex(int64_t index) { soundIndex_ = index; }
    // The model item the clip stands for; not kept alive by the clip.
    KDObjectPtr videoSource() const;
    void setVideoSource(const KDObjectPtr& item);

    // Told after the clip followed a change of its model item (start, used part, volume or
    // sound stream), so that sound mixed ahead with the old values is mixed again. Set before
    // the clip is shared; called on the thread that changed the item.
    void setValuesChanged(std::function<void()> changed) { valuesChanged_ = std::move(changed); }

    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

private:
    GFAudioReaderFactory readerFactory_;
    mutable std::mutex fileMutex_; // the reader, and every call made to it
    std::unique_ptr<GFAudioReader> file_;
    std::weak_ptr<KDObject> videoSource_;
    std::function<void()> valuesChanged_;

    std::atomic<int64_t> pts_ { 0 };
    std::atomic<int64_t> next_pts_ { 0 };
    std::atomic<bool> isVideo_ { false };
    std::atomic<int> sample_rate_ { 48000 };
    std::atomic<int> channels_ { 2 };
    std::atomic<int> sample_fmt_ { 1 };
    std::atomic<double> start_time_ { 0.0 };
    std::atomic<double> stop_time_ { 0.0 };
    std::atomic<double> volume_ { 256.0 };
    std::atomic<int64_t> soundIndex_ { -1 };
};

using GFAudioPtr = std::shared_ptr<GFAudio>;
