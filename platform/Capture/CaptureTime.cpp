/*
 * Converts media times between timescales, adds them and orders them. Changes of timescale go
 * through one rounding helper, while comparing cross-multiplies and so never rounds to a
 * timescale.
 */
#include "CaptureTime.h"

#include <Check.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// a * b / c rounded to the nearest integer, without overflow for media times.
int64_t rescale(int64_t a, int64_t b, int64_t c)
{
    // Floating point, since the product of a 64-bit value and a timescale can exceed int64_t.
    // Halves round away from zero: 1/2 in timescale 1 becomes 1.
    const long double exact = static_cast<long double>(a) * b / c;
    return static_cast<int64_t>(std::llround(exact));
}

} // namespace

CaptureTime CaptureTime::fromSeconds(double seconds, int32_t timescale)
{
    MV_CHECK(timescale > 0);
    return {static_cast<int64_t>(std::llround(seconds * timescale)), timescale};
}

CaptureTime CaptureTime::convertScale(int32_t newTimescale) const
{
    MV_CHECK(isValid() && newTimescale > 0);
    return {rescale(value, newTimescale, timescale), newTimescale};
}

CaptureTime operator+(CaptureTime a, CaptureTime b)
{
    MV_CHECK(a.isValid() && b.isValid());
    if (a.timescale == b.timescale)
        return {a.value + b.value, a.timescale};
    // A timescale both are exact in, when it fits; else the finer of the two.
    const int64_t common = std::lcm(static_cast<int64_t>(a.timescale), static_cast<int64_t>(b.timescale));
    // For 44100 and 48000 the common timescale is 7056000, so 1/44100 + 1/48000 is 160 + 147 = 307
    // steps.
    const int32_t scale = common <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(common)
                                                                        : std::max(a.timescale, b.timescale);
    return {a.convertScale(scale).value + b.convertScale(scale).value, scale};
}

int CaptureTime::compare(CaptureTime a, CaptureTime b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid() ? 0 : (a.isValid() ? 1 : -1);
    // Both timescales are positive here, so cross-multiplying keeps the order: 1/2 and 2/4 both
    // give 4.
    const long double left = static_cast<long double>(a.value) * b.timescale;
    const long double right = static_cast<long double>(b.value) * a.timescale;
    return left < right ? -1 : (left > right ? 1 : 0);
}
