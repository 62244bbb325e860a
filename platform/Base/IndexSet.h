#pragma once
// Ordered sets of indexes and the "no index" value of the system's list operations.

#include <cstdint>
#include <limits>
#include <set>

namespace mv {

using IndexSet = std::set<int64_t>;

// The largest signed 64-bit value: no index, or (as an offset) a whole object.
inline constexpr int64_t kNotFound = std::numeric_limits<int64_t>::max();

} // namespace mv
