#pragma once
// What the timeline controller passes on to the window around it (the edit tool bar): the
// selection, seeks, the visible range of effect objects, requests to open editors and the
// clearing of the video track; and what it asks of it (whether the preview plays, camera files).
// Reports the tool bar may ignore have empty defaults.

#include <QString>
#include <cstdint>

class KDTrack;

class TimelineViewControllerDelegate {
public:
    virtual ~TimelineViewControllerDelegate() = default;

    virtual void timelineViewDidChanged() { }
    // A mouse-down on the timeline: the model track of the clip (null, kNotFound, kNotFound
    // clears the selection).
    virtual void timelineMouseDownAtTrack(KDTrack* track, int64_t index, int64_t offset)
    {
        (void)track;
        (void)index;
        (void)offset;
    }
    // The visible effect objects (kNotFound, kNotFound clears what the preview loaded).
    virtual void timelineScrollToBeginIndex(int64_t beginIndex, int64_t endIndex)
    {
        (void)beginIndex;
        (void)endIndex;
    }
    virtual void timelineSliderMovetoTime(double seconds) { (void)seconds; }
    virtual void timelineMusicTrackDidChanged(KDTrack* track) { (void)track; }

    virtual bool timelineIsRunning() = 0;
    virtual void timelineVideoTrackDidCleared() = 0;
    virtual void timelineEditMovieAtIndex(int64_t index) = 0;
    virtual void timelinePopupMenuClickAtImageIndex(int64_t index, int64_t offset) = 0;
    virtual void timelinePopupMenuClickAtQuartzIndex(int64_t index) = 0;
    virtual void timelineEditMusicAtIndex(int64_t index, int64_t trackIndex) = 0;
    virtual void timelineEditSubtitleAtIndex(int64_t index, int64_t trackIndex) = 0;
    // A camera item's file name → the local path it was fetched to.
    virtual QString timelineDownloadCaptureDeviceFile(const QString& fileName) = 0;
};
