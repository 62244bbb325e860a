#pragma once
// Where the timeline's lanes stand, from the track counts, the lane heights and the root view's
// visible rectangle. The timeline's coordinates grow upwards: title lanes at the bottom (lane 0
// highest), the sound lanes above them, the video lane above those and the ruler at the top of
// the visible area. Every lane spans the visible rectangle horizontally. Counts are multiplied
// with the single-precision heights and summed in single precision.

#include <QRectF>
#include <cstdint>

struct TimelineLaneHeights {
    float ruler = 0.0f;
    float video = 0.0f;
    float effect = 0.0f;
    float audio = 0.0f;
    float title = 0.0f;
};

struct TimelineLaneLayout {
    TimelineLaneHeights heights;
    int64_t titleTrackCount = 0;
    int64_t soundLaneCount = 0; // the slideshow's sound tracks, not counting the movies' sound
    QRectF visible;

    QRectF titleLane(int64_t index) const;
    QRectF soundLane(int64_t index) const;
    QRectF videoLane() const;
    // The edition's effect lane: from the video lane's bottom edge, `effect` high.
    QRectF effectLane() const;
    // The video lane's x, its width plus 1, at the top of the visible rectangle.
    QRectF ruler() const;
    // Title lanes + sound lanes + video lane + ruler.
    float totalHeight() const;

private:
    float titlesHeight() const;
    float soundsHeight() const;
};
