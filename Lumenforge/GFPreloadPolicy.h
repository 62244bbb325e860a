#pragma once
// Which composers the preview keeps loaded while it plays: in full screen the one at the play
// position and its two neighbours; in the window the range the timeline shows, stretched at its
// end to reach the composer after the play position.

#include "GFIndexRange.h"

#include <cstdint>
#include <optional>


// `position` is the composer at the play time, nothing when there is none (then nothing changes).
std::optional<GFIndexRange> preloadRangeWhilePlaying(std::optional<uint64_t> position, GFIndexRange shown, bool fullScreen);
