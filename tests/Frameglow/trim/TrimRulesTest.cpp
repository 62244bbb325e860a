// The trim editors' rules: marks from handles, crossing marks, stepping, the commit's values,
// the stream pop-ups, the volume and the window's frames.
#include <TrimRules.h>

#include <gtest/gtest.h>

namespace {

using namespace trim;

// Marks and lengths in these rules are whole microseconds, while the values that go to or come
// from a clip are seconds as doubles.
constexpr int64_t kSecond = 1'000'000;

// The handle alone gives fraction times length, here 0.1 of 100 s = 10 s. For a movie the shown
// frame's time replaces it when the two are at most 1 s apart, the limit included: 10.4 s and 11 s
// are taken, 11.5 s falls back to 10 s. A sound keeps the handle's time.
TEST(TrimRulesTest, MarkFromHandleTrustsTheShownFrameWithinOneSecond)
{
    struct Case {
        const char* what;
        float handle;
        bool music;
        int64_t frameUs;
        int64_t expectedUs;
    };
    const int64_t length = 100 * kSecond;
    const Case cases[] = {
        {"frame 0.4 s after the handle", 0.1F, false, 10'400'000, 10'400'000},
        {"frame 1.5 s after the handle", 0.1F, false, 11'500'000, 10'000'000},
        {"frame exactly 1 s after", 0.1F, false, 11'000'000, 11'000'000},
        {"frame 1 s before", 0.1F, false, 9'000'000, 9'000'000},
        {"sound ignores frame times", 0.1F, true, 10'400'000, 10'000'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(markFromHandle(c.handle, length, c.music, c.frameUs), c.expectedUs) << c.what;
}

// Only the mark being corrected moves, and only if the start lies after the stop. With start 8 s
// and stop 5 s, separatedStart() gives 5 - 1.5 = 3.5 s, while separatedStop() gives 8 + 1 = 9 s.
TEST(TrimRulesTest, CrossingMarksAreSeparatedByTheConnectedDuration)
{
    EXPECT_EQ(separatedStart(8 * kSecond, 5 * kSecond, 1.5), 3'500'000);
    EXPECT_EQ(separatedStart(4 * kSecond, 5 * kSecond, 1.5), 4 * kSecond) << "in order: unchanged";
    EXPECT_EQ(separatedStop(8 * kSecond, 5 * kSecond, 1.0), 9 * kSecond);
    EXPECT_EQ(separatedStop(4 * kSecond, 5 * kSecond, 1.0), 5 * kSecond);
    EXPECT_EQ(separatedStart(8 * kSecond, 5 * kSecond, 0.0), 5 * kSecond) << "sound: the marks meet";
}

// The second argument selects sound (steps of 0.1 s instead of 1 s), the third says that the start
// mark is moving. From 0.4 s a movie step gives -0.6 s, which is raised to 0 for the start mark;
// for the stop mark the negative value comes back as it is.
TEST(TrimRulesTest, SteppingBackStopsTheStartMarkAtZero)
{
    EXPECT_EQ(stepBack(400'000, false, true), 0) << "movie start mark at 0.4 s";
    EXPECT_EQ(stepBack(400'000, false, false), -600'000) << "only the start mark is held at 0";
    EXPECT_EQ(stepBack(3 * kSecond, false, true), 2 * kSecond);
    EXPECT_EQ(stepBack(3 * kSecond, true, true), 2'900'000) << "sound steps a tenth";
    EXPECT_EQ(stepBack(50'000, true, true), 0);
    EXPECT_EQ(stepForwardMusic(2'900'000), 3 * kSecond);
}

// The last argument is the minimum span in seconds, which holds 1 s for the clip itself plus the
// neighbours' shares. A minimum of 1.0 therefore takes nothing off 7.5 - 2 = 5.5 s, and a minimum
// of 5.0 takes 4 s off a 5 s span.
TEST(TrimRulesTest, CommitDurationIsTheSpanLessTheNeighboursShares)
{
    const MovieTrimValues plain = movieTrimValues(2 * kSecond, 7'500'000, 1.0);
    EXPECT_DOUBLE_EQ(plain.trimStart, 2.0);
    EXPECT_DOUBLE_EQ(plain.trimStop, 7.5);
    EXPECT_DOUBLE_EQ(plain.duration, 5.5);

    // Transitions of 4 s over two photos on both sides: 1.0 + 2 + 2; the minimum span gives 1 s.
    const MovieTrimValues minimum = movieTrimValues(10 * kSecond, 15 * kSecond, 5.0);
    EXPECT_DOUBLE_EQ(minimum.duration, 1.0);
}

// Fractions are cut off, not rounded: 2.0000009 s is 2,000,000.9 microseconds and becomes
// 2,000,000, and a third of 10 s is 333 hundredths.
TEST(TrimRulesTest, ConversionsTruncate)
{
    EXPECT_EQ(markFromSeconds(2.0000009), 2'000'000);
    EXPECT_EQ(hundredthsOfFraction(0.5F, 65.4), 3270);
    EXPECT_EQ(hundredthsOfFraction(1.0F / 3.0F, 10.0), 333);
    EXPECT_FLOAT_EQ(handleFromSeconds(5.0, 60.0), 1.0F / 12.0F);
    EXPECT_EQ(handleFromSeconds(5.0, 0.0), 0.0F) << "an unreadable length does not divide by zero";
}

// The second value of the result is a length, not an end: the handles 0.25 and 0.75 of 8 s give a
// start at 2 s and a length of 4 s. The pair -1, -1 stands for the whole file.
TEST(TrimRulesTest, SectionPlayCoversTheMarkedPartOrTheWholeFile)
{
    EXPECT_EQ(playSection(true, 0.25F, 0.75F, 8 * kSecond), (PlaySection {2 * kSecond, 4 * kSecond}));
    EXPECT_EQ(playSection(false, 0.25F, 0.75F, 8 * kSecond), (PlaySection {-1, -1}));
}

// An equal volume returns the flag passed in, so a change made elsewhere in the editor stays
// pending. The mute toggle keeps no earlier level: 100 goes to 0, and 0 goes to 256.
TEST(TrimRulesTest, VolumeMarksAChangeOnlyWhenItDiffersFromTheClip)
{
    EXPECT_TRUE(needSaveAfterVolume(128, 256, false));
    EXPECT_FALSE(needSaveAfterVolume(256, 256, false));
    EXPECT_TRUE(needSaveAfterVolume(256, 256, true)) << "an equal value leaves the flag";
    EXPECT_EQ(toggledMuteVolume(0), 256.0);
    EXPECT_EQ(toggledMuteVolume(256), 0.0);
    EXPECT_EQ(toggledMuteVolume(100), 0.0);
}

TEST(TrimRulesTest, SubtitlePopUpListsStreamsThenTheTwoChoices)
{
    EXPECT_EQ(subtitleItems({}), (QStringList {kNoSubtitle, kPlugInSubtitles}));
    EXPECT_EQ(subtitleItems({"English", "French"}), (QStringList {"English", "French", kNoSubtitle, kPlugInSubtitles}));

    struct Case {
        const char* what;
        int64_t clipIndex;
        QString plugIn;
        std::optional<int> expected;
    };
    // Rows and stream indexes are different numbers. Streams 3 and 5 fill rows 0 and 1, so "no
    // subtitle" is row 2 and the external file row 3. The external path is looked at before the
    // clip's index, and an index the file lacks selects no row at all.
    const QList<int> streams {3, 5};
    const Case cases[] = {
        {"external file wins", 5, "/x.srt", 3},
        {"no subtitle", -1, "", 2},
        {"a clip that never chose", -2, "", 2},
        {"second stream", 5, "", 1},
        {"a stream the file lacks", 9, "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(subtitleSelection(streams, c.clipIndex, c.plugIn), c.expected) << c.what;
}

// This is the way back from a row to a choice: row 1 is stream 5, and the two rows after the
// streams are the fixed choices. The code that builds the rows and the code that reads them must
// agree on this order.
TEST(TrimRulesTest, SubtitleChoicesAndTheirChanges)
{
    const QList<int> streams {3, 5};
    const SubtitleChoice stream = subtitleChoice(1, streams);
    EXPECT_EQ(stream.kind, SubtitleChoice::Kind::Stream);
    EXPECT_EQ(stream.streamIndex, 5);
    EXPECT_EQ(subtitleChoice(2, streams).kind, SubtitleChoice::Kind::None);
    EXPECT_EQ(subtitleChoice(3, streams).kind, SubtitleChoice::Kind::PlugIn);

    // Picking a stream overwrites the flag, so true turns into false when clip and choice already
    // match. Picking "no subtitle" can only raise it.
    EXPECT_FALSE(needSaveAfterSubtitle(stream, 5, "", true)) << "a stream assigns its own comparison";
    EXPECT_TRUE(needSaveAfterSubtitle(stream, 5, "/x.srt", false)) << "the external file is dropped";
    EXPECT_TRUE(needSaveAfterSubtitle(stream, 3, "", false));
    const SubtitleChoice none = subtitleChoice(2, streams);
    EXPECT_FALSE(needSaveAfterSubtitle(none, -1, "", false));
    EXPECT_FALSE(needSaveAfterSubtitle(none, -2, "", false));
    EXPECT_TRUE(needSaveAfterSubtitle(none, -1, "", true)) << "nothing to drop leaves the flag";
    EXPECT_TRUE(needSaveAfterSubtitle(none, 3, "", false));
}

TEST(TrimRulesTest, SoundPopUpOffersNoSoundForASilentFile)
{
    EXPECT_EQ(soundItems({}), QStringList {kNoSound});
    EXPECT_EQ(soundItems({"Stereo", "Commentary"}), (QStringList {"Stereo", "Commentary"}));
    // Stream 4 is the second in the list and so row 1. Unlike the subtitles there is no row for -1
    // when the file has sound, hence no selection.
    EXPECT_EQ(soundSelection({1, 4}, 4), 1);
    EXPECT_EQ(soundSelection({1, 4}, -1), std::nullopt);
}

// The frames count y from the bottom edge; flipped() turns them into widget coordinates, here 400
// - 38 - 30 = 332. The volume window is centred over its button, 500 + 12 - 20 = 492, and ends at
// the button's top, 700 - 120 = 580.
TEST(TrimRulesTest, WindowFramesAndThePopUpPlace)
{
    EXPECT_EQ(moviePlayerFrame({600, 400}), QRectF(1, 80, 598, 320));
    EXPECT_EQ(movieTrimViewFrame({600, 400}), QRectF(0, 40, 498, 40));
    EXPECT_EQ(editionPlayerFrame({600, 400}), QRectF(1, 68, 598, 332));
    EXPECT_EQ(editionTrimViewFrame({600, 400}), QRectF(80, 38, 440, 30));
    EXPECT_EQ(flipped(QRectF(80, 38, 440, 30), 400), QRect(80, 332, 440, 30));
    EXPECT_EQ(soundControlWindowOrigin(QRect(500, 700, 24, 24), QSize(40, 120)), QPoint(492, 580));
}

} // namespace
