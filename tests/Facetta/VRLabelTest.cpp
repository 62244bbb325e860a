/*
 * Checks a label that shortens its title to fit, places its text box by alignment and paints the
 * result. Shortening and placing are static functions of plain sizes, so they are tested with
 * exact numbers and no font. Only the last test paints, and it looks just for the side on which
 * the text lands.
 */
#include "VRLabel.h"

#include <gtest/gtest.h>

namespace {

TEST(VRLabelTest, ShortensByItsOwnCharacterCount)
{
    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    struct Case {
        const char* name;
        QString title;
        double textWidth;
        double labelWidth;
        QString expected;
    };
    const Case cases[] = {
        // round(95) + 13 >= 100; 20 x 100 / 95 - 6 = 15.05.
        {"too long", twenty, 95, 100, QStringLiteral("abcdefghijklmno...")},
        {"fits", twenty, 86.4, 100, twenty},
        {"just too long", twenty, 86.5, 100, QStringLiteral("abcdefghijklmnopq...")},
        // 20 x 10 / 95 - 6 is below zero: no characters are left.
        {"very narrow", twenty, 95, 10, QStringLiteral("...")},
        {"empty", QString(), 0, 10, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VRLabel::shortenedTitle(c.title, c.textWidth, c.labelWidth), c.expected);
    }
    // A character of two code units is kept whole or left out.
    const QString pairs = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600\U0001F600\U0001F600\U0001F600");
    // There are 9 code units and 9 x 80 / 90 - 6 = 2, which would split the first pair, so only
    // "a" is kept.
    EXPECT_EQ(VRLabel::shortenedTitle(pairs, 90, 80), QStringLiteral("a..."));
}

TEST(VRLabelTest, TextBoxByAlignment)
{
    // A text 38 x 14 gives a box 40 x 20, centred vertically in a 100 x 30 label.
    const QSizeF text(38, 14);
    const QSizeF label(100, 30);
    EXPECT_EQ(VRLabel::textBox(text, label, VRLabel::kAlignRight), QRectF(60, 5, 40, 20));
    EXPECT_EQ(VRLabel::textBox(text, label, VRLabel::kAlignCenter), QRectF(30, 5, 40, 20));
    EXPECT_EQ(VRLabel::textBox(text, label, 0), QRectF(5, 5, 40, 20));
    EXPECT_EQ(VRLabel::textBox(text, label, 4), QRectF(5, 5, 40, 20));
    // Fractions are dropped before the margins are added: 38 + 2 and 14 + 6.
    EXPECT_EQ(VRLabel::textBox({38.7, 14.9}, label, 0).size(), QSizeF(40, 20));
}

TEST(VRLabelTest, DrawsItsTextInItsColourWithinTheBox)
{
    QWidget window;
    VRLabel label(&window);
    label.resize(120, 30);
    label.setBDrawBackground(true);
    label.setBackGroundColor(QColor(Qt::black));
    label.setTextColor(Qt::white);
    label.setTextAlignment(VRLabel::kAlignRight);
    label.setTextTitle(QStringLiteral("MMMM"));
    const QImage drawn = label.grab().toImage();
    int leftmost = drawn.width();
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixelColor(x, y).lightness() > 200)
                leftmost = std::min(leftmost, x);
    // The exact start depends on the font, so it is enough that the first bright pixel lies in the
    // right half.
    EXPECT_GT(leftmost, 60);
    EXPECT_LT(leftmost, drawn.width());
}

} // namespace
