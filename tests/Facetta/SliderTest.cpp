/*
 * Tests slider and level controls painted from images or circles: where their parts land, how a
 * pointer position becomes a value, and what their delegates hear. Many of the image slider's
 * tests share one fixture with fixed image sizes, from which the expected numbers follow. Presses,
 * drags and releases arrive either as synthetic Qt events or by calling the mouse methods
 * directly, and recording delegates keep what they are told for comparison. The later tests cover
 * a percent slider, a ring-shaped level meter, a circular slider and a progress ring.
 */
#include "KDSliderProgressView.h"
#include "VRAudioWaveView.h"
#include "VRCircleProgressIndicator.h"
#include "VRCircleSlider.h"
#include "VRSliderA.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Piece = VRSlider::Piece;
using Pieces = std::vector<VRSlider::PlacedPiece>;

QImage solid(int w, int h, const QColor& color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Builds an event and sends it synchronously, so the handler has finished when this returns. held
// is the set of buttons down after the event: a release passes NoButton, and a move carries no
// button of its own.
void sendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// Keeps the calls in order. followsDrags is what the slider is told when it asks whether drags are
// wanted, so one class plays both kinds of delegate.
class RecordingSliderDelegate : public VRSliderDelegate {
public:
    explicit RecordingSliderDelegate(bool followsDrags)
        : followsDrags_(followsDrags)
    {
    }
    std::vector<std::string> calls;
    std::vector<double> changedAt; // the slider's position when told of a click
    std::vector<double> dragged;
    void slideBeginDragged(VRSlider*) override { calls.emplace_back("begin"); }
    void sliderChanged(VRSlider* slider) override
    {
        calls.emplace_back("changed");
        changedAt.push_back(slider->curPosition());
    }
    bool answersSliderDraged() const override { return followsDrags_; }
    void sliderDraged(VRSlider*, double position) override
    {
        calls.emplace_back("dragged");
        dragged.push_back(position);
    }
    void slideEndDragged(VRSlider*) override { calls.emplace_back("end"); }

private:
    bool followsDrags_;
};

// A 200 × 20 seek slider: track ends 3 × 6, filled ends 4 × 8, knob 14 × 14, margin 6.
struct SeekSlider {
    // Declared before the slider so that it is destroyed after it; the other way round the
    // window's destructor would delete a child that is a member and not a heap object.
    QWidget window;
    VRSliderA slider { QSize(200, 20), &window };

    SeekSlider()
    {
        slider.setProgressLeftImage(solid(3, 6, Qt::darkGray));
        slider.setProgressImage(solid(1, 6, Qt::darkGray));
        slider.setProgressRightImage(solid(3, 6, Qt::darkGray));
        slider.setSubProgressLeftImage(solid(4, 8, Qt::blue));
        slider.setSubProgressImage(solid(3, 8, Qt::blue));
        slider.setSubProgressRightImage(solid(4, 8, Qt::blue));
        slider.setKnobImage(solid(14, 14, Qt::red));
        slider.setKnobPressImage(solid(14, 14, Qt::green));
        slider.setSlideType(1);
        slider.setBEnabled(true);
        // Comes last, because the layout is worked out from the image sizes set above.
        slider.initImagePosition();
    }
};

TEST(VRSliderTest, SmallFramesGrowToTheMinimum)
{
    struct Case {
        QSize asked;
        QSize made;
    };
    for (const Case& c : std::vector<Case> { { { 20, 5 }, { 36, 10 } }, { { 20, 30 }, { 36, 30 } },
             { { 80, 4 }, { 80, 10 } }, { { 36, 10 }, { 36, 10 } } }) {
        VRSlider slider(c.asked);
        EXPECT_EQ(slider.size(), c.made);
    }
}

TEST(VRSliderTest, LayoutFromTheFrameTheMarginAndTheImages)
{
    SeekSlider s;
    // Parts are centred in the 20-point height, (20 - 6) / 2 = 7 for the track and (20 - 14) / 2 =
    // 3 for the knob. The right end starts at 200 - 6 - 3 = 191, and the middle fills 9 to 191,
    // which is 182 wide.
    EXPECT_EQ(s.slider.orgPrgPoint(), QPointF(6, 7));
    EXPECT_EQ(s.slider.endPrgPoint(), QPointF(191, 7));
    EXPECT_EQ(s.slider.orgSubPrgPoint(), QPointF(6, 6));
    EXPECT_EQ(s.slider.knobPoint(), QPointF(6, 3));
    EXPECT_EQ(s.slider.trackPieces(),
        (Pieces { { Piece::TrackLeft, QRectF(6, 7, 3, 6) }, { Piece::TrackMiddle, QRectF(9, 7, 182, 6) },
            { Piece::TrackRight, QRectF(191, 7, 3, 6) } }));

    // A new margin lays out again; an equal one leaves a moved point alone.
    s.slider.setNSpace(10);
    EXPECT_EQ(s.slider.orgPrgPoint(), QPointF(10, 7));
    EXPECT_EQ(s.slider.endPrgPoint(), QPointF(187, 7));
    s.slider.setKnobPoint(QPointF(50, 0));
    s.slider.setNSpace(10);
    EXPECT_EQ(s.slider.knobPoint(), QPointF(50, 0));
}

TEST(VRSliderTest, TheKnobStaysBetweenTheFilledEnds)
{
    struct Case {
        double x;
        double clamped;
    };
    SeekSlider s;
    // The low limit is the margin plus the left filled end, 6 + 4 = 10. Up to 192 the knob is left
    // alone, and past it the knob goes back to 200 - 6 - 4 = 190, so 192.1 lands left of 192. The
    // y of 0 is replaced by the centred 3.
    for (const Case& c : std::vector<Case> {
             { 0, 10 }, { 9.9, 10 }, { 10, 10 }, { 120, 120 }, { 192, 192 }, { 192.1, 190 }, { 400, 190 } }) {
        SCOPED_TRACE(c.x);
        s.slider.setKnobPoint(QPointF(c.x, 0));
        s.slider.calculateNewKnobPoint();
        EXPECT_EQ(s.slider.knobPoint(), QPointF(c.clamped, 3));
    }
}

TEST(VRSliderTest, FilledPartStretchedOrTiledUpToTheKnob)
{
    QWidget window;
    VRSliderA slider(QSize(100, 20), &window);
    slider.setProgressRightImage(solid(3, 6, Qt::darkGray));
    slider.setSubProgressLeftImage(solid(4, 6, Qt::blue));
    slider.setSubProgressImage(solid(3, 6, Qt::blue));
    slider.setSubProgressRightImage(solid(4, 6, Qt::blue));
    slider.initImagePosition();
    slider.setKnobPoint(QPointF(30, 7));
    EXPECT_EQ(slider.filledPieces(),
        (Pieces { { Piece::FilledLeft, QRectF(6, 7, 4, 6) }, { Piece::FilledMiddle, QRectF(10, 7, 20, 6) },
            { Piece::FilledRight, QRectF(30, 7, 4, 6) } }));

    slider.setBExtentMidSkin(false);
    // Tiled, the 3-wide middle image is repeated at 10, 13 and so on to 25, a cut piece 1 wide
    // fills 28 to 29, and the right end starts there, one point before the knob.
    Pieces tiled { { Piece::FilledLeft, QRectF(6, 7, 4, 6) } };
    for (double x = 10; x < 28; x += 3)
        tiled.push_back({ Piece::FilledMiddle, QRectF(x, 7, 3, 6) });
    tiled.push_back({ Piece::FilledMiddle, QRectF(28, 7, 1, 6) });
    tiled.push_back({ Piece::FilledRight, QRectF(29, 7, 4, 6) });
    EXPECT_EQ(slider.filledPieces(), tiled);

    // At the far end the pieces stop short of the track's right end (x 91).
    slider.setKnobPoint(QPointF(94, 7));
    // The last whole tile runs from 85 to 88 and the cut one from 88 to 90, while the right end
    // covers 86 to 90, so both stop at 90.
    const Pieces atEnd = slider.filledPieces();
    ASSERT_GE(atEnd.size(), 3u);
    EXPECT_EQ(atEnd[atEnd.size() - 3].rect, QRectF(85, 7, 3, 6));
    EXPECT_EQ(atEnd[atEnd.size() - 2].rect, QRectF(88, 7, 2, 6));
    EXPECT_EQ(atEnd.back().rect, QRectF(86, 7, 4, 6));

    slider.setKnobPoint(QPointF(8, 7));
    // The knob at 8 is still within the left end, 6 to 10, so there is no middle and the right end
    // follows directly at 10.
    const Pieces atStart = slider.filledPieces();
    EXPECT_EQ(
        atStart, (Pieces { { Piece::FilledLeft, QRectF(6, 7, 4, 6) }, { Piece::FilledRight, QRectF(10, 7, 4, 6) } }));
}

TEST(VRSliderATest, PositionMapping)
{
    struct Case {
        double sliderPos;
        double knobX;
        double position;
    };
    SeekSlider s;
    // The travel is the width less both margins and one filled end: 200 - 12 - 4 = 184.
    ASSERT_EQ(s.slider.drawWidth(), 184);
    // The stored position is ahead by half the left filled end over the travel.
    for (const Case& c : std::vector<Case> { { 0, 8, 2.0 / 184 }, { 0.5, 100, 94.0 / 184 }, { 1, 192, 186.0 / 184 } }) {
        SCOPED_TRACE(c.sliderPos);
        // Setting 0.5 puts the knob at 6 + 2 + 0.5 * 184 = 100, and reading back takes (100 - 6) /
        // 184. The 2 added when setting stays in the reading, so 1 reads back as 186 / 184.
        s.slider.setSliderPos(c.sliderPos);
        EXPECT_DOUBLE_EQ(s.slider.knobPoint().x(), c.knobX);
        EXPECT_DOUBLE_EQ(s.slider.curPosition(), c.position);
    }
}

TEST(VRSliderATest, ClicksAreClampedLikeDrags)
{
    struct Case {
        double x;
        double position;
        double knobX;
    };
    // The position is (x - 6) / 184 held to 0..1, while the knob is held to 6..194, the frame
    // inside its margins. So x 193 gives 187 / 184, cut to 1, with the knob still at 193.
    for (const Case& c :
        std::vector<Case> { { 100, 94.0 / 184, 100 }, { 6, 0, 6 }, { -40, 0, 6 }, { 193, 1, 193 }, { 250, 1, 194 } }) {
        SCOPED_TRACE(c.x);
        SeekSlider s;
        RecordingSliderDelegate delegate(false);
        s.slider.setDelegate(&delegate);
        s.slider.mouseDown(QPointF(c.x, 10));
        EXPECT_DOUBLE_EQ(s.slider.curPosition(), c.position);
        // The new position is already stored when the delegate is told, so it may read curPosition
        // from sliderChanged.
        EXPECT_EQ(delegate.changedAt, std::vector<double> { c.position });
        EXPECT_EQ(s.slider.knobPoint(), QPointF(c.knobX, 10));
        s.slider.mouseUp();
        EXPECT_EQ(delegate.calls, (std::vector<std::string> { "begin", "changed", "end" }));
    }
}

TEST(VRSliderATest, ADragMovesThePositionOnlyForADelegateThatFollows)
{
    for (const bool follows : { false, true }) {
        SCOPED_TRACE(follows);
        SeekSlider s;
        RecordingSliderDelegate delegate(follows);
        s.slider.setDelegate(&delegate);
        sendMouse(s.slider, QEvent::MouseButtonPress, QPointF(100, 10), Qt::LeftButton);
        // The position the click left, (100 - 6) / 184, must still be there after the release when
        // the delegate does not follow drags.
        const double afterClick = s.slider.curPosition();
        sendMouse(s.slider, QEvent::MouseMove, QPointF(54, 10), Qt::LeftButton);
        EXPECT_TRUE(s.slider.isDragging());
        EXPECT_EQ(s.slider.knobPoint(), QPointF(54, 10)) << "the knob follows either way";
        sendMouse(s.slider, QEvent::MouseMove, QPointF(500, 10), Qt::LeftButton);
        EXPECT_EQ(s.slider.knobPoint(), QPointF(194, 10));
        sendMouse(s.slider, QEvent::MouseButtonRelease, QPointF(500, 10), Qt::NoButton);
        EXPECT_FALSE(s.slider.isDragging());
        if (follows) {
            EXPECT_EQ(delegate.dragged, (std::vector<double> { 48.0 / 184, 1 }));
            EXPECT_EQ(s.slider.curPosition(), 1);
            EXPECT_EQ(delegate.calls, (std::vector<std::string> { "begin", "changed", "dragged", "dragged", "end" }));
        } else {
            EXPECT_TRUE(delegate.dragged.empty());
            EXPECT_EQ(s.slider.curPosition(), afterClick);
            EXPECT_EQ(delegate.calls, (std::vector<std::string> { "begin", "changed", "end" }));
        }
    }
}

TEST(VRSliderATest, TrackOnlyOrDisabledSlidersOnlyReportBeginAndEnd)
{
    struct Case {
        const char* name;
        std::int64_t slideType;
        bool enabled;
        bool knobDrawn;
    };
    for (const Case& c : std::vector<Case> { { "track only", 0, true, false }, { "disabled", 1, false, true } }) {
        SCOPED_TRACE(c.name);
        SeekSlider s;
        s.slider.setSlideType(c.slideType);
        s.slider.setBEnabled(c.enabled);
        // This delegate follows drags, so missing calls come from the slider's own state and not
        // from the delegate's answer.
        RecordingSliderDelegate delegate(true);
        s.slider.setDelegate(&delegate);
        sendMouse(s.slider, QEvent::MouseButtonPress, QPointF(100, 10), Qt::LeftButton);
        sendMouse(s.slider, QEvent::MouseMove, QPointF(120, 10), Qt::LeftButton);
        sendMouse(s.slider, QEvent::MouseButtonRelease, QPointF(120, 10), Qt::NoButton);
        EXPECT_EQ(delegate.calls, (std::vector<std::string> { "begin", "end" }));
        EXPECT_EQ(s.slider.curPosition(), 0);
        EXPECT_EQ(s.slider.knobPieces().empty(), !c.knobDrawn);
    }
}

TEST(VRSliderATest, ThePressedKnobShowsOnlyWhileHeld)
{
    SeekSlider s;
    // 0.5 puts the knob at x 100, where the press below lands too, so the same spot is sampled
    // before, during and after it.
    s.slider.setSliderPos(0.5);
    const auto knobColour = [&] {
        const QImage picture = s.slider.grab().toImage();
        return picture.pixelColor(static_cast<int>(s.slider.knobPoint().x()), 10);
    };
    EXPECT_EQ(knobColour(), QColor(Qt::red));
    sendMouse(s.slider, QEvent::MouseButtonPress, QPointF(100, 10), Qt::LeftButton);
    EXPECT_EQ(knobColour(), QColor(Qt::green));
    sendMouse(s.slider, QEvent::MouseButtonRelease, QPointF(100, 10), Qt::NoButton);
    EXPECT_EQ(knobColour(), QColor(Qt::red));
    EXPECT_EQ(s.slider.knobImage(), solid(14, 14, Qt::red));

    // Disabled: the track and filled part at 30 %, the knob whole.
    s.slider.setBEnabled(false);
    QImage picture(s.slider.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    s.slider.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    // 30 % of 255 is 76.5, and the tolerance allows for rounding. x 150 is right of the knob, on
    // the bare track; the transparent ground makes the alpha readable.
    EXPECT_NEAR(picture.pixelColor(150, 10).alpha(), 77, 2);
    EXPECT_EQ(picture.pixelColor(100, 10), QColor(Qt::red));
}

class RecordingPercent final : public KDSliderProgressViewDelegate {
public:
    std::vector<double> percents;
    void sliderProgressView(KDSliderProgressView*, double percent) override { percents.push_back(percent); }
};

TEST(KDSliderProgressViewTest, ProgressIsClampedAndFollowsThePointerOnTheNarrowedTrack)
{
    QWidget window;
    KDSliderProgressView view(&window);
    view.resize(120, 20);
    EXPECT_EQ(view.progress(), 50);
    view.setProgress(130);
    EXPECT_EQ(view.progress(), 100);
    view.setProgress(-4);
    EXPECT_EQ(view.progress(), 0);

    view.setHightlightSlider(solid(20, 20, Qt::green));
    view.setSlider(solid(16, 16, Qt::red));
    // Half the 20-wide highlighted knob is kept free on each side, leaving 120 - 20 = 100 points,
    // so the knob is not cut off at either end.
    EXPECT_EQ(view.bounds(), QRectF(10, 0, 100, 20));
    RecordingPercent delegate;
    view.setDelegate(&delegate);
    sendMouse(view, QEvent::MouseButtonPress, QPointF(35, 10), Qt::LeftButton);
    EXPECT_TRUE(view.isPressed());
    // The press at 35 is (35 - 10) / 100, or 25 percent, and the knob is centred there: 10 + 25 -
    // 10 = 25.
    EXPECT_EQ(view.sliderRect(), QRectF(25, 0, 20, 20)) << "the highlighted knob while pressed";
    sendMouse(view, QEvent::MouseMove, QPointF(-30, 10), Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, QPointF(300, 10), Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, QPointF(300, 10), Qt::NoButton);
    EXPECT_FALSE(view.isPressed());
    EXPECT_EQ(delegate.percents, (std::vector<double> { 25, 0, 100 }));
    // The normal knob is back after the release, centred on the track's end: 110 - 8 = 102 and (20
    // - 16) / 2 = 2.
    EXPECT_EQ(view.sliderRect(), QRectF(102, 2, 16, 16));

    view.setBackgroundImage(solid(30, 6, Qt::darkGray));
    view.setForegroundImage(solid(30, 6, Qt::blue));
    view.setProgress(40);
    EXPECT_EQ(view.backgroundRect(), QRectF(10, 7, 100, 6));
    EXPECT_EQ(view.foregroundRect(), QRectF(10, 8, 40, 6));
}

TEST(VRAudioWaveViewTest, RingPlans)
{
    using Circle = VRAudioWaveView::Circle;
    const QColor inner = VRAudioWaveView::innerColor();
    const QColor outer = VRAudioWaveView::outerColor();
    const QColor ground = VRAudioWaveView::bGroundColor();
    const QSizeF size(100, 80); // R 40

    EXPECT_EQ(VRAudioWaveView::ringPlan(size, 0), (std::vector<Circle> { { 2, inner } }));
    EXPECT_TRUE(VRAudioWaveView::ringPlan(size, -0.1).empty());

    // Level 0.5: eleven circles, 2 points apart, the ninth in the outer colour.
    std::vector<Circle> half;
    // Largest first, so that each smaller circle painted later leaves a ring of the one before it.
    // Radius 40 at level 0.5 gives 20 points over ten rings.
    for (int i = 10; i >= 0; --i)
        half.push_back({ 2.0 * i, i % 2 == 0 ? ground : (i == 9 ? outer : inner) });
    EXPECT_EQ(VRAudioWaveView::ringPlan(size, 0.5), half);

    // Level 0.75: above ten rings each ring is narrowed by half the rings outside it.
    const std::vector<Circle> loud = VRAudioWaveView::ringPlan(size, 0.75);
    // Without narrowing, the first radii would be 30, 28, 26, 24 and 22; from the third on 0.5, 1
    // and 1.5 come off. The sixteenth, starting from 0, is down to -7.
    ASSERT_EQ(loud.size(), 16u);
    const std::vector<Circle> outermost { { 30, outer }, { 28, ground }, { 25.5, outer }, { 23, ground },
        { 20.5, inner } };
    for (size_t i = 0; i < outermost.size(); ++i) {
        EXPECT_NEAR(loud[i].radius, outermost[i].radius, 1e-4) << i;
        EXPECT_EQ(loud[i].color, outermost[i].color) << i;
    }
    EXPECT_NEAR(loud.back().radius, 7, 1e-4) << "a negative radius is drawn by its size";

    // Full scale: the rings reach the edge of the smaller side.
    EXPECT_NEAR(VRAudioWaveView::ringPlan(size, 1).front().radius, 40, 1e-4);
}

TEST(VRAudioWaveViewTest, TheMeterDrawsItsRingsAboutTheCentre)
{
    VRAudioWaveView meter;
    meter.resize(200, 200);
    EXPECT_DOUBLE_EQ(meter.level(), 0.1);
    meter.setLevel(0.5);
    // Half the radius in rings 5 points wide: ring 10 from 45 to 50, ring 9 from 40 to 45,
    // ring 7 from 30 to 35.
    const QImage picture = meter.grab().toImage();
    EXPECT_EQ(picture.pixelColor(100, 100 - 48), VRAudioWaveView::bGroundColor());
    EXPECT_EQ(picture.pixelColor(100, 100 + 42), VRAudioWaveView::outerColor());
    EXPECT_EQ(picture.pixelColor(100 + 32, 100), VRAudioWaveView::innerColor());
    EXPECT_NE(picture.pixelColor(100 + 52, 100), VRAudioWaveView::bGroundColor()) << "nothing beyond";
}

TEST(VRCircleSliderTest, TheDragPointRunsAroundTheCircleClockwiseFromTheTop)
{
    struct Case {
        QPointF pointer;
        QPointF dragPoint;
        float fraction;
    };
    struct Recorder final : VRCircleSliderDelegate {
        std::vector<float> fractions;
        void circleSlideChanged(float fraction) override { fractions.push_back(fraction); }
    } recorder;
    QWidget window;
    VRCircleSlider slider(QSize(100, 100), &window);
    slider.setCircleSlideDelegate(&recorder);
    // Positions are y-up, and the drag point runs 3 points inside the edge, at radius 50 - 3 = 47
    // about (50, 50), starting at the top.
    EXPECT_EQ(slider.dragPoint(), QPointF(50, 97));
    EXPECT_FLOAT_EQ(slider.percent(), 0);

    const double d = 47 / std::sqrt(2.0);
    for (const Case& c : std::vector<Case> {
             { { 50, 90 }, { 50, 97 }, 0 },
             { { 80, 80 }, { 50 + d, 50 + d }, 0.125f },
             { { 95, 50 }, { 97, 50 }, 0.25f },
             { { 80, 20 }, { 50 + d, 50 - d }, 0.375f },
             { { 50, 10 }, { 50, 3 }, 0.5f },
             { { 10, 50 }, { 3, 50 }, 0.75f },
             { { 20, 80 }, { 50 - d, 50 + d }, 0.875f },
         }) {
        SCOPED_TRACE(c.fraction);
        // Only the pointer's direction counts: (80, 80) is 45 degrees from the top, 1/8 of a turn,
        // and the drag point is put at radius 47 whatever the pointer's distance.
        slider.mouseDown(c.pointer);
        EXPECT_NEAR(slider.dragPoint().x(), c.dragPoint.x(), 1e-9);
        EXPECT_NEAR(slider.dragPoint().y(), c.dragPoint.y(), 1e-9);
        ASSERT_FALSE(recorder.fractions.empty());
        EXPECT_NEAR(recorder.fractions.back(), c.fraction, 1e-4);
    }

    // The centre leaves the drag point where it is.
    const QPointF before = slider.dragPoint();
    slider.mouseDragged(QPointF(50, 50));
    EXPECT_EQ(slider.dragPoint(), before);
}

TEST(VRCircleSliderTest, APressOutsideTheCircleIsIgnoredWithItsDrags)
{
    struct Recorder final : VRCircleSliderDelegate {
        int changes = 0;
        void circleSlideChanged(float) override { ++changes; }
    } recorder;
    VRCircleSlider slider(QSize(100, 100));
    slider.setCircleSlideDelegate(&recorder);
    // From the centre (50, 50), the point (90, 90) is 40 * sqrt 2, about 56.6, away, past the
    // radius of 50. An offset of 50.9 is cut to 50, which still counts as inside.
    EXPECT_TRUE(slider.isOutCircle(QPointF(50, 101)));
    EXPECT_TRUE(slider.isOutCircle(QPointF(90, 90)));
    EXPECT_FALSE(slider.isOutCircle(QPointF(50, 100.9))) << "offsets are cut to whole points";
    EXPECT_FALSE(slider.isOutCircle(QPointF(60, 60)));

    slider.mouseDown(QPointF(95, 95));
    // The pointer is inside by now, but the press began outside, so the whole drag stays ignored.
    slider.mouseDragged(QPointF(60, 60));
    EXPECT_EQ(recorder.changes, 0);
    EXPECT_EQ(slider.dragPoint(), QPointF(50, 97));
    slider.mouseDown(QPointF(60, 50));
    slider.mouseDragged(QPointF(40, 50));
    EXPECT_EQ(recorder.changes, 2);
}

TEST(VRCircleProgressIndicatorTest, PercentTextAndTheFilledShare)
{
    EXPECT_EQ(VRCircleProgressIndicator::percentText(0.42), QStringLiteral("42%"));
    EXPECT_EQ(VRCircleProgressIndicator::percentText(0), QStringLiteral("0%"));
    EXPECT_EQ(VRCircleProgressIndicator::percentText(1), QStringLiteral("100%"));

    VRCircleProgressIndicator indicator;
    indicator.resize(60, 60);
    indicator.updateCurValue(0.25);
    const QImage picture = indicator.grab().toImage();
    // These shares are exact 8-bit values, 51, 102 and 204, so comparing with a read pixel needs
    // no tolerance.
    const QColor blue = QColor::fromRgbF(0.2f, 0.4f, 0.8f);
    // The ring between the outer and the white disc: blue for the first quarter clockwise from
    // the top, grey for the rest.
    const QColor grey(128, 128, 128);
    EXPECT_EQ(picture.pixelColor(30 + 19, 30 - 19), blue); // upper right
    EXPECT_EQ(picture.pixelColor(30 + 19, 30 + 19), grey);
    EXPECT_EQ(picture.pixelColor(30 - 19, 30 + 19), grey);
    EXPECT_EQ(picture.pixelColor(30, 30), QColor(Qt::white));
}

} // namespace
