/*
 * Checks the title editor's rules by calling free functions with plain values and comparing the
 * results; no editor window is built here. Most tests walk a table of cases in a loop and print
 * the failing input, so one bad row does not hide the others. The tests share no state and can run
 * in any order. Points and rectangles count y upwards from the bottom edge, while widgets count it
 * downwards.
 */
#include <TitleEditRules.h>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace TitleEditRules;

// The assertions below stream this after a failure, since a QPointF has no standard stream output
// of its own.
std::string text(QPointF point)
{
    return "(" + std::to_string(point.x()) + ", " + std::to_string(point.y()) + ")";
}

TEST(TitleEditRulesTest, PointsOfTheEditorAreNormalisedAboutTheCentreAndBecomeTemplatePositions)
{
    // Normalised values run from -1 to 1 about the centre, title positions from 0 to 1 from the
    // bottom left. For (160, 270): 160 / 320 - 1 = -0.5 and 270 / 180 - 1 = 0.5, then (-0.5 + 1) /
    // 2 = 0.25 and (0.5 + 1) / 2 = 0.75.
    const QSizeF frame(640, 360);
    const struct {
        QPointF point;
        QPointF normalised;
        QPointF titlePosition;
    } cases[] = {
        { { 320, 180 }, { 0, 0 }, { 0.5, 0.5 } }, // the centre
        { { 640, 360 }, { 1, 1 }, { 1, 1 } }, // top right (y-up)
        { { 0, 0 }, { -1, -1 }, { 0, 0 } }, // bottom left
        { { 160, 270 }, { -0.5, 0.5 }, { 0.25, 0.75 } },
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(convertToTitlePosition(entry.point, frame), entry.normalised) << text(entry.point);
        EXPECT_EQ(titlePositionFromNormalised(entry.normalised), entry.titlePosition) << text(entry.point);
        // The inverse of the call before it, so each row also proves that a position survives the
        // round trip.
        EXPECT_EQ(normalisedFromTitlePosition(entry.titlePosition), entry.normalised) << text(entry.point);
    }
    // A view without size has no place to give.
    EXPECT_EQ(convertToTitlePosition({ 10, 10 }, QSizeF(0, 0)), QPointF(0, 0));
}

TEST(TitleEditRulesTest, APointerIsKeptInsideTheView)
{
    // Each axis is limited by itself: (-20, 50) loses only its x. The far edges 640 and 360 still
    // belong to the view. NaN fails every comparison, so it needs its own rule and becomes 0 while
    // the good y of 10 is kept.
    const QSizeF frame(640, 360);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        QPointF point;
        QPointF kept;
    } cases[] = {
        { { 100, 50 }, { 100, 50 } },
        { { -20, 50 }, { 0, 50 } },
        { { 700, 400 }, { 640, 360 } },
        { { 640, -1 }, { 640, 0 } },
        { { nan, 10 }, { 0, 10 } },
    };
    for (const auto& entry : cases)
        EXPECT_EQ(clampToFrame(entry.point, frame), entry.kept) << text(entry.point);
}

TEST(TitleEditRulesTest, TheGrabBoxReachesAThirdAcrossAndATwelfthUpAndDownItsEdgesIncluded)
{
    const QSizeF frame(200, 100); // one normalised unit: 100 across, 50 up
    // 100 + 0.2 * 100 = 120 across and 50 - 0.4 * 50 = 30 up. The rows then pin the reach: 30
    // pixels sideways (0.3 of a unit) still grabs and 31 does not; 4 pixels up or down (0.08)
    // grabs and 5 does not. The last row is the view's centre, which is near enough across but 20
    // too high.
    const QPointF title(0.2, -0.4); // at (120, 30)
    const struct {
        QPointF point;
        bool grabs;
    } cases[] = {
        { { 120, 30 }, true },
        { { 150, 30 }, true },
        { { 90, 30 }, true },
        { { 120, 34 }, true },
        { { 120, 26 }, true },
        { { 151, 30 }, false },
        { { 89, 30 }, false },
        { { 120, 35 }, false },
        { { 120, 25 }, false },
        { { 100, 50 }, false },
    };
    for (const auto& entry : cases)
        EXPECT_EQ(canDragTitle(entry.point, frame, title), entry.grabs) << text(entry.point);
}

TEST(TitleEditRulesTest, TheFieldsFollowTheTitlesLineCount)
{
    // The two fields have different heights, 26 and 30, so that the expected numbers show which
    // height each rule uses.
    FieldLayout loaded;
    loaded.field1 = QRectF(20, 300, 600, 26);
    loaded.field2 = QRectF(20, 200, 600, 30);
    loaded.subTitleView = QRectF(0, 100, 640, 50);
    const double height = 360;

    const FieldLayout two = fieldLayoutForLines(2, loaded, height);
    EXPECT_TRUE(two.field1Shown && two.field2Shown);
    EXPECT_EQ(two.field2, QRectF(20, 8, 600, 30));
    EXPECT_EQ(two.field1, QRectF(20, 8 + 8 + 30, 600, 26)); // above field 2 (y-up)
    // The background starts at 2 * 26 + 32 = 84 and takes the remaining 276. Field 1's height is
    // counted twice, and field 2's 30 does not enter into it.
    EXPECT_EQ(two.subTitleView, QRectF(0, 2 * 26 + 32, 640, height - (2 * 26 + 32)));

    const FieldLayout one = fieldLayoutForLines(1, loaded, height);
    EXPECT_TRUE(one.field1Shown);
    EXPECT_FALSE(one.field2Shown);
    EXPECT_EQ(one.field1, QRectF(20, 8, 600, 26));
    // With one line the background starts at 26 + 16 = 42, which is 8 above the field's upper edge
    // at 34.
    EXPECT_EQ(one.subTitleView, QRectF(0, 26 + 16, 640, height - (26 + 16)));

    // Counts other than 1 and 2 keep the loaded layout with both fields shown, so a title without
    // lines still has somewhere to type.
    for (const qint64 count : { 0, 3 }) {
        const FieldLayout kept = fieldLayoutForLines(count, loaded, height);
        EXPECT_EQ(kept.field1, loaded.field1) << count;
        EXPECT_EQ(kept.field2, loaded.field2) << count;
        EXPECT_EQ(kept.subTitleView, loaded.subTitleView) << count;
        EXPECT_TRUE(kept.field1Shown && kept.field2Shown) << count;
    }
    // The argument is a line's index, the result the count of lines that must exist before it can
    // be written.
    EXPECT_EQ(linesNeededToWrite(0), 1);
    EXPECT_EQ(linesNeededToWrite(1), 2);
}

TEST(TitleEditRulesTest, PickerRowsOfSizesAndFamiliesWithRowZeroForWhatIsNotListed)
{
    const QList<int> sizes = fontSizes();
    ASSERT_EQ(sizes.size(), 72);
    EXPECT_EQ(sizes.front(), 1);
    EXPECT_EQ(sizes.back(), 72);
    const struct {
        // A listed size sits at row size - 1, so 12 is at row 11. The size is unsigned, so 0 must
        // be caught before subtracting or it would wrap round to a huge row.
        quint64 size;
        int row;
    } sizeRows[] = { { 1, 0 }, { 12, 11 }, { 72, 71 }, { 0, 0 }, { 73, 0 }, { 5000, 0 } };
    for (const auto& entry : sizeRows)
        EXPECT_EQ(fontSizeRow(entry.size), entry.row) << entry.size;

    const QStringList families { QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif") };
    EXPECT_EQ(fontFamilyRow(families, QStringLiteral("DejaVu Serif")), 1);
    EXPECT_EQ(fontFamilyRow(families, QStringLiteral("Helvetica")), 0);
    // Row 0 comes back even for an empty list, so the caller cannot take it as proof that such a
    // row exists.
    EXPECT_EQ(fontFamilyRow({}, QStringLiteral("Helvetica")), 0);

    const struct {
        double size;
        // Fractions are cut off, not rounded: 12.9 gives 12. Negative and non-finite sizes give 0,
        // and must be sorted out before the cast, because converting them to an unsigned integer
        // is undefined in C++.
        quint64 whole;
    } wholes[] = { { 50.0, 50 }, { 12.9, 12 }, { 1.0, 1 }, { 0.5, 0 }, { 0.0, 0 }, { -3.0, 0 },
        { std::numeric_limits<double>::infinity(), 0 }, { std::nan(""), 0 } };
    for (const auto& entry : wholes)
        EXPECT_EQ(wholeFontSize(entry.size), entry.whole) << entry.size;
}

TEST(TitleEditRulesTest, ThePickerStartsFromTheTitlesFontAndTakesTheModelsDefaultsForWhatIsMissing)
{
    const mv::Rgba red { 1, 0, 0, 1 };
    const mv::Rgba white = mv::Rgba::white();
    const FontChoice own
        = pickerStart(QStringLiteral("DejaVu Serif"), 7, red, QStringLiteral("Helvetica"), 50.6, white);
    EXPECT_EQ(own.name, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(own.size, 7u);
    EXPECT_EQ(own.colour, red);

    // An empty name, a size of 0 and an absent colour each count as missing. The default size is
    // cut to a whole one, 50.6 to 50.
    const FontChoice defaults = pickerStart(QString(), 0, std::nullopt, QStringLiteral("Helvetica"), 50.6, white);
    EXPECT_EQ(defaults.name, QStringLiteral("Helvetica"));
    EXPECT_EQ(defaults.size, 50u);
    EXPECT_EQ(defaults.colour, white);

    EXPECT_EQ(pickerStart(QString(), 0, std::nullopt, std::nullopt, 0, white).name, QString());
}

TEST(TitleEditRulesTest, ColoursCrossBetweenTheModelAndQtUnchangedAndOutOfRangeComponentsAreKeptInRange)
{
    const mv::Rgba colour { 1.0, 0.5, 0.0, 0.25 };
    const QColor qt = colorFromRgba(colour);
    // QColor keeps 16 bits per component, so 0.5 comes back slightly off; the tolerance of 1e-4
    // covers several of those steps.
    EXPECT_NEAR(qt.redF(), 1.0, 1e-4);
    EXPECT_NEAR(qt.greenF(), 0.5, 1e-4);
    EXPECT_NEAR(qt.alphaF(), 0.25, 1e-4);
    const mv::Rgba back = rgbaFromColor(qt);
    EXPECT_NEAR(back.green, 0.5, 1e-4);
    EXPECT_NEAR(back.alpha, 0.25, 1e-4);

    // 2.0 is cut to 1, -1.0 is raised to 0 and NaN becomes 0, so the result is still a valid
    // colour.
    const QColor kept = colorFromRgba({ 2.0, -1.0, std::nan(""), 1.0 });
    EXPECT_TRUE(kept.isValid());
    EXPECT_EQ(kept, QColor::fromRgbF(1, 0, 0, 1));
    EXPECT_EQ(rgbaFromColor(QColor()), mv::Rgba::white());
    // An HSV colour from a colour panel arrives as its RGB components.
    EXPECT_NEAR(rgbaFromColor(QColor::fromHsvF(0.0f, 1.0f, 1.0f)).red, 1.0, 1e-4);
}

TEST(TitleEditRulesTest, OnlyATemplateThatTakesAFontOffersTheFontChoice)
{
    const auto composition = [](const char* inputs) {
        const QByteArray data = QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>ClearFrame</key><false/><key>Inputs</key><array>)")
            + inputs + R"(</array><key>Layers</key><array><dict><key>Type</key><string>shader</string>
<key>Fragment</key><string>void main() { fragColor = vec4(0.0); }</string></dict></array></dict></plist>)";
        auto loaded = mv::Composition::fromData(data, QStringLiteral("Title"));
        // The ASSERT macros return nothing and cannot be used in a lambda with a result. A failed
        // load is therefore reported here, and the null handed back is what stops the test in the
        // loop below.
        EXPECT_TRUE(loaded) << loaded.error().toStdString();
        return loaded ? loaded.value() : nullptr;
    };
    const char* text = R"(<dict><key>Name</key><string>Title_1</string><key>Type</key><string>string</string></dict>)";
    // Any one of the three font inputs is enough for the offer; a text input alone is not.
    const struct {
        QByteArray inputs;
        bool offers;
    } cases[] = {
        { text, false },
        { QByteArray(text)
                + R"(<dict><key>Name</key><string>FontColor</string><key>Type</key><string>color</string></dict>)",
            true },
        { R"(<dict><key>Name</key><string>FontSize</string><key>Type</key><string>number</string></dict>)", true },
        { R"(<dict><key>Name</key><string>FontName</string><key>Type</key><string>string</string></dict>)", true },
    };
    for (const auto& entry : cases) {
        const auto loaded = composition(entry.inputs.constData());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(offersFontChoice(loaded.get()), entry.offers) << entry.inputs.toStdString();
    }
    EXPECT_FALSE(offersFontChoice(nullptr)); // a template without its composition
}

TEST(TitleEditRulesTest, TheFontButtonsLabelSitsInTheMiddleOfItsHeight)
{
    // The label keeps a height of 20 and the button's full width: (28 - 20) / 2 = 4, and half a
    // pixel more gives 4.5.
    EXPECT_EQ(fontButtonLabelRect(QSizeF(80, 28)), QRectF(0, 4.5, 80, 20));
    EXPECT_EQ(fontButtonLabelRect(QSizeF(120, 40)), QRectF(0, 10.5, 120, 20));
}

} // namespace
