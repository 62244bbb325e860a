#pragma once
// A range of composer indexes (location, length).

#include <algorithm>
#include <cstdint>

struct GFIndexRange {
    uint64_t location = 0;
    uint64_t length = 0;

    bool contains(uint64_t index) const { return index >= location && index - location < length; }
    // One past the last index of the range that a list of `count` holds (`location` when none).
    uint64_t endWithin(uint64_t count) const
    {
        return location >= count ? location : std::min(count, location + std::min(length, count));
    }
    friend bool operator==(const GFIndexRange&, const GFIndexRange&) = default;
};
