/*
 * Checks how subtitle text becomes timed cues: SubRip files are parsed whole, single ASS events
 * are reduced to plain text, and cues can also be added one at a time. Cues are then looked up by
 * a time in microseconds.
 */
#include "SubtitleCues.h"

#include <gtest/gtest.h>

namespace {

using codara::SubtitleCues;

TEST(SubtitleCuesTest, SubRipCuesAreShownInTheirTimes)
{
    // Two of the four cues survive: the third has an unreadable start and the fourth ends before
    // it starts. The second shows that a point works as well as a comma, that .5 means 500 ms, and
    // that position marks after the times are ignored.
    const SubtitleCues cues = SubtitleCues::fromSubRip("\xEF\xBB\xBF" // byte-order mark
                                                       "1\r\n00:00:01,000 --> 00:00:02,500\r\n<i>Hello</i>\r\nworld\r\n\r\n"
                                                       "2\n00:01:00.5 --> 00:01:01,000 X1:10 X2:20\n{\\an8}Top\n\n"
                                                       "3\nbroken --> 00:00:09,000\nnever shown\n\n"
                                                       "4\n00:00:05,000 --> 00:00:04,000\nends before it starts\n");
    ASSERT_EQ(cues.count(), 2u);
    struct Case {
        int64_t timeUs;
        const char* text;
    };
    // A cue includes its start but not its end, so "Hello" is there at 2,499,999 and gone at
    // 2,500,000. 8,000,000 lies before the broken cue's end.
    const Case cases[] = {
        {999999, ""}, {1000000, "Hello\nworld"}, {2499999, "Hello\nworld"}, {2500000, ""}, {60500000, "Top"},
        {60999999, "Top"}, {61000000, ""}, {8000000, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cues.textAt(c.timeUs).toStdString(), c.text) << c.timeUs;
}

TEST(SubtitleCuesTest, Latin1FilesAndOverlappingCuesAreRead)
{
    // A lone E9 byte is not valid UTF-8, so the text has to be read as Latin-1. Where cues
    // overlap, their texts are joined by a line break.
    const SubtitleCues cues = SubtitleCues::fromSubRip("1\n00:00:00,000 --> 00:00:03,000\nCaf\xE9\n\n"
                                                       "2\n00:00:01,000 --> 00:00:02,000\nsecond\n");
    EXPECT_EQ(cues.textAt(1500000), QStringLiteral("Caf\u00E9\nsecond"));
    EXPECT_EQ(cues.textAt(2500000), QStringLiteral("Caf\u00E9"));
}

TEST(SubtitleCuesTest, AssEventsGiveTheirPlainText)
{
    // The text starts after the eighth comma, so the comma in "One, two" stays.
    EXPECT_EQ(SubtitleCues::plainTextOfAssEvent(QStringLiteral("0,0,Default,,0,0,0,,{\\b1}One, two\\Nthree")),
              QStringLiteral("One, two\nthree"));
    EXPECT_EQ(SubtitleCues::plainTextOfAssEvent(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(SubtitleCuesTest, TheSameCueReadTwiceIsKeptOnce)
{
    SubtitleCues cues;
    cues.add({1000, 2000, QStringLiteral("a")});
    cues.add({1000, 2000, QStringLiteral("a")});
    EXPECT_EQ(cues.count(), 1u);
}

} // namespace
