#pragma once
// Which composers the preview keeps loaded while it plays: in full screen the one at the play
// position and its two neighbours; in the window the range the timeline shows, stretched at its
// end to reach the composer after the play position.

#include "GFIndexRange.h"

#include <cstdint>
#include <optional>
#include <vector>

// `position` is the composer at the play time, nothing when there is none (then nothing changes).
std::optional<GFIndexRange> preloadRangeWhilePlaying(
    std::optional<uint64_t> position, GFIndexRange shown, bool fullScreen);

// The composers to ready ahead of play, nearest first: the one after the play position, and
// every later one that starts less than `horizon` seconds after `now` (`starts` holds each
// composer's start on the track, index for index). Nothing without a position.
std::vector<int64_t> composersToWarmUp(
    std::optional<uint64_t> position, const std::vector<double>& starts, double now, double horizon);

// What a seek drawn at once loads: the composer at the sought time alone, waiting, before the
// frame is drawn; then, without waiting, its neighbours (full screen, stopped) or the range the
// timeline shows (window). Nothing when the composer is already loaded or there is none.
struct GFSeekLoadPlan {
    std::optional<GFIndexRange> before; // loaded and waited for before drawing
    std::optional<GFIndexRange> after; // loaded after drawing, not waited for
    friend bool operator==(const GFSeekLoadPlan&, const GFSeekLoadPlan&) = default;
};
GFSeekLoadPlan seekLoadPlan(
    std::optional<uint64_t> position, GFIndexRange loaded, GFIndexRange shown, bool fullScreen, bool playing);
