/*
 * Checks a time slider with a track, a cursor and two cut marks that bound a range. Times are
 * turned into positions along the track and mouse positions back into fractions of the total,
 * which go to the delegate. The fixture gives the images, whose sizes set the layout, and a total
 * of 100 seconds over 200 points, so one second is 2 points. Rectangles are y-up while mouse
 * events and grabbed pixels are y-down, hence the row helper.
 */
#include "VRCommon.h"
#include "VRCutSlider.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QImage solid(int width, int height, Qt::GlobalColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

class RecordingDelegate final : public VRCutSliderDelegate {
public:
    // The answer to whether the cuts may be dragged, which a test can change between two drags.
    bool available = false;
    std::vector<std::string> calls;
    // Only calls that carry a position add to it, so its indexes do not match those of the calls;
    // the tests read just the last entry.
    std::vector<double> fractions;
    QString timeText;

    void beginDragged() override { calls.emplace_back("begin"); }
    void endDragged() override { calls.emplace_back("end"); }
    void leftCutUpArea(QMouseEvent*) override { calls.emplace_back("overLeftCut"); }
    void cursorPositionChanging(double f) override { add("cursor", f); }
    void leftCutPosition(double f) override { add("leftCutPosition", f); }
    void leftCutted(double f) override { add("leftCutted", f); }
    void drawTimeString(const QString& text) override { timeText = text; }
    bool avalibleToDragCut() override { return available; }

private:
    void add(const char* name, double f)
    {
        calls.emplace_back(name);
        fractions.push_back(f);
    }
};

// 240 wide, 8-point cut images, a 6-point-high track: the track runs from x 20 to 220.
struct CutSliderFixture : testing::Test {
    // The height of 30 does not last: the slider is 80 high, which the row helper relies on.
    VRCutSlider slider {QRect(0, 0, 240, 30)};
    RecordingDelegate delegate;
    void SetUp() override
    {
        slider.setLeftCutNormal(solid(8, 8, Qt::red));
        slider.setRightCutNormal(solid(8, 8, Qt::red));
        slider.setCursorNormal(solid(8, 6, Qt::yellow));
        slider.setPrgMidBg(solid(2, 6, Qt::gray));
        slider.setDelegate(&delegate);
        slider.initTotalTimeValue(100);
        slider.show(); // mouse moves without a button reach shown widgets only
    }
    // A widget row of a y-up coordinate (the slider is 80 high).
    static int row(double y) { return 80 - static_cast<int>(y); }
};

TEST_F(CutSliderFixture, LayoutPlacesCutsAndCursorByTheirTimes)
{
    EXPECT_EQ(slider.height(), 80);
    // The left cut ends where the track starts, at 20, and the right cut starts where it ends, at
    // 220. The cursor is centred on its time: 20 - 4 = 16.
    EXPECT_EQ(slider.slideRt(), QRectF(20, 15, 200, 6));
    EXPECT_EQ(slider.leftCutRt(), QRectF(12, 10, 8, 8));
    EXPECT_EQ(slider.rightCutRt(), QRectF(220, 10, 8, 8));
    EXPECT_EQ(slider.cursorRt(), QRectF(16, 25, 8, 6));

    // The arguments are the current, left, right and total times. The left cut ends at 20 + 10 x 2
    // = 40 and so starts at 32; the right cut starts at 20 + 60 x 2 = 140.
    slider.initTotalTimeValue(30, 10, 60, 100);
    EXPECT_EQ(slider.leftCutRt().x(), 32);
    EXPECT_EQ(slider.rightCutRt().x(), 140);
    slider.setCurrentTime(50);
    EXPECT_EQ(slider.cursorRt().x(), 116);
    slider.setLeftTime(0);
    EXPECT_EQ(slider.leftCutTime(), 50) << "the cut goes to the current time";
    EXPECT_EQ(slider.leftCutRt().right(), 120);

    // Two seconds at least between the cuts.
    slider.initTotalTimeValue(11, 10, 60, 100);
    // The current time, 11, would leave one second after the left cut at 10, so the right cut
    // stops at 12, which is x 20 + 24 = 44.
    slider.setRightTime(99);
    EXPECT_EQ(slider.rightCutTime(), 12);
    EXPECT_EQ(slider.rightCutRt().x(), 44);
    slider.setCurrentTime(50);
    // The current time, 50, lies past the right cut at 12, so the left cut is held at 12 - 2 = 10.
    slider.leftCutToCurrentPosition();
    EXPECT_EQ(slider.leftCutTime(), 10);
    EXPECT_EQ(slider.leftCutRt().x(), 32);

    // Without a total the cuts stay at the ends and the cursor at the start.
    slider.initTotalTimeValue(0);
    slider.setCurrentTime(5);
    EXPECT_EQ(slider.cursorRt().x(), 16);
}

TEST_F(CutSliderFixture, SeekingKeepsTheCursorOnTheTrack)
{
    struct Case {
        double x, cursorX, fraction;
    };
    // A point at 22 is two points into the track but still gives the start, and 300 is past the
    // end and gives the end. In between, (120 - 20) / 200 = 0.5.
    for (const Case c : {Case {22, 16, 0}, Case {300, 216, 1}, Case {120, 116, 0.5}}) {
        slider.seekAtPoint({c.x, 20});
        EXPECT_EQ(slider.cursorRt().x(), c.cursorX) << c.x;
        EXPECT_DOUBLE_EQ(delegate.fractions.back(), c.fraction);
        EXPECT_DOUBLE_EQ(slider.currentTime(), 100 * c.fraction);
    }
    EXPECT_TRUE(slider.bCursorPressed());
}

TEST_F(CutSliderFixture, CutsMoveOnlyWhileTheDelegateAllowsItButTheTrackAlwaysSeeks)
{
    // The pointer moves over the cut before the press because that hover sets the drag type. The
    // drag then ends at 60 whatever the start.
    const auto dragLeftCut = [&](int x) {
        QTest::mouseMove(&slider, QPoint(x, row(14)));
        EXPECT_EQ(slider.dragType(), VRCutSlider::kDragLeftCut);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(x, row(14)));
        EXPECT_TRUE(slider.bLeftCutPressed());
        QTest::mouseMove(&slider, QPoint(60, row(14)));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(60, row(14)));
    };
    dragLeftCut(16);
    EXPECT_EQ(slider.leftCutRt().x(), 12);
    // A refused drag still reports its begin, its end and the final cut with the unchanged
    // fraction; only the position changes in between are missing.
    EXPECT_EQ(delegate.calls, (std::vector<std::string> {"overLeftCut", "begin", "end", "leftCutted"}));
    EXPECT_DOUBLE_EQ(delegate.fractions.back(), 0);

    delegate.available = true;
    delegate.calls.clear();
    dragLeftCut(17);
    // The cut's left edge goes to the pointer itself, without keeping the grip's offset. The time
    // comes from its right edge: (68 - 20) / 200 = 0.24 of 100 seconds.
    EXPECT_EQ(slider.leftCutRt().x(), 60);
    EXPECT_DOUBLE_EQ(slider.leftCutTime(), 24);
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string> {"overLeftCut", "begin", "leftCutPosition", "end", "leftCutted"}));
    EXPECT_DOUBLE_EQ(delegate.fractions.back(), 0.24);
    EXPECT_FALSE(slider.bLeftCutPressed());

    delegate.available = false;
    delegate.calls.clear();
    // Row y 18 lies on the track, which spans y 15 to 21, and x 120 is clear of both cuts.
    QTest::mouseMove(&slider, QPoint(120, row(18)));
    EXPECT_EQ(slider.dragType(), VRCutSlider::kDragTrack);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(120, row(18)));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(120, row(18)));
    EXPECT_EQ(delegate.calls, (std::vector<std::string> {"begin", "cursor", "end"}));
    EXPECT_DOUBLE_EQ(delegate.fractions.back(), 0.5);
}

TEST_F(CutSliderFixture, TimeTextTogglesBetweenCurrentAndTotalAndCurrentOnly)
{
    slider.initTotalTimeValue(65, 0, 3725, 3725);
    const QString current = VRCommon::drawTimeDescStr(65);
    const QString both = current + QStringLiteral("/") + VRCommon::drawTimeDescStr(3725);
    slider.drawCurAndTotalTimeDesc();
    EXPECT_EQ(delegate.timeText, both);
    slider.updateShowLongTimeDescFlag();
    EXPECT_EQ(delegate.timeText, current);
    slider.updateShowLongTimeDescFlag();
    EXPECT_EQ(delegate.timeText, both);
    // The text starts 5 points after the track's end at 220 and shares the track's height.
    EXPECT_EQ(slider.timeValueRt(), QRectF(225, 15, 75, 6));
}

TEST_F(CutSliderFixture, DrawsItsImagesOrFallbackShapes)
{
    slider.setPrgMidFg(solid(2, 6, Qt::blue));
    // The left cut now covers x 52 to 60 and the right one starts at 140, so x 30 is before the
    // range and x 100 is inside it.
    slider.initTotalTimeValue(0, 20, 60, 100);
    const QImage drawn = slider.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(30, row(17)), QColor(Qt::gray)) << "track before the left cut";
    EXPECT_EQ(drawn.pixelColor(100, row(17)), QColor(Qt::blue)) << "between the cuts";
    EXPECT_EQ(drawn.pixelColor(55, row(14)), QColor(Qt::red)) << "left cut";
    EXPECT_EQ(drawn.pixelColor(20, row(28)), QColor(Qt::yellow)) << "cursor";

    // No images are set here, so the slider has to draw its own shapes.
    VRCutSlider bare(QRect(0, 0, 240, 30));
    bare.initTotalTimeValue(100);
    const QImage fallback = bare.grab().toImage();
    // The cursor's triangle points down from its top edge; the right cut's has its corner at
    // the lower left.
    EXPECT_EQ(fallback.pixelColor(20, row(30)), QColor(Qt::green));
    EXPECT_EQ(fallback.pixelColor(221, row(11)), QColor(Qt::green));
    EXPECT_NE(fallback.pixelColor(227, row(17)), QColor(Qt::green));
}

} // namespace
