#pragma once
// What the movie builder asks of the window that builds a slideshow: the composers, titles and
// sound clips of the slideshow (counts and factories, asked on the build thread), the file of a
// composition and three catalogue facts (asked from whatever thread a composer prepares on).
// Every question must be answered.

#include "GFAudio.h"
#include "GFSubtitleComposer.h"
#include "GFVideoComposer.h"

#include <QString>
#include <cstdint>
#include <memory>

class GFBuildRenderDataSource {
public:
    virtual ~GFBuildRenderDataSource() = default;

    virtual int64_t renderComposerCountOfVideoTrack() = 0;
    // A new, filled composer for the storyboard's object at `index`; never nothing.
    virtual std::shared_ptr<GFVideoComposer> renderVideoComposerAtIndex(int64_t index) = 0;

    virtual int64_t renderCountOfTitleTracks() = 0;
    virtual int64_t renderTitleCountOfTitleTrack(int64_t trackIndex) = 0;
    // A new, filled title composer, or nothing to skip the title.
    virtual std::shared_ptr<GFSubtitleComposer> renderTitleAtIndex(int64_t index, int64_t ofTrackIndex) = 0;

    // Sound tracks to build, the movie clips' sound counted as a track of its own.
    virtual int64_t renderCountOfAudioTracks() = 0;
    virtual int64_t renderAudioCountOfAudioTrack(int64_t trackIndex) = 0;
    // A new clip with path, used part, timeline start, volume, stream and movie flag set, not yet
    // opened; or nothing to skip it.
    virtual GFAudioPtr renderAudioAtIndex(int64_t index, int64_t ofTrackIndex) = 0;

    // The file of a composition (also of "Banner").
    virtual QString renderPathForComposer(const QString& quartzName) = 0;
    virtual bool renderComposerIsKenburns(const QString& quartzName) = 0;
    virtual bool renderComposerIsMotion(const QString& quartzName) = 0;
    virtual int64_t renderActualNeedImageCountOfTransition(const QString& quartzName) = 0;
};
