#include <TLRulerView.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every label measures 20 x 10.
QSizeF fixedSize(const QString&)
{
    return QSizeF(20.0, 10.0);
}

TLRulerView::Layout layoutAt(double pps, double frameX, double width, TLRulerView::Style style = { true, true })
{
    return TLRulerView::layout(pps, frameX, width, 20.0, style, fixedSize);
}

QStringList texts(const TLRulerView::Layout& layout)
{
    QStringList list;
    for (const auto& label : layout.labels)
        list << label.text;
    return list;
}

TEST(Ruler, FormatTable)
{
    struct Case {
        int64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        { 0, "0s" }, { 5, "5s" }, { 59, "59s" }, { 60, "1:00" }, { 65, "1:05" }, { 600, "10:00" },
        { 3599, "59:59" }, { 3600, "1:00:00" }, { 3725, "1:02:05" }, { 36005, "10:00:05" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TLRulerView::timeToFormatString(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

// At most one label every 180 pixels, in whole seconds, from one second before the frame.
TEST(Ruler, LabelsAtTheThreeZooms)
{
    EXPECT_EQ(texts(layoutAt(30.24, 0.0, 2000.0)),
              QString("0s 5s 10s 15s 20s 25s 30s 35s 40s 45s 50s 55s 1:00 1:05").split(' '));
    EXPECT_EQ(layoutAt(43.2, 0.0, 400.0).stepSeconds, 4);
    EXPECT_EQ(texts(layoutAt(43.2, 0.0, 400.0)), QString("0s 4s 8s").split(' '));
    EXPECT_EQ(texts(layoutAt(7.2, 0.0, 1000.0)), QString("0s 25s 50s 1:15 1:40 2:05").split(' '));

    // Scrolled to x 1000 at 30.24: the first label is the multiple of 5 below 1000/30.24 - 1.
    const TLRulerView::Layout scrolled = layoutAt(30.24, 1000.0, 400.0);
    ASSERT_FALSE(scrolled.labels.empty());
    EXPECT_EQ(scrolled.labels.front().seconds, 30);
    EXPECT_EQ(scrolled.labels.back().seconds, 45);
    // Tick x in ruler coordinates: floor(s x pps - frame x) + 1.
    EXPECT_EQ(scrolled.majorLines.front().x, static_cast<float>(std::floor(30 * 30.24 - 1000.0) + 1.0));
}

TEST(Ruler, NineMinorTicksBetweenLabels)
{
    for (const double pps : { 7.2, 30.24, 43.2 }) {
        SCOPED_TRACE(pps);
        const TLRulerView::Layout layout = layoutAt(pps, 0.0, 600.0);
        ASSERT_GE(layout.majorLines.size(), 2u);
        EXPECT_EQ(layout.minorLines.size(), layout.majorLines.size() * 9);
        const float firstTick = layout.majorLines[0].x;
        const float nextTick = layout.majorLines[1].x;
        for (size_t k = 0; k < 9; ++k) {
            const float x = layout.minorLines[k].x;
            EXPECT_GT(x, firstTick);
            EXPECT_LT(x, nextTick);
        }
        // Ruler on top: major lines rise from the bottom to 0.45 of the height, minor to 0.25.
        EXPECT_FLOAT_EQ(layout.majorLines[0].y1, 9.0f);
        EXPECT_FLOAT_EQ(layout.minorLines[0].y1, 5.0f);
    }
}

TEST(Ruler, LabelPlacementByStyle)
{
    // Ruler on top: labels at the top, centred on their tick from the second one on.
    const TLRulerView::Layout up = layoutAt(30.24, 0.0, 400.0, { true, true });
    EXPECT_EQ(up.labels[0].rect, QRectF(1.0, 8.0, 28.0, 10.0));
    const double tick5 = std::floor(5 * 30.24) + 1.0;
    EXPECT_EQ(up.labels[1].rect, QRectF(tick5 - 10.0, 8.0, 28.0, 10.0));

    // Ruler below: labels at the bottom, lines hanging from the top.
    const TLRulerView::Layout down = layoutAt(30.24, 0.0, 400.0, { true, false });
    EXPECT_EQ(down.labels[1].rect, QRectF(tick5, 2.0, 28.0, 10.0));
    EXPECT_FLOAT_EQ(down.majorLines[0].y0, 20.0f);
    EXPECT_FLOAT_EQ(down.majorLines[0].y1, 10.0f);
    EXPECT_FLOAT_EQ(down.minorLines[0].y1, 15.0f);

    // No ruler: plain labels and a full-height line at each label but the first.
    const TLRulerView::Layout plain = layoutAt(30.24, 0.0, 400.0, { false, false });
    EXPECT_TRUE(plain.minorLines.empty());
    EXPECT_EQ(plain.majorLines.size(), plain.labels.size() - 1);
    EXPECT_EQ(plain.labels[1].rect, QRectF(tick5, 10.0, 20.0, 10.0));
}

// Zooms that would stop the label loop or divide by zero.
TEST(Ruler, DegenerateZoomsEnd)
{
    EXPECT_EQ(TLRulerView::labelStepSeconds(0.0), 0);
    EXPECT_TRUE(layoutAt(0.0, 0.0, 400.0).labels.empty());
    EXPECT_TRUE(layoutAt(-5.0, 0.0, 400.0).labels.empty());
    EXPECT_TRUE(layoutAt(30.24, 0.0, 0.0).labels.empty());
    EXPECT_EQ(TLRulerView::labelStepSeconds(400.0), 1) << "above 180 pixels a second: a label every second";
    const TLRulerView::Layout close = layoutAt(400.0, 0.0, 1000.0);
    EXPECT_EQ(close.labels.size(), 3u);
    EXPECT_EQ(close.minorLines.size(), 27u);
}

} // namespace
