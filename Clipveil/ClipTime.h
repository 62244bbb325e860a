#pragma once
// A media time as a rational number of seconds (value / timescale), and a range of such times:
// the times the range strip reads and answers in.

#include <cmath>
#include <cstdint>

struct ClipTime {
    std::int64_t value = 0;
    std::int32_t timescale = 0;

    // A time with no timescale is invalid and lasts no time.
    bool isValid() const { return timescale > 0; }
    double seconds() const { return isValid() ? static_cast<double>(value) / timescale : 0.0; }
    // This time scaled by `factor`, in the same timescale, rounded to the nearest tick.
    ClipTime multipliedBy(double factor) const
    {
        return ClipTime{static_cast<std::int64_t>(std::llround(static_cast<double>(value) * factor)), timescale};
    }

    friend bool operator==(const ClipTime&, const ClipTime&) = default;
};

struct ClipTimeRange {
    ClipTime start;
    ClipTime duration;

    friend bool operator==(const ClipTimeRange&, const ClipTimeRange&) = default;
};
