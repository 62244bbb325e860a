/*
 * Checks the percentile arithmetic on small known sets, then feeds a record a short run of gaps
 * and compares its totals and its per-step stalls with values worked out by hand.
 */
#include "StallRecord.h"

#include <gtest/gtest.h>

namespace {

TEST(StallRecordTest, PercentilesTakeTheNearestRank)
{
    // 1 ... 100, shuffled: the p-th percentile is p itself.
    std::vector<double> hundred;
    // 37 and 100 share no factor, so the remainders run through 0 to 99 once each, out of order.
    for (int i = 0; i < 100; ++i)
        hundred.push_back((i * 37) % 100 + 1);
    struct Case {
        std::vector<double> values;
        double p;
        double expected;
    };
    const Case cases[] = {
        {hundred, 99, 99},
        {hundred, 50, 50},
        {hundred, 100, 100},
        {hundred, 0.5, 1},
        {{5, 1, 3}, 99, 5},  // few values: the rank rounds up to the largest
        {{5, 1, 3}, 50, 3},
        {{7}, 99, 7},
        {{}, 99, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearestRankPercentile(c.values, c.p), c.expected) << c.values.size() << " values, p" << c.p;
}

TEST(StallRecordTest, DelaysAreWhatGapsRunOverThePeriodAndStallsNameTheirStep)
{
    // With a period of 1 the delays become 0, 0, 120, 2, 150, 0.5 and 300.
    StallRecord record(1.0);
    record.addGap(0.6); // early: no delay
    record.beginStep("import");
    record.addGap(1.0);
    record.addGap(121.0, "Timer to QTimer");
    record.addGap(3.0);
    record.addGap(151.0, "Drop to TLTimeLineView");
    record.beginStep("play");
    record.addGap(1.5);
    record.beginStep("build");
    record.addGap(301.0);

    EXPECT_EQ(record.count(), 7u);
    EXPECT_DOUBLE_EQ(record.longest(), 300.0);
    EXPECT_EQ(record.countAbove(100.0), 3u);
    // Sorted, they are 0, 0, 0.5, 2, 120, 150, 300; the rank is ceil(3.5) = 4, hence 2.
    EXPECT_DOUBLE_EQ(record.percentile(50), 2.0);

    // The unnamed step and "play" stay under 100 and get no entry; "import" has two long delays,
    // 120 and 150, and takes the cause of the longer.
    const auto stalls = record.stepsAbove(100.0);
    ASSERT_EQ(stalls.size(), 2u);
    EXPECT_EQ(stalls[0].step, "import");
    EXPECT_DOUBLE_EQ(stalls[0].longestMs, 150.0);
    EXPECT_EQ(stalls[0].count, 2u);
    EXPECT_EQ(stalls[0].cause, "Drop to TLTimeLineView");
    EXPECT_EQ(stalls[1].step, "build");
    EXPECT_DOUBLE_EQ(stalls[1].longestMs, 300.0);
    EXPECT_EQ(stalls[1].cause, "");
}

} // namespace
