#pragma once
// The build sheet's time texts: a count of seconds as "s(s)", "m:s(s)" or "h:m:s(s)" (numbers not
// padded), and the elapsed and remaining time in the "Lan_TimeNeed" sentence.

#include <QString>

#include <cstdint>

class ExportTimeText {
public:
    static QString timeToFormatString(int32_t seconds);
    // Both times truncated to whole seconds.
    static QString timeNeed(double elapsedSeconds, double remainingSeconds);
};
