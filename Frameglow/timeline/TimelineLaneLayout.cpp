/*
 * Stacks the lanes from y = 0 upwards by multiplying counts with heights; nothing is cached, so a
 * changed count, height or visible rectangle shows in the next answer.
 */
#include "TimelineLaneLayout.h"

float TimelineLaneLayout::titlesHeight() const
{
    return static_cast<float>(titleTrackCount) * heights.title;
}

float TimelineLaneLayout::soundsHeight() const
{
    return static_cast<float>(soundLaneCount) * heights.audio;
}

QRectF TimelineLaneLayout::titleLane(int64_t index) const
{
    // Counted down from the top: with 3 title lanes 20 high, lane 0 starts at y = 40 and lane 2 at
    // y = 0.
    const float y = static_cast<float>(titleTrackCount - 1 - index) * heights.title;
    return { visible.x(), y, visible.width(), heights.title };
}

QRectF TimelineLaneLayout::soundLane(int64_t index) const
{
    const float y = titlesHeight() + static_cast<float>(soundLaneCount - 1 - index) * heights.audio;
    return { visible.x(), y, visible.width(), heights.audio };
}

QRectF TimelineLaneLayout::videoLane() const
{
    return { visible.x(), titlesHeight() + soundsHeight(), visible.width(), heights.video };
}

QRectF TimelineLaneLayout::effectLane() const
{
    // Overlaps the video lane, so totalHeight() does not add it.
    return { visible.x(), titlesHeight() + soundsHeight(), visible.width(), heights.effect };
}

QRectF TimelineLaneLayout::ruler() const
{
    const QRectF video = videoLane();
    // Tied to the visible top edge, unlike the lanes, whose y ignores scrolling.
    const float y = static_cast<float>(visible.y() + visible.height()) - heights.ruler;
    return { video.x(), y, video.width() + 1.0, heights.ruler };
}

float TimelineLaneLayout::totalHeight() const
{
    return titlesHeight() + soundsHeight() + heights.video + heights.ruler;
}
