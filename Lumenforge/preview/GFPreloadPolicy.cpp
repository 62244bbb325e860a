/*
 * Works out which composers to load or ready from the play position and the ranges shown and
 * loaded. It only computes; a returned range may reach past the track's end.
 */
#include "GFPreloadPolicy.h"

#include <algorithm>

std::optional<GFIndexRange> preloadRangeWhilePlaying(
    std::optional<uint64_t> position, GFIndexRange shown, bool fullScreen)
{
    if (!position)
        return std::nullopt;
    const uint64_t i = *position;
    if (fullScreen)
        return GFIndexRange { i == 0 ? 0 : i - 1, 3 };
    const uint64_t end = shown.location + shown.length;
    // Shown 2 to 4 (end 5) with the position at 4: i + 2 is 6, so the length grows from 3 to 4 and
    // takes in composer 5.
    return GFIndexRange { shown.location, shown.length + (i + 2 > end ? i + 2 - end : 0) };
}

std::vector<int64_t> composersToWarmUp(
    std::optional<uint64_t> position, const std::vector<double>& starts, double now, double horizon)
{
    std::vector<int64_t> indexes;
    if (!position)
        return indexes;
    for (uint64_t k = *position + 1; k < starts.size(); ++k) {
        // The first start too late ends the list, so the starts must ascend.
        if (k > *position + 1 && starts[k] >= now + horizon)
            break;
        indexes.push_back(static_cast<int64_t>(k));
    }
    return indexes;
}

GFSeekLoadPlan seekLoadPlan(
    std::optional<uint64_t> position, GFIndexRange loaded, GFIndexRange shown, bool fullScreen, bool playing)
{
    if (!position || loaded.contains(*position))
        return {};
    GFSeekLoadPlan plan;
    plan.before = GFIndexRange { *position, 1 };
    if (!fullScreen)
        plan.after = shown;
    else if (!playing)
        plan.after = GFIndexRange { *position, 3 };
    return plan;
}
