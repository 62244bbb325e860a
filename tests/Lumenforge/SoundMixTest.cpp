/*
 * Checks that MixSound2 adds 16-bit samples into the destination in place, clamps sums to the
 * 16-bit range and takes its length in bytes.
 */
#include <MixSound2.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(MixSound2Test, AddsWithSaturationInsteadOfWrapping)
{
    struct Case {
        int16_t destination, source, expected;
    };
    // 32000 + 1000 = 33000 is held at 32767, where wrapping would give -32536; 32767 - 32768 = -1
    // fits and passes unclamped.
    const std::vector<Case> cases {
        { 100, 200, 300 },
        { 1000, -3000, -2000 },
        { 32000, 1000, 32767 },
        { -32000, -1000, -32768 },
        { 32767, 32767, 32767 },
        { -32768, -32768, -32768 },
        { 32767, -32768, -1 },
        { 0, 0, 0 },
    };
    for (const auto& c : cases) {
        // A copy, since the mix writes into its destination and the case is const.
        int16_t destination = c.destination;
        MixSound2(&destination, &c.source, 2);
        EXPECT_EQ(destination, c.expected) << c.destination << " + " << c.source;
    }
}

TEST(MixSound2Test, MixesWholeSamplesOnlyAndNothingBelowTwoBytes)
{
    std::vector<int16_t> destination { 1, 2, 3 };
    const std::vector<int16_t> source { 10, 20, 30 };
    MixSound2(destination.data(), source.data(), 5); // two whole samples and a stray byte
    EXPECT_EQ(destination, (std::vector<int16_t> { 11, 22, 3 }));
    // None of these sizes holds a whole sample, so the earlier sums must stay.
    for (const int size : { 1, 0, -4 }) {
        MixSound2(destination.data(), source.data(), size);
        EXPECT_EQ(destination, (std::vector<int16_t> { 11, 22, 3 })) << size;
    }
}

} // namespace
