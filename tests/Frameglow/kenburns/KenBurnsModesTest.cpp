// The Ken Burns editor's modes and buttons: the mode read from the toggles, what each switch
// turns on and shows, the button layout, and the brackets and arrow drawn over the photo.
#include <KenBurnsModes.h>
#include <cmath>
#include <gtest/gtest.h>

using namespace KenBurnsModes;

namespace {

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

// The first argument is the crop toggle and the second the fit toggle. Ken Burns is passed no
// toggle of its own: it is the mode left when both are off, so the order of the tests inside
// viewState decides only the case of both on.
TEST(KenBurnsModesTest, CropWinsOverFitAndNeitherMeansKenBurns)
{
    EXPECT_EQ(viewState(true, true), kCrop);
    EXPECT_EQ(viewState(true, false), kCrop);
    EXPECT_EQ(viewState(false, true), kFit);
    EXPECT_EQ(viewState(false, false), kKenburns);
}

TEST(KenBurnsModesTest, SwitchesTurnOneToggleOnAndShowTheButtonsTheModeNeeds)
{
    // One row is a call and its expected effect: cropFit and support are the inputs, the rest is
    // compared with the SwitchEffect. The two optionals have three answers: true shows the
    // buttons, false hides them, and nullopt leaves their visibility as it was.
    struct Case {
        const char* name;
        Switch which;
        bool cropFit, support;
        bool undo, crop, fit, kenburns;
        std::optional<bool> fitAndCrop, kenburnsShown;
        bool preview;
    };
    const auto none = std::nullopt;
    // In the Fit and Crop rows the visibility is kept only when cropFit and support are both true;
    // with either one false, Fit and Crop are shown and the Ken Burns button hidden. In the
    // Kenburns rows cropFit decides: true keeps what is shown, false hides Fit and Crop and shows
    // the Ken Burns button.
    const Case cases[] = {
        { "fit, Ken Burns offered: visibility kept", Switch::Fit, true, true, true, false, true, false, none, none,
            false },
        { "fit, photo cannot take Ken Burns", Switch::Fit, true, false, true, false, true, false, true, false, false },
        { "fit, Cancel in the Ken Burns place", Switch::Fit, false, true, true, false, true, false, true, false,
            false },
        { "crop registers no step", Switch::Crop, true, true, false, true, false, false, none, none, false },
        { "crop without Ken Burns", Switch::Crop, false, false, false, true, false, false, true, false, false },
        { "Ken Burns beside crop and fit", Switch::Kenburns, true, false, false, false, false, true, none, none, true },
        { "Ken Burns alone, with its Cancel", Switch::Kenburns, false, true, false, false, false, true, false, true,
            true },
    };
    for (const Case& c : cases) {
        const SwitchEffect effect = switchEffect(c.which, c.cropFit, c.support);
        EXPECT_EQ(effect.registersUndo, c.undo) << c.name;
        // The two toggles are compared through viewState, so a row with neither crop nor fit set
        // expects both to come back off, which reads as kKenburns.
        EXPECT_EQ(viewState(effect.cropOn, effect.fitOn), c.crop ? kCrop : c.fit ? kFit : kKenburns) << c.name;
        EXPECT_EQ(effect.kenburnsOn, c.kenburns) << c.name;
        EXPECT_EQ(effect.fitAndCropShown, c.fitAndCrop) << c.name;
        EXPECT_EQ(effect.kenburnsShown, c.kenburnsShown) << c.name;
        EXPECT_EQ(effect.previewShown, c.preview) << c.name;
    }
}

TEST(KenBurnsModesTest, ButtonsSitInTheTopCornersTenUnitsIn)
{
    const ButtonSizes sizes { { 40, 20 }, { 30, 20 }, { 50, 24 }, { 60, 24 }, { 70, 24 } };
    // The frames are y-up, so the top edge is at y = 400. Done is 40 by 20, which puts it at x =
    // 600 - 10 - 40 = 550 and y = 400 - 10 - 20 = 370. The mode buttons are 24 high and start at
    // 400 - 10 - 24 = 366.
    const QRectF bounds(0, 0, 600, 400);
    const ButtonFrames withKenburns = buttonLayout(bounds, sizes, true);
    EXPECT_EQ(withKenburns.done, QRectF(550, 370, 40, 20));
    EXPECT_EQ(withKenburns.preview, QRectF(510, 370, 30, 20)); // ten left of Done
    EXPECT_EQ(withKenburns.fit, QRectF(10, 366, 50, 24));
    EXPECT_EQ(withKenburns.crop, QRectF(59, 366, 60, 24)); // overlaps Fit by one
    // Here the width is the fixed constant and not the 70 given in sizes; that size counts only in
    // the Cancel layout below. The x follows from Crop: 59 + 60 - 1 = 118.
    EXPECT_EQ(withKenburns.kenburns, QRectF(118, 366, kKenburnsButtonWidth, 24)); // overlaps Crop by one

    const ButtonFrames withCancel = buttonLayout(bounds, sizes, false);
    EXPECT_EQ(withCancel.kenburns, QRectF(10, 366, 70, 24)); // the Cancel button in Fit's place
}

TEST(KenBurnsModesTest, TheButtonsAndThePopUpLieWholeAndApartInThePreviewsBoxOfEveryScreen)
{
    // The skin's sizes: Done, Preview, Fit, Crop, Ken Burns; the pop-up 180 wide.
    const ButtonSizes sizes { { 64, 24 }, { 28, 24 }, { 64, 24 }, { 64, 24 }, { 64, 24 } };
    const QSizeF popup(180, 22);
    // asDesigned marks the boxes wide enough for buttonLayout's own frames. In the narrow box
    // those would collide: Preview would start at 380 - 10 - 64 - 10 - 28 = 268 and the pop-up at
    // 268 - 10 - 180 = 78, on top of Crop, which spans 73 to 137. There only the rules checked for
    // every box below must hold.
    const struct {
        const char* screen;
        QRectF box;
        bool asDesigned;
    } cases[] = {
        { "1920x1080", { 0, 0, 1095, 595 }, true },
        { "1440x900", { 0, 0, 800, 500 }, true },
        { "1366x768", { 0, 0, 640, 360 }, true },
        { "1024x768", { 0, 0, 570, 300 }, true },
        { "narrow", { 0, 0, 380, 214 }, false },
        { "tiny", { 0, 0, 145, 82 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        const FittedFrames fitted = fittedButtonLayout(c.box, sizes, true, popup);
        const ButtonFrames& b = fitted.buttons;
        if (c.asDesigned) {
            const ButtonFrames designed = buttonLayout(c.box, sizes, true);
            EXPECT_EQ(b.done, designed.done);
            EXPECT_EQ(b.preview, designed.preview);
            EXPECT_EQ(b.kenburns, designed.kenburns);
            // In y-up coordinates bottom() is the upper edge, so the pop-up lines up with the top
            // of Preview. In the 570 by 300 box Preview is at (458, 266), its upper edge is 290,
            // and the pop-up lands at (268, 268).
            EXPECT_EQ(fitted.popup, QRectF(designed.preview.x() - 10 - 180, designed.preview.bottom() - 22, 180, 22));
        }
        for (const QRectF& frame : { b.done, b.preview, b.fit, b.crop, b.kenburns, fitted.popup }) {
            EXPECT_TRUE(c.box.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width();
            // A frame squeezed to no width must fail here, because QRectF::intersects answers
            // false for an empty rectangle and the overlap checks below would let it through.
            EXPECT_GT(frame.width(), 0);
        }
        // Fit, Crop and Ken Burns overlap by one unit by design, so they are not checked against
        // each other. They are joined into one box, as are Preview and Done, and the two boxes and
        // the pop-up must stay clear of one another.
        const QRectF modes = b.fit.united(b.crop).united(b.kenburns);
        const QRectF corner = b.preview.united(b.done);
        EXPECT_FALSE(modes.intersects(corner));
        EXPECT_FALSE(fitted.popup.intersects(modes));
        EXPECT_FALSE(fitted.popup.intersects(corner));
    }
}

TEST(KenBurnsModesTest, RectanglesAreDrawnFlooredWithBracketsAtTheirCorners)
{
    // Position and size are floored separately. Flooring the edges instead would give a width of
    // 100 here, since 10.7 + 99.9 = 110.6 becomes 110 and 110 - 10 = 100.
    EXPECT_EQ(flooredRect({ 10.7, 20.2, 99.9, 50.5 }), QRectF(10, 20, 99, 50));
    // Corners come in the order low x and low y, high x and low y, low x and high y, high x and
    // high y. Within a bracket the middle point is the bend; point 0 ends the vertical arm and
    // point 2 the horizontal one, each ten from the bend in the corner checked in full.
    const auto brackets = pointsFromRect({ 100, 100, 200, 100 }, 5);
    EXPECT_EQ(brackets[0][1], QPointF(95, 95)); // each bracket bends at the corner, 5 out
    EXPECT_EQ(brackets[1][1], QPointF(305, 95));
    EXPECT_EQ(brackets[2][1], QPointF(95, 205));
    EXPECT_EQ(brackets[3][1], QPointF(305, 205));
    EXPECT_EQ(brackets[3][0], QPointF(305, 195));
    EXPECT_EQ(brackets[3][2], QPointF(295, 205));
}

TEST(KenBurnsModesTest, TheArrowHeadPointsAtTheEndWithWingsTenBackAtThirtyDegrees)
{
    const QPointF begin(100, 100);
    const QPointF end(200, 100);
    // Point 0 is the tip, points 1 and 2 the wings. For this level shaft they lie at x = 200 - 10
    // cos 30 = 191.34, with y = 95 and y = 105.
    const auto head = arrowPoints(begin, end);
    EXPECT_EQ(head[0], end);
    for (int wing : { 1, 2 }) {
        EXPECT_NEAR(distance(head[wing], end), 10, 1e-3);
        EXPECT_LT(head[wing].x(), end.x()); // on the side of the begin centre
        const double angle = std::atan2(std::abs(head[wing].y() - end.y()), end.x() - head[wing].x());
        EXPECT_NEAR(angle, M_PI / 6, 1e-4);
    }
    EXPECT_LT(head[1].y(), head[2].y()); // the first on the line of the greater slope

    // Both centres in one place: the wings lie on the lines of slope tan 60 and -tan 60.
    const auto same = arrowPoints(end, end);
    // With no shaft there is no direction to measure from, so only the distance and the steepness
    // are checked. The absolute value lets either wing have the positive slope.
    for (int wing : { 1, 2 }) {
        EXPECT_NEAR(distance(same[wing], end), 10, 1e-3);
        const double slope = (same[wing].y() - end.y()) / (same[wing].x() - end.x());
        EXPECT_NEAR(std::abs(slope), 1.7320508, 1e-4);
    }

    // A vertical shaft upwards: both wings below the tip.
    const auto up = arrowPoints({ 100, 0 }, { 100, 100 });
    // A vertical shaft has no finite slope, so the wings could end up on the wrong side of the
    // tip. The tip is at y = 100 and the shaft comes from y = 0, so a smaller y means the side of
    // the shaft.
    EXPECT_LT(up[1].y(), 100);
    EXPECT_LT(up[2].y(), 100);
}
