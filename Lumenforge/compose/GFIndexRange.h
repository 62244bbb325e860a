#pragma once
// A range of composer indexes (location, length).

#include <cstdint>

struct GFIndexRange {
    uint64_t location = 0;
    uint64_t length = 0;

    bool contains(uint64_t index) const { return index >= location && index - location < length; }
    friend bool operator==(const GFIndexRange&, const GFIndexRange&) = default;
};
