/*
 * Checks that fourCC2Str reads a 32-bit code from its top byte down and stops at the first zero
 * byte: 0x61006364 gives "a" and drops the two bytes after it.
 */
#include <FourCC.h>

#include <gtest/gtest.h>

namespace {

TEST(FourCCTest, MostSignificantByteFirstAndAZeroByteEndsTheText)
{
    struct Case {
        uint32_t code;
        const char* text;
    };
    const Case cases[] = {
        {0x61626364, "abcd"}, // 'abcd'
        {0x61006364, "a"},    // zero in the second byte
        {0x00616263, ""},     // zero first
        {0x6D703461, "mp4a"},
        {0x20202020, "    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fourCC2Str(c.code), QString::fromLatin1(c.text));
    }
}

} // namespace
