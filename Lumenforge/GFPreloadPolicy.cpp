/*
 * Computes the range from its arguments alone, keeping no state between calls.
 */
#include "GFPreloadPolicy.h"

#include <algorithm>

std::optional<GFIndexRange> preloadRangeWhilePlaying(std::optional<int64_t> position, GFIndexRange shown, bool fullScreen)
{
    if (!position)
        return std::nullopt;
    const int64_t i = *position;
    if (fullScreen)
        return GFIndexRange {std::max<int64_t>(i - 1, 0), 3};
    // Position 7 with location 3, length 5 gives 9 - 8 = 1, so length 6 ends at composer 8.
    const int64_t reach = i + 2 - (shown.location + shown.length);
    return GFIndexRange {shown.location, shown.length + std::max<int64_t>(0, reach)};
}
