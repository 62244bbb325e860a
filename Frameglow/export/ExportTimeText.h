#pragma once
// The build sheet's time texts: a count of seconds as a clock reads it, "m:ss" or "h:mm:ss"
// ("0:30", "1:05", "1:01:05"), and the elapsed and remaining time in the "Lan_TimeNeed" sentence.

#include <QString>

#include <cstdint>

class ExportTimeText {
public:
    static QString timeToFormatString(int32_t seconds);
    // Both times truncated to whole seconds.
    static QString timeNeed(double elapsedSeconds, double remainingSeconds);
};
