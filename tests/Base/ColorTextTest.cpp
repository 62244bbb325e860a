/*
 * Writes colors as four colon-separated numbers and reads them back, in a unit form and a byte
 * form, under German number rules. The fixture switches both locales before each test and restores
 * them after it, so a comma decimal or a lenient parser fails the comparisons.
 */
#include "ColorText.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using mv::Rgba;

namespace {

// Runs the tests of this file with a comma-decimal locale, both Qt's and the C library's,
// so that any locale-dependent formatting or parsing shows.
class ColorTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousQt_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // A null locale only asks for the current name. It is copied into a string because the
        // next setlocale call may overwrite the returned text.
        previousC_ = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale must be installed";
    }
    void TearDown() override
    {
        QLocale::setDefault(previousQt_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }

private:
    QLocale previousQt_;
    std::string previousC_;
};

TEST_F(ColorTextTest, UnitTextRoundTripsUnderCommaLocale)
{
    const Rgba color {0.25, 0.5, 0.125, 0.75};
    const QString text = mv::unitColorText(color);
    EXPECT_EQ(text, QStringLiteral("0.250000:0.500000:0.125000:0.750000"));
    EXPECT_EQ(mv::parseUnitColorText(text), color);
}

TEST_F(ColorTextTest, ByteTextRoundTripsUnderCommaLocale)
{
    // The byte form scales only red, green and blue, so 128/255 becomes 128 while alpha stays 0.5.
    const Rgba color {1.0, 0.0, 128.0 / 255.0, 0.5};
    const QString text = mv::byteColorText(color);
    EXPECT_EQ(text, QStringLiteral("255:0:128:0.5"));
    const auto parsed = mv::parseByteColorText(text);
    ASSERT_TRUE(parsed);
    EXPECT_DOUBLE_EQ(parsed->blue, 128.0 / 255.0);
    EXPECT_DOUBLE_EQ(parsed->alpha, 0.5);
}

TEST_F(ColorTextTest, TextsWithoutFourNumbersReadAsTheFallback)
{
    const Rgba none {0, 0, 0, 0};
    // 0,5 is a valid number in German and nan is one to many parsers, yet both must read as no
    // color.
    for (const char* text : {"1:1:1", "1:1:1:1:1", "", "0,5:0:0:1", "a:b:c:d", "1:1::1", "nan:0:0:1"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(mv::parseUnitColorText(QString::fromUtf8(text)));
        EXPECT_EQ(mv::parseUnitColorText(QString::fromUtf8(text), Rgba::white()), Rgba::white());
        EXPECT_EQ(mv::parseByteColorText(QString::fromUtf8(text), none), none);
    }
}

} // namespace
