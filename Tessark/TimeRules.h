#pragma once
// The one rule for times held by the model, used by the edits, the preferences and the project
// reader alike: every time is a finite number of seconds, starts and lengths are never negative,
// a length the user sets is more than nothing, and a used part lies inside its file.

#include <cmath>

namespace TimeRules {

// A start on a track, or a place in a file.
inline bool isStart(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0;
}

// A length as stored (an item may have shrunk to nothing).
inline bool isLength(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0;
}

// A length given to a new or changed item, or a default length.
inline bool isPositiveLength(double seconds)
{
    return std::isfinite(seconds) && seconds > 0;
}

// The used part [start, stop] of a file of `fileLength` seconds.
inline bool isUsedPart(double start, double stop, double fileLength)
{
    return isStart(start) && isStart(stop) && isLength(fileLength) && start <= stop && stop <= fileLength;
}

} // namespace TimeRules
