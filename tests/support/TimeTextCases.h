#pragma once
// The times every time-text formatter of the program is checked with, in seconds, and what each
// formatter makes of them. A formatter joins by adding its column.

#include <array>

struct TimeTextCase {
    double seconds;
    const char* drawTimeDescStr;            // "mm:ss", "hh:mm:ss" from an hour on
    const char* formatTimeDescStr;          // the same, hours unpadded from ten hours on
    const char* timeStringFromTimeIntValue; // hundredths: "h:mm:ss.hh"
    const char* stringFromTimeValue;        // hundredths: "h:mm:ss.hh"; nothing below 0
};

inline constexpr std::array<TimeTextCase, 7> kTimeTextCases {{
    {5, "00:05", "00:05", "0:00:05.00", "0:00:05.00"},
    {65, "01:05", "01:05", "0:01:05.00", "0:01:05.00"},
    {3599.9, "59:59", "59:59", "0:59:59.90", "0:59:59.90"},
    {3600, "01:00:00", "01:00:00", "1:00:00.00", "1:00:00.00"},
    {35999, "09:59:59", "09:59:59", "9:59:59.00", "9:59:59.00"},
    {36000, "10:00:00", "10:00:00", "10:00:00.00", "10:00:00.00"},
    {-5, "00:00", "00:00", "0:00:00.00", nullptr},
}};
