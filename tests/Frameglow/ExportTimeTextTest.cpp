/*
 * Checks the clock text for a number of seconds and the localized line that combines elapsed and
 * remaining time.
 */
#include <ExportTimeText.h>

#include <Localization.h>

#include <gtest/gtest.h>

TEST(ExportTimeTextTest, SecondsReadAsAClockWithMinutesAlwaysAndHoursOnlyWhenNeeded)
{
    // 3665 is 1 h, 1 min and 5 s, so minutes gain a leading zero once hours appear, while 61 stays
    // "1:01". Negative input reads as zero.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0:00"},       {7, "0:07"},       {30, "0:30"},       {59, "0:59"},        {60, "1:00"},
        {61, "1:01"},      {1807, "30:07"},   {3599, "59:59"},    {3600, "1:00:00"},   {3665, "1:01:05"},
        {36061, "10:01:01"}, {-5, "0:00"},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(ExportTimeText::timeToFormatString(seconds), QString::fromLatin1(expected)) << seconds;
}

TEST(ExportTimeTextTest, TimeNeedFillsElapsedThenRemainingTruncated)
{
    const QString format = mv::localizedString(QStringLiteral("Lan_TimeNeed"));
    // The first placeholder is filled with the elapsed time, so the next search finds the second
    // one. 59.9 gives 0:59 and 61.99 gives 1:01, cut and not rounded.
    const QString expected = QString(format).replace(format.indexOf(QStringLiteral("%@")), 2, QStringLiteral("0:59"));
    EXPECT_EQ(ExportTimeText::timeNeed(59.9, 61.99),
              QString(expected).replace(expected.indexOf(QStringLiteral("%@")), 2, QStringLiteral("1:01")));
    // Unknown or negative times read as nothing elapsed.
    EXPECT_TRUE(ExportTimeText::timeNeed(-3, std::nan("")).contains(QStringLiteral("0:00")));
}
