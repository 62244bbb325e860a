#pragma once
// The timeline's appearance from the skin: the list "TimelineConfigure" of the skin bundle gives
// the lane heights (kept by the timeline controller), every setting of the timeline's settings
// store and the codec layer's waveform samples per second. A missing key reads 0, NO or white,
// and that is written too, except for the five optional text colours, which then keep what is
// stored, and the base zoom, which is only written when above 0 (a zoom of 0 would leave the
// timeline without a width).

#include "TimelineLaneLayout.h"

#include <QVariantMap>

class TimelineConfigure {
public:
    TimelineConfigure() = delete;

    // Reads the skin's list (none: every key missing) and applies it.
    static TimelineLaneHeights loadTimelinePropertyList();
    // Writes the values into the settings stores; answers the lane heights.
    static TimelineLaneHeights apply(const QVariantMap& list);
};
