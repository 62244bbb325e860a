#pragma once
// Media time: a rational number of seconds (value over timescale). A timescale of 0 is the
// invalid time.

#include <cstdint>
#include <compare>

struct CaptureTime {
    int64_t value = 0;
    int32_t timescale = 0;

    static constexpr CaptureTime make(int64_t value, int32_t timescale) { return {value, timescale}; }
    static constexpr CaptureTime zero() { return {0, 1}; }
    static constexpr CaptureTime invalid() { return {0, 0}; }
    // `seconds` rounded to the nearest step of `timescale`.
    static CaptureTime fromSeconds(double seconds, int32_t timescale);

    constexpr bool isValid() const { return timescale > 0; }
    constexpr double seconds() const { return isValid() ? static_cast<double>(value) / timescale : 0.0; }
    // The same instant in another timescale, rounded to the nearest step.
    CaptureTime convertScale(int32_t newTimescale) const;

    // Sums are exact in a timescale both operands divide when one fits. Both must be valid.
    friend CaptureTime operator+(CaptureTime a, CaptureTime b);
    // -1, 0 or 1; an invalid time sorts before every valid one.
    static int compare(CaptureTime a, CaptureTime b);
    friend bool operator==(CaptureTime a, CaptureTime b) { return compare(a, b) == 0; }
};
