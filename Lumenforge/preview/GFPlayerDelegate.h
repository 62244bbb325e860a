#pragma once
// What the preview player view tells the application: the render tracks it made (to be bound
// to the model), play progress and its end (on the frame clock's thread), mouse and key events
// and full-screen changes (on the main thread). It also hears the sound tracks' creations.

#include "GFSubtitleTrack.h"
#include "GFVideoTrack.h"

#include <GFAudioTrackGroupDelegate.h>
#include <cstdint>
#include <memory>

class GFTimelinePlayerView;

class GFPlayerDelegate : public GFAudioTrackGroupDelegate {
public:
    virtual void playerDidCreatedVideoTrack(GFTimelinePlayerView* player, const std::shared_ptr<GFVideoTrack>& track)
        = 0;
    virtual void playerDidCreatedSubtitleTrack(
        GFTimelinePlayerView* player, const std::shared_ptr<GFSubtitleTrack>& track, int64_t atTrackIndex)
        = 0;
    // The played fraction of the video's length after a frame drawn while playing.
    virtual void playerProgress(GFTimelinePlayerView* player, double progress) = 0;
    // A tick past the end; the application answers with stop.
    virtual void playerDidCompleted(GFTimelinePlayerView* player) = 0;

    virtual void playerMouseDown(GFTimelinePlayerView* player) { (void)player; }
    // A double click: whether the view may toggle full screen.
    virtual bool needFullScreen(GFTimelinePlayerView* player)
    {
        (void)player;
        return true;
    }
    virtual void playerMouseMoved(GFTimelinePlayerView* player) { (void)player; }
    virtual void enterPlayerArea(GFTimelinePlayerView* player) { (void)player; }
    virtual void exitPlayerArea(GFTimelinePlayerView* player) { (void)player; }
    virtual void playerBlankSpaceKeyDown(GFTimelinePlayerView* player) { (void)player; }
    virtual void playerEnterFullMode() { }
    virtual void playerExitFullMode() { }
};
