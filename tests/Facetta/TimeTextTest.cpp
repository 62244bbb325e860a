/*
 * Compares the time formatters with a table of expected texts and then with values at their own
 * limits. Some formatters take seconds as a double and others whole hundredths, so the table test
 * converts each entry before calling them.
 */
#include "KDCustomView.h"
#include "VRCommon.h"

#include <TimeTextCases.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(TimeTextTest, SharedTable)
{
    for (const TimeTextCase& c : kTimeTextCases) {
        SCOPED_TRACE(c.seconds);
        // Rounds instead of truncating, because a product such as 0.29 × 100 comes out just under
        // 29 in binary and would lose a hundredth.
        const auto hundredths = static_cast<std::int64_t>(std::llround(c.seconds * 100));
        // Starts at a value the formatter cannot return, so the check below proves that it was
        // written. Negative times give 0 whole seconds.
        std::int64_t whole = -1;
        EXPECT_EQ(VRCommon::drawTimeDescStr(c.seconds, &whole), QLatin1String(c.drawTimeDescStr));
        EXPECT_EQ(whole, std::max<std::int64_t>(0, static_cast<std::int64_t>(c.seconds)));
        EXPECT_EQ(VRCommon::drawTimeDescStr(c.seconds), QLatin1String(c.drawTimeDescStr));
        EXPECT_EQ(VRCommon::formatTimeDescStr(c.seconds), QLatin1String(c.formatTimeDescStr));
        EXPECT_EQ(VRCommon::timeStringFromTimeIntValue(static_cast<std::int32_t>(hundredths), true),
                  QLatin1String(c.timeStringFromTimeIntValue));
        // A null entry means the table holds no expected text for this formatter.
        if (c.stringFromTimeValue) {
            EXPECT_EQ(KDCustomView::stringFromTimeValue(static_cast<std::uint64_t>(hundredths)),
                      QLatin1String(c.stringFromTimeValue));
        }
    }
}

TEST(TimeTextTest, FormattersAtTheirOwnBoundaries)
{
    // 366100 hundredths are 3661 seconds: one hour, one minute, one second. The flag only adds the
    // hundredths.
    EXPECT_EQ(VRCommon::timeStringFromTimeIntValue(366100, true), QStringLiteral("1:01:01.00"));
    EXPECT_EQ(VRCommon::timeStringFromTimeIntValue(366100, false), QStringLiteral("1:01:01"));
    EXPECT_EQ(VRCommon::timeStringFromTimeIntValue(-5, false), QStringLiteral("0:00:00"));
    EXPECT_EQ(VRCommon::formatTimeDescStr(599), QStringLiteral("09:59"));
    EXPECT_EQ(VRCommon::formatTimeDescStr(600), QStringLiteral("10:00"));
    // The fraction is cut off and not rounded up. Hours appear only once they are needed, as in
    // 3725 = 3600 + 2 × 60 + 5.
    EXPECT_EQ(VRCommon::formatTimeDescStr(65.5), QStringLiteral("01:05"));
    EXPECT_EQ(VRCommon::formatTimeDescStr(3725), QStringLiteral("01:02:05"));
    EXPECT_EQ(VRCommon::formatTimeDescStr(40000), QStringLiteral("11:06:40"));
    // 1234.56 seconds are 20 minutes and 34.56 seconds; the hour is shown even when it is zero.
    EXPECT_EQ(KDCustomView::stringFromTimeValue(123456), QStringLiteral("0:20:34.56"));
    EXPECT_EQ(KDCustomView::stringFromTimeValue(360000), QStringLiteral("1:00:00.00"));
    // Times past what 32 bits count, and what is not a number, give texts, not undefined casts.
    EXPECT_FALSE(VRCommon::formatTimeDescStr(1e12).isEmpty());
    EXPECT_EQ(VRCommon::drawTimeDescStr(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("00:00"));
}

} // namespace
