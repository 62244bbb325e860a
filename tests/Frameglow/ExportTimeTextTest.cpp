#include <ExportTimeText.h>

#include <Localization.h>

#include <gtest/gtest.h>

TEST(ExportTimeTextTest, SecondsAreWrittenUnpaddedWithMinutesAndHoursOnlyWhenNeeded)
{
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0(s)"},      {59, "59(s)"},     {60, "1:0(s)"},     {61, "1:1(s)"},
        {3599, "59:59(s)"}, {3600, "1:0:0(s)"}, {3665, "1:1:5(s)"}, {36061, "10:1:1(s)"},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(ExportTimeText::timeToFormatString(seconds), QString::fromLatin1(expected)) << seconds;
}

TEST(ExportTimeTextTest, TimeNeedFillsElapsedThenRemainingTruncated)
{
    const QString format = mv::localizedString(QStringLiteral("Lan_TimeNeed"));
    const QString expected = QString(format).replace(format.indexOf(QStringLiteral("%@")), 2, QStringLiteral("59(s)"));
    EXPECT_EQ(ExportTimeText::timeNeed(59.9, 61.99),
              QString(expected).replace(expected.indexOf(QStringLiteral("%@")), 2, QStringLiteral("1:1(s)")));
    // Unknown or negative times read as nothing elapsed.
    EXPECT_TRUE(ExportTimeText::timeNeed(-3, std::nan("")).contains(QStringLiteral("0(s)")));
}
