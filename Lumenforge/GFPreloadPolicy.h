#pragma once
// Which composers the preview keeps loaded while it plays: in full screen the one at the play
// position and its two neighbours; in the window the range the timeline shows, stretched at its
// end to reach the composer after the play position.

#include <cstdint>
#include <optional>

struct GFIndexRange {
    int64_t location = 0;
    int64_t length = 0;
    bool contains(int64_t index) const { return index >= location && index < location + length; }
    friend bool operator==(const GFIndexRange&, const GFIndexRange&) = default;
};

// `position` is the composer at the play time, nothing when there is none (then nothing changes).
std::optional<GFIndexRange> preloadRangeWhilePlaying(std::optional<int64_t> position, GFIndexRange shown, bool fullScreen);
