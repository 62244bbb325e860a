/*
 * Checks the stored settings: what reads back when nothing is stored, how values and colours
 * survive a round trip, and what each effect option stands for. The fixture supplies an in-memory
 * store for each test, so values set in one test do not reach the next. The table test then maps
 * option numbers to a motion, to what goes between photos, and to whether transitions are made.
 */
#include "ModelFixture.h"

namespace {

using EffectOption::Between;
using EffectOption::Motion;

class JYConfigTest : public ModelTest { };

TEST_F(JYConfigTest, NothingStoredReadsAsTheDocumentedDefaults)
{
    // Not 0, because 0 is an option of its own in the table below.
    EXPECT_EQ(JYConfig::effectOption(), 9223372036854775807ULL);
    EXPECT_FALSE(JYConfig::autoCrop());
    EXPECT_EQ(JYConfig::imageDefaultDuration(), 0.0);
    EXPECT_FALSE(JYConfig::defaultFontName());
    EXPECT_EQ(JYConfig::defaultFontSize(), 0.0f);
    EXPECT_EQ(JYConfig::defaultFontColor(), mv::Rgba::white());
}

TEST_F(JYConfigTest, ValuesPersistUnderTheDataPrefix)
{
    JYConfig::setEffectOption(5);
    JYConfig::setImageDefaultDuration(4.0);
    JYConfig::setDefaultFontName(QStringLiteral("Georgia"));
    // Reads the store directly, since a changed key would leave settings already saved unread.
    EXPECT_EQ(mv::UserDefaults::standard().integerForKey(QStringLiteral("Data_effectOption")), 5);
    EXPECT_EQ(JYConfig::effectOption(), 5u);
    EXPECT_EQ(JYConfig::imageDefaultDuration(), 4.0);
    EXPECT_EQ(JYConfig::defaultFontName(), QStringLiteral("Georgia"));
    // Setting no name removes the key and does not store an empty text.
    JYConfig::setDefaultFontName(std::nullopt);
    EXPECT_FALSE(JYConfig::defaultFontName());
    EXPECT_FALSE(mv::UserDefaults::standard().contains(QStringLiteral("Data_defaultFontName")));
}

TEST_F(JYConfigTest, ColourTexts)
{
    const mv::Rgba red { 1, 0, 0, 1 };
    JYConfig::setDefaultFontColor(red);
    EXPECT_EQ(JYConfig::defaultFontColor(), red);
    // A text with three parts, lacking alpha, falls back to white.
    EXPECT_EQ(JYConfig::colorFromRGBAString(QStringLiteral("1:0:0")), mv::Rgba::white());
    EXPECT_EQ(JYConfig::colorFromRGBAString(JYConfig::rgbaStringFromColor(red)), red);
}

TEST_F(JYConfigTest, EffectOptionTable)
{
    struct Case {
        uint64_t option;
        Motion motion;
        Between between;
        bool transitions;
    };
    // From 1 to 8, odd options give Ken Burns and even ones no motion, while each pair shares one
    // choice of what goes between. Numbers beyond the table act like 8.
    const Case cases[] = {
        { 0, Motion::Random, Between::TransitionOrTheme, true },
        { 1, Motion::KenBurns, Between::TransitionOrTheme, true },
        { 2, Motion::None, Between::TransitionOrTheme, true },
        { 3, Motion::KenBurns, Between::ThemeOnly, false },
        { 4, Motion::None, Between::ThemeOnly, false },
        { 5, Motion::KenBurns, Between::TransitionOnly, true },
        { 6, Motion::None, Between::TransitionOnly, true },
        { 7, Motion::KenBurns, Between::Nothing, false },
        { 8, Motion::None, Between::Nothing, false },
        { JYConfig::kEffectOptionNotSet, Motion::None, Between::Nothing, false },
        { ~0ULL, Motion::None, Between::Nothing, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(EffectOption::motionFor(c.option), c.motion);
        EXPECT_EQ(EffectOption::betweenFor(c.option), c.between);
        EXPECT_EQ(EffectOption::makesTransitions(c.option), c.transitions);
    }
    JYConfig::setEffectOption(~0ULL);
    // The highest bit must survive the store too.
    EXPECT_EQ(JYConfig::effectOption(), ~0ULL);
}

} // namespace
