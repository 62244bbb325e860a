/*
 * Checks a trimming control with two handles and a play-head, mostly through its model without a
 * widget. Positions are fractions of the track from 0 to 1, while mouse points and rectangles are
 * y-up. A press may grab an element, drags move it and the release ends the drag; a recording
 * delegate turns each message into text, so order and value are compared together. Setters,
 * restoring with undo and the drawing plan are checked directly, and the last test goes through
 * real widget events and drawn pixels.
 */
#include "KDTrimView.h"

#include <UndoManager.h>

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes every message down, with the grabbed element as the view tells it during the press.
class RecordingDelegate final : public KDTrimViewDelegate {
public:
    // Only a reference to the model is kept, so the model must outlive the delegate.
    explicit RecordingDelegate(const KDTrimModel& model)
        : model_(model)
    {
    }
    std::vector<std::string> calls;

    // The state is read while the message is being delivered, which shows whether the element was
    // grabbed before or after the press was reported.
    void trimViewmouseDown() override { calls.push_back("mouseDown state " + std::to_string(model_.state())); }
    void beginDragged() override { calls.push_back("beginDragged"); }
    void mediaStartChanging(float v) override { add("mediaStartChanging", v); }
    void mediaStopChanging(float v) override { add("mediaStopChanging", v); }
    void currentPositionChanging(float v) override { add("currentPositionChanging", v); }
    void mediaStartChanged(float v) override { add("mediaStartChanged", v); }
    void mediaStopChanged(float v) override { add("mediaStopChanged", v); }
    void currentPositionChanged(float v) override { add("currentPositionChanged", v); }
    void endDragged() override { calls.push_back("endDragged"); }

private:
    void add(const char* name, float value)
    {
        char text[64];
        // Two decimals hide float noise, so the messages can be compared as plain strings.
        std::snprintf(text, sizeof text, "%s %.2f", name, value);
        calls.emplace_back(text);
    }
    const KDTrimModel& model_;
};

using Calls = std::vector<std::string>;

// 216 x 40 with the default images: the track runs from x 8 to 208 over the whole height, the
// handles are 8 x 20 at the bottom and the play-head 3 x 20 hangs from the top.
struct TrimFixture : testing::Test {
    mv::UndoManager undo; // outlives the model, as a window's does
    KDTrimModel model {QSizeF(216, 40)};
    // Bound to the model above, so it has to be declared after it.
    RecordingDelegate delegate {model};
    void SetUp() override { model.setDelegate(&delegate); }
};

TEST(KDTrimModelTest, SettersClampThenKeepTheMinimumSpanInsideTheTrack)
{
    enum class Setter { Left, Right, Current };
    struct Case {
        float left, right, minValue;
        Setter setter;
        float value, expected;
    };
    // Left at 0.45 with right at 0.5 and a span of 0.1 stops at 0.5 - 0.1 = 0.4; right at 0.25
    // with left at 0.2 stops at 0.2 + 0.1 = 0.3. With a span of 0.6 the left limit would be -0.1,
    // so 0 wins.
    const Case cases[] = {
        {0.0F, 0.5F, 0.1F, Setter::Left, 0.45F, 0.4F},
        {0.0F, 0.5F, 0.1F, Setter::Left, 0.9F, 0.4F},
        {0.2F, 1.0F, 0.1F, Setter::Right, 1.5F, 1.0F},
        {0.2F, 1.0F, 0.1F, Setter::Right, 0.25F, 0.3F},
        {0.0F, 1.0F, 0.0F, Setter::Current, -0.3F, 0.0F},
        {0.0F, 1.0F, 0.0F, Setter::Current, 1.2F, 1.0F},
        // A minimum span wider than the room beside the other handle stops at the track's end.
        {0.0F, 0.5F, 0.6F, Setter::Left, 0.3F, 0.0F},
        {0.7F, 1.0F, 0.5F, Setter::Right, 0.8F, 1.0F},
    };
    for (const Case& c : cases) {
        KDTrimModel model(QSizeF(216, 40));
        model.setRightPosition(c.right);
        model.setLeftPosition(c.left);
        // The minimum span is set last, so the starting positions are placed without being pushed
        // apart by it.
        model.setMinValue(c.minValue);
        switch (c.setter) {
        case Setter::Left:
            model.setLeftPosition(c.value);
            EXPECT_NEAR(model.leftPosition(), c.expected, 1e-6) << c.value;
            EXPECT_NEAR(model.currentPosition(), c.expected, 1e-6) << "the play-head follows the handle";
            EXPECT_NEAR(model.trimRect().x(), 8 + 200 * c.expected, 1e-4);
            break;
        case Setter::Right:
            model.setRightPosition(c.value);
            EXPECT_NEAR(model.rightPosition(), c.expected, 1e-6) << c.value;
            EXPECT_NEAR(model.currentPosition(), c.expected, 1e-6);
            EXPECT_NEAR(model.trimRect().right(), 8 + 200 * c.expected, 1e-4);
            break;
        case Setter::Current:
            model.setCurrentPosition(c.value);
            EXPECT_NEAR(model.currentPosition(), c.expected, 1e-6) << c.value;
            break;
        }
    }
}

TEST(KDTrimModelTest, LayoutFollowsTheImagesAndPositions)
{
    KDTrimModel model(QSizeF(216, 40));
    EXPECT_EQ(model.spindleRect(), QRectF(8, 0, 200, 40));
    model.setRightPosition(0.5);
    model.setLeftPosition(0.25);
    // Position 0.25 lies at 8 + 200 * 0.25 = 58. The left handle ends there and the right one
    // begins at its own position, 108, so neither covers the kept part.
    EXPECT_EQ(model.leftButtonRect(), QRectF(50, 0, 8, 20));
    EXPECT_EQ(model.rightButtonRect(), QRectF(108, 0, 8, 20));
    // The left handle was set last and took the play-head along to 58; its width of 3 is centred
    // there, which gives 56.5.
    EXPECT_EQ(model.sliderRect(), QRectF(56.5, 20, 3, 20));

    // A wider left handle widens the padding; a lower track is centred; handles may be centred.
    QImage handle(12, 10, QImage::Format_ARGB32_Premultiplied);
    model.setLeftButtonNormal(handle);
    QImage track(30, 16, QImage::Format_ARGB32_Premultiplied);
    model.setBackgound(track);
    model.setForgound(track.scaled(30, 8));
    model.setTrimButtonPosition(1);
    // The wider handle pads both ends, 216 - 2 * 12 = 192, and a track of 16 in a height of 40
    // starts at 12. Position 0.25 is now 12 + 48 = 60, so the left handle starts at 60 - 12 = 48.
    EXPECT_EQ(model.spindleRect(), QRectF(12, 12, 192, 16));
    EXPECT_EQ(model.trimRect(), QRectF(60, 16, 48, 8));
    EXPECT_EQ(model.leftButtonRect(), QRectF(48, 15, 12, 10));
}

TEST_F(TrimFixture, PressOnTheFreeTrackMovesThePlayHeadAndReleaseOnTheTrackEndsIt)
{
    // (58 - 8) / 200 = 0.25. At height 10 the point is below the hanging play-head and beside both
    // handles, so it hits only the track.
    model.mouseDown({58, 10});
    EXPECT_EQ(delegate.calls, (Calls {"mouseDown state 0", "beginDragged", "currentPositionChanging 0.25"}));
    // A press on the track does not grab the play-head, so this drag neither moves it nor sends a
    // message: the five calls are three from the press and two from the release.
    model.mouseDragged({120, 10});
    EXPECT_FLOAT_EQ(model.currentPosition(), 0.25F);
    model.mouseUp({120, 10});
    EXPECT_EQ(delegate.calls.size(), 5U);
    EXPECT_EQ(delegate.calls[3], "currentPositionChanged 0.25");
    EXPECT_EQ(delegate.calls[4], "endDragged");

    // Off the track: nothing but the press itself, and nothing on release.
    delegate.calls.clear();
    KDTrimModel low(QSizeF(216, 40));
    low.setBackgound(QImage(30, 10, QImage::Format_ARGB32_Premultiplied));
    // The delegate stays bound to the fixture's model, so the state it writes down is that model's
    // and not the state of low.
    low.setDelegate(&delegate);
    // The track is 10 high and centred, from 15 to 25, so height 36 misses it.
    low.mouseDown({150, 36});
    low.mouseUp({150, 36});
    EXPECT_EQ(delegate.calls, (Calls {"mouseDown state 0"}));
}

TEST_F(TrimFixture, GrabbedHandleBeginsBeforeThePressIsReportedAndDragsWithinTheSpan)
{
    model.setRightPosition(0.8F);
    model.setMinValue(0.1F);
    model.mouseDown({4, 10});
    EXPECT_EQ(model.leftButton(), model.leftButtonSelected());
    EXPECT_EQ(model.rightButton(), model.rightButtonNormal());
    // Far beyond the track's end, the handle stops at 0.8 - 0.1 = 0.7. The play-head follows
    // without a message of its own.
    model.mouseDragged({400, 10});
    EXPECT_FLOAT_EQ(model.currentPosition(), model.leftPosition());
    model.mouseUp({400, 10});
    EXPECT_EQ(delegate.calls, (Calls {"beginDragged", "mouseDown state 1", "mediaStartChanging 0.70",
                                      "mediaStartChanged 0.70", "endDragged"}));
    EXPECT_EQ(model.state(), KDTrimModel::kStateLeft) << "the state outlives the release";
    EXPECT_EQ(model.leftButton(), model.leftButtonSelected()) << "until the normal state is restored";

    // The right handle, then the play-head hanging from the top.
    delegate.calls.clear();
    model.mouseDown({172, 5});
    // Forty pixels to the left would be 0.6, but the left handle at 0.7 plus the minimum span
    // holds the right one at 0.8.
    model.mouseDragged({132, 5});
    // A grabbed element is let go wherever the release happens, even off the track.
    model.mouseUp({0, 0});
    // The play-head followed the right handle to 0.8, which is x 168. Dragged 100 pixels back it
    // reaches 0.3, so the handles do not confine it.
    model.mouseDown({168, 30});
    model.mouseDragged({68, 30});
    model.mouseUp({0, 0});
    EXPECT_EQ(delegate.calls,
              (Calls {"beginDragged", "mouseDown state 2", "mediaStopChanging 0.80", "mediaStopChanged 0.80",
                      "endDragged", "beginDragged", "mouseDown state 3", "currentPositionChanging 0.30",
                      "currentPositionChanged 0.30", "endDragged"}));
    EXPECT_EQ(model.slider(), model.sliderSelected());
    // Grabbing another element gives the left handle its normal image back.
    EXPECT_EQ(model.leftButton(), model.leftButtonNormal());
}

TEST_F(TrimFixture, RestoreIsUndoneAndRedoneThroughTheWindowsUndoManager)
{
    model.setUndoManager(&undo);
    const auto positions = [&] {
        return std::vector<float> {model.leftPosition(), model.rightPosition(), model.currentPosition()};
    };
    model.restoreLeftPosition(0.1F, 0.3F, 0.2F);
    // Running the event loop between the two restores keeps them apart as two undo steps, which
    // are taken back one at a time below.
    QCoreApplication::processEvents();
    // The whole span moves past where the right handle is now.
    model.restoreLeftPosition(0.6F, 0.9F, 0.7F);
    QCoreApplication::processEvents();
    EXPECT_EQ(positions(), (std::vector<float> {0.6F, 0.9F, 0.7F}));

    undo.undo();
    EXPECT_EQ(positions(), (std::vector<float> {0.1F, 0.3F, 0.2F}));
    undo.undo();
    // The second undo returns to the positions of a new model: the whole track kept and the
    // play-head at its start.
    EXPECT_EQ(positions(), (std::vector<float> {0.0F, 1.0F, 0.0F}));
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(positions(), (std::vector<float> {0.1F, 0.3F, 0.2F}));
    undo.redo();
    EXPECT_EQ(positions(), (std::vector<float> {0.6F, 0.9F, 0.7F}));
    undo.undo();
    EXPECT_EQ(positions(), (std::vector<float> {0.1F, 0.3F, 0.2F}));
    EXPECT_EQ(delegate.calls.back(), "currentPositionChanging 0.20");
    // Two restores, two undos, two redos and one more undo make seven messages.
    EXPECT_EQ(delegate.calls.size(), 7U) << "each restore tells the play-head once";
}

TEST(KDTrimModelTest, TrackIsDrawnFromTheImagesHalvesAndCentreColumns)
{
    const auto ops = [](double width) { return KDTrimModel::backgroundPlan({10, 6}, {0, 3, width, 20}).ops; };
    const std::vector<DrawOp> wide = ops(31);
    // For a width of 31 the left half takes 5, eleven centre columns of 2 take 22 and the right
    // piece takes 4. The pieces keep the image's height of 6 although the frame is 20 high.
    ASSERT_EQ(wide.size(), 13U);
    EXPECT_EQ(wide.front(), (DrawOp {DrawSource::Image, {0, 0, 5, 6}, {0, 3, 5, 6}, 1.0}));
    for (int column = 0; column < 11; ++column)
        EXPECT_EQ(wide[1 + column], (DrawOp {DrawSource::Image, {5, 0, 2, 6}, {5.0 + 2 * column, 3, 2, 6}, 1.0}));
    EXPECT_EQ(wide.back(), (DrawOp {DrawSource::Image, {6, 0, 4, 6}, {27, 3, 4, 6}, 1.0}));

    // Too narrow for any centre column: the right piece keeps its 4 and the left is cut to 7 - 4 =
    // 3.
    EXPECT_EQ(ops(7), (std::vector<DrawOp> {{DrawSource::Image, {0, 0, 3, 6}, {0, 3, 3, 6}, 1.0},
                                            {DrawSource::Image, {6, 0, 4, 6}, {3, 3, 4, 6}, 1.0}}));
    // Without an image size there is nothing to draw, so the plan is empty.
    EXPECT_TRUE(KDTrimModel::backgroundPlan({}, {0, 0, 30, 10}).empty());
}

TEST(KDTrimViewTest, ThePressIsTakenYUpAndTheGrabbedHandleShowsItsSelectedImage)
{
    KDTrimView view(QSize(216, 40));
    RecordingDelegate delegate(view.model());
    view.model().setDelegate(&delegate);
    // The left handle sits at the bottom, 20 points high: widget rows 20..39.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(4, 35));
    EXPECT_EQ(view.model().state(), KDTrimModel::kStateLeft);
    // Fifty pixels on a track of 200 move the handle by 0.25.
    QTest::mouseMove(&view, QPoint(54, 35));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(54, 35));
    EXPECT_NEAR(view.model().leftPosition(), 0.25, 1e-6);

    const QImage drawn = view.grab().toImage();
    // The moved handle now covers columns 50 to 57. It is still drawn selected after the release,
    // because the state is kept.
    EXPECT_EQ(drawn.pixelColor(50, 35), QColor(Qt::green)) << "selected left handle";
    EXPECT_EQ(drawn.pixelColor(212, 35), QColor(Qt::blue)) << "normal right handle";
    // Column 100 lies between the handles and column 30 to the left of the kept part, and row 10
    // is above the handles, so only the track shows there.
    EXPECT_EQ(drawn.pixelColor(100, 10), QColor(Qt::gray)) << "kept part";
    EXPECT_EQ(drawn.pixelColor(30, 10), QColor(Qt::black)) << "track outside it";
}

} // namespace
