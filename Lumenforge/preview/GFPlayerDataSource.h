#pragma once
// What the preview player view asks of the application: the number of title and sound tracks,
// new composers and photo objects for the model's items, composition files and catalogue facts.
// Every question must be answered; the sound tracks' item records come through the base.

#include "GFObject.h"
#include "GFSubtitleComposer.h"
#include "GFVideoComposer.h"

#include <GFAudioTrackGroupDatasource.h>
#include <QString>
#include <cstdint>
#include <memory>

class GFTimelinePlayerView;

class GFPlayerDataSource : public GFAudioTrackGroupDatasource {
public:
    virtual int64_t countOfSubtitleTracksForPlayer(GFTimelinePlayerView* player) = 0;
    // The slideshow's sound tracks and one more for the movie clips' sound.
    virtual int64_t countOfAudioTracksForPlayer(GFTimelinePlayerView* player) = 0;
    // A new composer for the model video track's object at `index`, filled and registered with it.
    virtual std::shared_ptr<GFVideoComposer> playerVideoComposerAtIndex(GFTimelinePlayerView* player, int64_t index)
        = 0;
    virtual std::shared_ptr<GFSubtitleComposer> playerSubtitleComposerAtIndex(
        GFTimelinePlayerView* player, int64_t index, uint64_t ofTrackIndex)
        = 0;
    // The media object for photo `index` of the composer's model object.
    virtual GFObjectPtr playerVideoComposerObjectAtIndex(
        GFTimelinePlayerView* player, GFVideoComposer& videoComposer, int64_t index)
        = 0;
    // The composition file of a name (also "None" and "Banner").
    virtual QString playerPathForComposer(GFTimelinePlayerView* player, const QString& quartzName) = 0;
    virtual bool playerComposerIsKenburns(GFTimelinePlayerView* player, const QString& quartzName) = 0;
    virtual bool playerComposerIsMotion(GFTimelinePlayerView* player, const QString& quartzName) = 0;
    virtual int64_t playerActualNeedImageCountOfTransition(GFTimelinePlayerView* player, const QString& quartzName) = 0;
};
