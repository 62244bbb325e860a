/*
 * A failing MV_CHECK ends the process and reports condition, function, file and line, while a
 * passing one lets execution go on.
 */
#include "Check.h"

#include <gtest/gtest.h>

namespace {

void indexInRange(int index, int count)
{
    MV_CHECK(index < count);
}

TEST(CheckDeathTest, NamesConditionFunctionFileAndLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(indexInRange(3, 2), R"(\(index < count\) in indexInRange, .*CheckTest\.cpp:[0-9]+)");
}

TEST(CheckTest, PassingCheckContinues)
{
    indexInRange(1, 2);
    SUCCEED();
}

} // namespace
