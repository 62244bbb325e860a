#pragma once
// A render sound track: its clips in timeline order, and a chunk of samples for any time on the
// timeline, spliced across clip boundaries. In the preview it mirrors one model track clip for
// clip; an item without sound is held as a silent placeholder so that indexes stay aligned.
// The track lock guards the clip list and every read through it.

#include "GFAudio.h"
#include "GFAudioTrackGroupDatasource.h"
#include "GFAudioTrackGroupDelegate.h"
#include "tagAudioTrackObject.h"

#include <GFTrack.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

class GFAudioTrack : public GFTrack {
public:
    // Clips made from records read through `readerFactory` (the codec layer without one).
    explicit GFAudioTrack(GFAudioReaderFactory readerFactory = {});
    ~GFAudioTrack() override;

    // Places a ready clip at the end (the movie builder); a clip that does not open is dropped.
    void addAudio(const GFAudioPtr& clip);
    void insertAudio(const tagAudioTrackObject& record, int64_t atIndex);
    void replaceAudio(const tagAudioTrackObject& record, int64_t atIndex);
    void removeAudioAtIndex(int64_t index);

    GFAudioPtr audioAtIndex(int64_t index) const;
    // The first clip in list order that sounds at `timeUs`, or none.
    GFAudioPtr audioAtTrackTime(int64_t timeUs) const;
    GFRenderObjectPtr objectAtTime(double seconds) const override;
    // Where the last clip with sound ends, in microseconds; 0 when no clip has sound.
    int64_t trackduration() const;
    double duration() const override;

    // Reads `size` bytes at `timestampUs` on the timeline. A chunk that crosses into the next
    // clip takes that clip's first samples at its end, in whole sample frames; a part of the
    // chunk that no clip covers is silence. Answers the bytes the last clip read delivered (0 or
    // less: nothing), 0 at or past the track's end.
    int getAudioSamples(uint8_t* buffer, int size, int64_t timestampUs);

    int sample_rate() const { return sample_rate_; }
    void setSample_rate(int rate) { sample_rate_ = rate; }
    int channels() const { return channels_; }
    void setChannels(int channels) { channels_ = channels; }
    int sample_fmt() const { return sample_fmt_; }
    void setSample_fmt(int format) { sample_fmt_ = format; }

    // Not owned; the group hands over its own.
    GFAudioTrackGroupDelegate* delegate() const { return delegate_; }
    void setDelegate(GFAudioTrackGroupDelegate* delegate) { delegate_ = delegate; }
    GFAudioTrackGroupDatasource* datasource() const { return datasource_; }
    void setDatasource(GFAudioTrackGroupDatasource* datasource) { datasource_ = datasource; }

    // Called after a clip was added, inserted, replaced or removed, and after a clip followed a
    // change of its model item (sound mixed ahead is mixed again).
    void setContentChanged(std::function<void()> changed);

    void removeObjectAtIndex(int64_t index) override;
    // Follows the model track's "medias": a replacement is a removal and an insertion.
    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

private:
    GFAudioPtr makeClip(const tagAudioTrackObject& record, bool& opened) const;
    tagAudioTrackObject recordFor(const std::any& item) const;
    void tellContentChanged();

    // The content-changed call, shared with the track's clips: a clip may outlive the track.
    struct ChangedRelay {
        std::mutex mutex;
        std::function<void()> changed;
        void tell();
    };

    GFAudioReaderFactory readerFactory_;
    std::atomic<int> sample_rate_ { 48000 };
    std::atomic<int> channels_ { 2 };
    std::atomic<int> sample_fmt_ { 1 };
    std::atomic<GFAudioTrackGroupDelegate*> delegate_ { nullptr };
    std::atomic<GFAudioTrackGroupDatasource*> datasource_ { nullptr };
    const std::shared_ptr<ChangedRelay> changed_ = std::make_shared<ChangedRelay>();
};

using GFAudioTrackPtr = std::shared_ptr<GFAudioTrack>;
