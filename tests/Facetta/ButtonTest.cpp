/*
 * Drives the button widgets with hand-made Qt events and checks three things: the calls their
 * delegates receive, the state they report and the pixels they paint. The mouse helpers deliver
 * events synchronously, so a test can read its recorder right after a press or release, with no
 * event loop running. Rendering goes into a transparent image, where an unpainted pixel keeps
 * alpha 0. Slides and frame animations are advanced by direct calls instead of timers. Geometry is
 * checked apart from the widgets through static functions fed with plain sizes.
 */
#include "QMAnimateButton.h"
#include "VRButton.h"
#include "VRCheckButton.h"
#include "VRCommon.h"
#include "VRImageView.h"
#include "VRPopupView.h"
#include "VRSpinButton.h"
#include "VRSwitchButton.h"

#include <NotificationCenter.h>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sends a mouse event at a widget point with the buttons held after it.
void sendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons held = Qt::NoButton)
{
    // Qt reports no changed button for a move, so a drag differs from a hover just by the held
    // buttons.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    // sendEvent returns after the handlers have run, which lets the event live on the stack and
    // the caller check results at once. Nothing here touches the widget afterwards, so a handler
    // may delete it.
    QCoreApplication::sendEvent(&widget, &event);
}

void press(QWidget& widget, QPointF at)
{
    // Qt's held set describes the state after the event: a press includes its own button, a
    // release no longer does.
    sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
}
void drag(QWidget& widget, QPointF at)
{
    sendMouse(widget, QEvent::MouseMove, at, Qt::LeftButton);
}
void release(QWidget& widget, QPointF at)
{
    sendMouse(widget, QEvent::MouseButtonRelease, at);
}

// The widget drawn on a transparent ground.
QImage drawn(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without this fill the alpha checks would read
    // garbage.
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps Qt from filling the widget's background, so
    // pixels the widget does not paint stay transparent.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage solid(int w, int h, const QColor& color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Counts the notifications that close open pop-up menus while it lives.
class MenuCloses {
public:
    MenuCloses()
    {
        // The object's address is the key under which the destructor removes the observer, and the
        // callback writes through the same address.
        mv::NotificationCenter::defaultCenter().addObserver(
            this, VRCommon::kPopupDownMenuNotification, nullptr, [this](const mv::Notification&) { ++count; });
    }
    ~MenuCloses() { mv::NotificationCenter::defaultCenter().removeObserver(this); }
    // A copy would not be registered and its count would stay behind, hence no copying.
    MenuCloses(const MenuCloses&) = delete;
    MenuCloses& operator=(const MenuCloses&) = delete;
    int count = 0;
};

class RecordingButtonDelegate final : public VRButtonDelegate {
public:
    // Comparing the whole list checks the order of the calls and that no extra one came in.
    std::vector<std::string> calls;
    VRButton* lastSender = nullptr;
    void buttonDown(VRButton* b) override { record("down", b); }
    // A null event gets a name of its own, so a button that passes none fails the list comparison.
    void buttonUpWithEvent(VRButton* b, QMouseEvent* e) override { record(e ? "upWithEvent" : "upWithoutEvent", b); }
    void buttonUp(VRButton* b) override { record("up", b); }
    void pressCanceled(VRButton* b) override { record("canceled", b); }
    void spaceKeyDown(VRButton* b) override { record("space", b); }

private:
    void record(const char* call, VRButton* b)
    {
        calls.emplace_back(call);
        lastSender = b;
    }
};

using Calls = std::vector<std::string>;

// Runs each path of the mouse on a fresh 50 x 20 button. What counts is the point of the release:
// leaving the button and coming back still gives a click, while "upWithEvent" and "up" are both
// missing after a cancel.
TEST(VRButtonTest, TheReleaseDecidesBetweenAClickAndACancel)
{
    struct Case {
        const char* name;
        // Moves sent between press and release with the left button held; the one at x -5 leaves
        // on the left side.
        std::vector<QPointF> dragsWhilePressed;
        QPointF releaseAt;
        Calls expected;
        bool canceled;
    };
    const QPointF inside(20, 10);
    const QPointF outside(70, 40);
    const std::vector<Case> cases = {
        { "released inside", {}, inside, { "down", "upWithEvent", "up" }, false },
        { "released outside", {}, outside, { "down", "canceled" }, true },
        { "dragged out, released outside", { outside }, outside, { "down", "canceled" }, true },
        { "dragged out and back", { outside, QPointF(-5, 3), inside }, inside, { "down", "upWithEvent", "up" }, false },
        { "dragged out from inside", { inside, outside }, outside, { "down", "canceled" }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parent must be declared before the button. Locals are destroyed in reverse order, so
        // the button detaches itself first; the other way round the window would delete a child
        // that lives on the stack.
        QWidget window;
        VRButton button(&window);
        button.resize(50, 20);
        RecordingButtonDelegate delegate;
        button.setDelegate(&delegate);

        press(button, QPointF(5, 5));
        EXPECT_TRUE(button.bPressed());
        for (const QPointF& at : c.dragsWhilePressed) {
            drag(button, at);
            EXPECT_TRUE(button.bPressed()) << "the pressed look stays until the release";
        }
        release(button, c.releaseAt);
        EXPECT_EQ(delegate.calls, c.expected);
        EXPECT_EQ(delegate.lastSender, &button);
        EXPECT_FALSE(button.bPressed());
        EXPECT_EQ(button.isCanceled(), c.canceled);
    }
}

// Both endings are tried while disabled, a release inside and one at x 80 outside the 50 wide
// button, so neither the click nor the cancel path may reach the delegate.
TEST(VRButtonTest, ADisabledButtonTellsNothingButClosesMenusAndKeepsThePressPoint)
{
    MenuCloses closes;
    QWidget window;
    VRButton button(&window);
    button.resize(50, 20);
    RecordingButtonDelegate delegate;
    button.setDelegate(&delegate);
    button.setBEnabled(false);

    press(button, QPointF(5, 4));
    release(button, QPointF(5, 4));
    press(button, QPointF(5, 4));
    release(button, QPointF(80, 4));
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_FALSE(button.bPressed());
    EXPECT_FALSE(button.isCanceled());
    EXPECT_EQ(closes.count, 2);
    // The press point is stored even while disabled: y 4 from the top of a 20 high button becomes
    // 20 - 4 = 16 from the bottom.
    EXPECT_EQ(button.clickMousePoint(), QPointF(5, 16)) << "y-up in the button";

    button.setBEnabled(true);
    press(button, QPointF(5, 4));
    // Just a press has happened since the count of 2, so the notice goes out on the press and does
    // not wait for the release.
    EXPECT_EQ(closes.count, 3);
    EXPECT_EQ(delegate.calls, Calls { "down" });
}

TEST(VRButtonTest, SpaceGoesToTheDelegateOtherKeysDoNot)
{
    VRButton button;
    RecordingButtonDelegate delegate;
    button.setDelegate(&delegate);
    // Shift is held to show that a modifier does not keep the space key from the delegate.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" "));
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&button, &letter);
    QCoreApplication::sendEvent(&button, &space);
    EXPECT_EQ(delegate.calls, Calls { "space" });
}

TEST(VRButtonTest, TitleRectangles)
{
    struct Case {
        std::uint64_t alignment;
        double yOffSet;
        QRectF expected;
    };
    const QSizeF text(40, 14);
    const QSizeF button(100, 30);
    // Centred: x = (100 - 40) / 2 = 30 and y = (30 - 14) / 2 + 2 = 10. Left and right keep 5 from
    // the edge, so right gives 100 - 40 - 5 = 55, and they have y 8 without the extra 2. The
    // offset is added to y in both forms, and the value 7 falls back to centred.
    for (const Case& c : std::vector<Case> {
             { VRButton::kAlignCenter, 0, QRectF(30, 10, 40, 14) },
             { VRButton::kAlignCenter, 3, QRectF(30, 13, 40, 14) },
             { 7, 0, QRectF(30, 10, 40, 14) },
             { VRButton::kAlignLeft, 0, QRectF(5, 8, 40, 14) },
             { VRButton::kAlignRight, 0, QRectF(55, 8, 40, 14) },
             { VRButton::kAlignRight, -2, QRectF(55, 6, 40, 14) },
         }) {
        SCOPED_TRACE(c.alignment);
        EXPECT_EQ(VRButton::titleRect(text, button, c.alignment, c.yOffSet), c.expected);
    }
}

TEST(VRButtonTest, ImagesByStateAndThirtyPercentWhenDisabled)
{
    const QImage normal = solid(10, 10, Qt::red);
    const QImage pressed = solid(10, 10, Qt::blue);
    const QImage disabled = solid(10, 10, Qt::green);
    // The flags are enabled, then pressed. Disabled wins over pressed, and a null disabled image
    // falls back to the normal one.
    EXPECT_EQ(VRButton::imageFor(true, false, normal, pressed, disabled), normal);
    EXPECT_EQ(VRButton::imageFor(true, true, normal, pressed, disabled), pressed);
    EXPECT_EQ(VRButton::imageFor(false, true, normal, pressed, disabled), disabled);
    EXPECT_EQ(VRButton::imageFor(false, false, normal, pressed, QImage()), normal);

    QWidget window;
    VRButton button(&window);
    button.resize(30, 30);
    // An empty title keeps text off the sampled pixels. The 10 x 10 image covers 10 to 20 on both
    // axes, so (15, 15) lies in it and (2, 2) does not.
    button.setTextTitle(QString());
    button.setNormalImage(normal);
    button.setPressImage(pressed);
    EXPECT_EQ(drawn(button).pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(drawn(button).pixelColor(2, 2).alpha(), 0) << "centred at its own size, no title";
    press(button, QPointF(15, 15));
    EXPECT_EQ(drawn(button).pixelColor(15, 15), QColor(Qt::blue));
    drag(button, QPointF(60, 60));
    EXPECT_EQ(drawn(button).pixelColor(15, 15), QColor(Qt::blue)) << "dragged out: still pressed";
    // Ends the press, so that the fading below is measured on a button that is disabled but not
    // pressed.
    release(button, QPointF(60, 60));

    button.setBEnabled(false);
    // No disabled image was set, so the normal one is drawn faded. Reading the pixel undoes the
    // premultiplication: red comes back as 255 while the alpha is about 76.5, and the tolerance
    // takes up the rounding.
    const QColor faded = drawn(button).pixelColor(15, 15);
    EXPECT_EQ(faded.red(), 255);
    EXPECT_NEAR(faded.alpha(), 0.3 * 255, 2);

    // The disabled title: its own colour at 30 % and no shadow.
    const QColor disabledTitle = VRButton::CGColor(QColor(10, 20, 30, 200), false);
    // QColor::rgb() leaves the alpha out, so this compares the colour alone.
    EXPECT_EQ(disabledTitle.rgb(), QColor(10, 20, 30).rgb());
    // The alpha is replaced, not scaled: 200 / 255 * 0.3 would give about 0.24. Likewise the
    // enabled colour below goes from alpha 20 to 255.
    EXPECT_NEAR(disabledTitle.alphaF(), 0.3, 1e-3);
    EXPECT_EQ(VRButton::CGColor(QColor(10, 20, 30, 20), true), QColor(10, 20, 30, 255));
}

TEST(VRButtonTest, ADisabledTitleIsFadedAndUnshadowed)
{
    QWidget window;
    VRButton button(&window);
    button.resize(80, 40);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Large letters with straight stems give pixels that are fully covered; antialiased edges
    // alone would not reach the full opacity expected below.
    font.setPixelSize(24);
    button.setTextFont(font);
    button.setTextTitle(QStringLiteral("HH"));
    button.setTextDisableColor(Qt::green);
    // The most opaque black (shadow) and green (disabled title) pixels.
    const auto strongest = [&] {
        // Draws anew on each call, so the same lambda serves the enabled and the disabled state.
        const QImage picture = drawn(button);
        int black = 0;
        int green = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                // An unpainted pixel also reads as black, but with alpha 0, so it cannot raise the
                // maximum. The limits of 30 and 200 leave room for rounding in premultiplied
                // pixels.
                if (pixel.red() < 30 && pixel.green() < 30 && pixel.blue() < 30)
                    black = std::max(black, pixel.alpha());
                if (pixel.green() > 200 && pixel.red() < 30)
                    green = std::max(green, pixel.alpha());
            }
        }
        return std::pair(black, green);
    };
    EXPECT_EQ(strongest(), std::pair(255, 0)) << "enabled: white title over a black shadow";
    button.setBEnabled(false);
    const auto [shadow, title] = strongest();
    EXPECT_EQ(shadow, 0);
    // 30 % of 255 is 76.5, the opacity of a fully covered title pixel.
    EXPECT_NEAR(title, 77, 2);
}

// The first of the two release calls deletes the sender. The button has to notice that and leave
// out buttonUp, which would otherwise be made from a destroyed object.
TEST(VRButtonTest, ADelegateMayDestroyTheButtonOnRelease)
{
    struct Closer final : VRButtonDelegate {
        std::unique_ptr<VRButton> owned;
        int ups = 0;
        void buttonUpWithEvent(VRButton*, QMouseEvent*) override { owned.reset(); }
        void buttonUp(VRButton*) override { ++ups; }
    } closer;
    closer.owned = std::make_unique<VRButton>();
    closer.owned->resize(20, 20);
    closer.owned->setDelegate(&closer);
    // A plain pointer, because the unique_ptr is reset in the middle of the release. It dangles
    // after that and must not be used again.
    VRButton* button = closer.owned.get();
    press(*button, QPointF(5, 5));
    release(*button, QPointF(5, 5));
    EXPECT_EQ(closer.ups, 0);
}

TEST(VRCheckButtonTest, BoxAndTitleRectangles)
{
    struct Case {
        const char* name;
        QSizeF image;
        std::int64_t type;
        QRectF box;
        QRectF title;
    };
    const QSizeF frame(100, 20);
    // Box right: x = 100 - width - 2, so 78 for the 20 square used without an image and 86 for a
    // 12 wide image. The title then starts at 2, is as wide as the box's x and 3 higher than the
    // box. Box left: the title starts 5 after the box (20 + 5, or 2 + 12 + 5) and its width is 100
    // less the box's right edge, giving 80 and 86.
    for (const Case& c : std::vector<Case> {
             { "no image, box right", {}, 0, QRectF(78, 0, 20, 20), QRectF(2, 0, 78, 23) },
             { "no image, box left", {}, 1, QRectF(0, 0, 20, 20), QRectF(25, 5, 80, 14) },
             { "image, box right", QSizeF(12, 12), 0, QRectF(86, 4, 12, 12), QRectF(2, 4, 86, 15) },
             { "image, box left", QSizeF(12, 12), 1, QRectF(2, 4, 12, 12), QRectF(19, 5, 86, 14) },
         }) {
        SCOPED_TRACE(c.name);
        // The title is laid out from the box, so the box has to be computed first.
        const QRectF box = VRCheckButton::boxRect(c.image, frame, c.type);
        EXPECT_EQ(box, c.box);
        EXPECT_EQ(VRCheckButton::titleRect(box, 14, frame, c.type), c.title);
    }
}

// Unlike VRButton, the check box has no cancel: the second release at x 300 is far outside its
// width of 100 and still switches it off.
TEST(VRCheckButtonTest, AReleaseAnywhereTogglesAndDisabledDoesNothing)
{
    struct Recorder final : VRCheckButtonDelegate {
        Calls calls;
        // Recorded as its own entry, so the list shows that the announcement comes before the new
        // state is reported.
        void willClickButton(VRCheckButton*) override { calls.emplace_back("will"); }
        void clicked(VRCheckButton*, bool checked) override { calls.emplace_back(checked ? "on" : "off"); }
    } recorder;
    MenuCloses closes;
    QWidget window;
    VRCheckButton box(&window);
    box.resize(100, 20);
    box.setDelegate(&recorder);

    press(box, QPointF(90, 10));
    release(box, QPointF(90, 10));
    press(box, QPointF(90, 10));
    release(box, QPointF(300, 10));
    EXPECT_EQ(recorder.calls, (Calls { "will", "on", "will", "off" }));
    EXPECT_FALSE(box.bChecked());

    box.setBEnabled(false);
    press(box, QPointF(90, 10));
    release(box, QPointF(90, 10));
    EXPECT_EQ(recorder.calls.size(), 4u);
    EXPECT_FALSE(box.bChecked());
    // Three clicks, three notices: the disabled click closes menus too, though it toggles nothing.
    EXPECT_EQ(closes.count, 3);

    // Without images, checked: a red box with a white tick in it.
    box.setBEnabled(true);
    box.setBChecked(true);
    const QImage picture = drawn(box);
    // Two columns and three rows into the box, which spans x 78 to 98; the point is clear of the
    // tick.
    EXPECT_EQ(picture.pixelColor(80, 3), QColor(Qt::red));
    int white = 0;
    // Scans the box that boxRect gives for this frame without an image. Red has no green or blue
    // and unpainted pixels read as black, so just the tick passes the limit of 200.
    for (int x = 78; x < 98; ++x) {
        for (int y = 0; y < 20; ++y) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel.red() > 200 && pixel.green() > 200 && pixel.blue() > 200)
                ++white;
        }
    }
    EXPECT_GT(white, 5);
}

// Each step is 1. A click at the maximum of 2 still sends its down and up calls although the value
// stays, so the delegate cannot take "topUp" as proof of a change.
TEST(VRSpinButtonTest, TheHalfLastMovedOverStepsTheValueWithinItsLimits)
{
    struct Recorder final : VRSpinButtonDelegate {
        Calls calls;
        void spinButtonTopDown(VRSpinButton*) override { calls.emplace_back("topDown"); }
        void spinButtonBtmDown(VRSpinButton*) override { calls.emplace_back("btmDown"); }
        void spinButtonTopUp(VRSpinButton*) override { calls.emplace_back("topUp"); }
        void spinButtonBtmUp(VRSpinButton*) override { calls.emplace_back("btmUp"); }
        void pressCanceled(VRSpinButton*) override { calls.emplace_back("canceled"); }
    } recorder;
    QWidget window;
    VRSpinButton spin(&window);
    spin.resize(20, 30);
    spin.setDelegate(&recorder);
    spin.setMaxValue(2);
    const QPointF top(10, 5); // widget y 5: upper half
    const QPointF bottom(10, 25); // lower half
    const auto click = [&](QPointF hover, QPointF releaseAt) {
        // The hover must come before the press: a move with no button held selects the half, and
        // the press and release then act on that half.
        sendMouse(spin, QEvent::MouseMove, hover);
        press(spin, hover);
        release(spin, releaseAt);
    };

    click(top, top);
    click(top, top);
    EXPECT_EQ(spin.curValue(), 2);
    click(top, top);
    EXPECT_EQ(spin.curValue(), 2) << "at the maximum the value stays";
    click(bottom, bottom);
    EXPECT_EQ(spin.curValue(), 1);
    // y 60 is below the 30 high button, so the step is dropped and the delegate hears "canceled"
    // in place of "btmUp".
    click(bottom, QPointF(10, 60));
    EXPECT_EQ(spin.curValue(), 1);
    EXPECT_TRUE(spin.isCanceled());
    EXPECT_EQ(recorder.calls,
        (Calls {
            "topDown", "topUp", "topDown", "topUp", "topDown", "topUp", "btmDown", "btmUp", "btmDown", "canceled" }));

    // A drag over the other half does not change the half of the press.
    recorder.calls.clear();
    sendMouse(spin, QEvent::MouseMove, top);
    press(spin, top);
    // A move with the button held must not select a half anew. The release over the lower half
    // therefore still steps up, from 1 to 2.
    drag(spin, bottom);
    release(spin, bottom);
    EXPECT_EQ(recorder.calls, (Calls { "topDown", "topUp" }));

    spin.setBEnabled(false);
    recorder.calls.clear();
    click(bottom, bottom);
    EXPECT_TRUE(recorder.calls.empty());
    // The 2 comes from the click before disabling; a step down by the disabled button would have
    // left 1.
    EXPECT_EQ(spin.curValue(), 2);
}

// With the default limits 12 becomes 10 and -3 becomes 0, while 4.5 is kept as it is and not
// rounded to a whole step.
TEST(VRSpinButtonTest, ValuesAreClampedAndTheLowerHalfIsTheOnlyBottom)
{
    VRSpinButton spin;
    spin.setCurValue(12);
    EXPECT_EQ(spin.curValue(), 10);
    spin.setCurValue(-3);
    EXPECT_EQ(spin.curValue(), 0);
    spin.setCurValue(4.5);
    EXPECT_EQ(spin.curValue(), 4.5);

    // Points here are y-up, unlike the widget points of the clicks. At height 30 the border is 15,
    // which itself belongs to the top: 14.9 is bottom, 15 is top.
    const QSizeF size(20, 30);
    EXPECT_FALSE(VRSpinButton::inTopArea(QPointF(10, 0), size));
    EXPECT_FALSE(VRSpinButton::inTopArea(QPointF(10, 14.9), size));
    EXPECT_TRUE(VRSpinButton::inTopArea(QPointF(10, 15), size));
    EXPECT_TRUE(VRSpinButton::inTopArea(QPointF(10, 29), size));
    EXPECT_TRUE(VRSpinButton::inTopArea(QPointF(25, 5), size)) << "outside the lower half counts as the top";
}

// A flip changes the state at once and marks the switch busy; the knob's final place is set when
// the slide finishes. switchFinished is called directly, since no event loop runs the slide to its
// end.
TEST(VRSwitchButtonTest, OneFlipPerSlideAndTheKnobLandsByTheState)
{
    QWidget window;
    VRSwitchButton toggle(QSize(47, 18), &window);
    EXPECT_EQ(toggle.knobButton()->geometry(), QRect(0, 0, 25, 18));
    EXPECT_EQ(toggle.trackButton()->geometry(), QRect(0, 1, 47, 17));
    EXPECT_TRUE(toggle.knobButton()->textTitle().isEmpty());

    // A button that is neither knob nor track must not flip the switch, even when it reports a
    // release to it.
    VRButton stranger;
    toggle.buttonUp(&stranger);
    EXPECT_FALSE(toggle.bOnStates());

    toggle.buttonUp(toggle.knobButton());
    EXPECT_TRUE(toggle.bOnStates());
    EXPECT_TRUE(toggle.isBusy());
    toggle.buttonUp(toggle.trackButton());
    EXPECT_TRUE(toggle.bOnStates()) << "a second click during the slide is ignored";
    toggle.switchFinished();
    EXPECT_FALSE(toggle.isBusy());
    // On puts the knob at the right end: 47 - 25 = 22.
    EXPECT_EQ(toggle.knobButton()->geometry(), QRect(22, 0, 25, 18));

    // A click on the track goes through the inner button's own release.
    press(*toggle.trackButton(), QPointF(40, 8));
    release(*toggle.trackButton(), QPointF(40, 8));
    EXPECT_FALSE(toggle.bOnStates());
    toggle.switchFinished();
    EXPECT_EQ(toggle.knobButton()->geometry(), QRect(0, 0, 25, 18));

    toggle.setBOnStates(true);
    EXPECT_EQ(toggle.knobButton()->geometry(), QRect(0, 0, 25, 18)) << "the plain setter leaves the knob";

    const QImage knob = solid(25, 18, Qt::white);
    // One image serves both looks of the knob, so it does not change while held down.
    toggle.setBtnForegroundImage(knob);
    EXPECT_EQ(toggle.knobButton()->normalImage(), knob);
    EXPECT_EQ(toggle.knobButton()->pressImage(), knob);
}

// The first image is the idle one and the rest are the frames. A press shows a different image
// depending on whether the animation runs, and the release inside the button starts or stops it.
TEST(QMAnimateButtonTest, TicksCycleTheFramesAndStoppingShowsTheIdleImage)
{
    const QImage idle = solid(4, 4, Qt::black);
    const QImage a = solid(4, 4, Qt::red);
    const QImage b = solid(4, 4, Qt::green);
    const QImage c = solid(4, 4, Qt::blue);
    const QImage idlePressed = solid(4, 4, Qt::gray);
    const QImage stopPressed = solid(4, 4, Qt::yellow);
    struct Recorder final : QMAnimateButtonDelegate {
        std::vector<bool> states;
        // Keeps the running state passed with each call: true for the start, false for the stop.
        void animateButtonDown(bool running) override { states.push_back(running); }
    } recorder;
    QWidget window;
    QMAnimateButton button(&window);
    button.resize(20, 20);
    button.setImages({ idle, a, b, c });
    button.setNormalPressed(idlePressed);
    button.setStopPressed(stopPressed);
    button.setDelegate(&recorder);

    press(button, QPointF(5, 5));
    EXPECT_EQ(button.foregroundImage(), idlePressed);
    release(button, QPointF(5, 5));
    // Stops the test here if the click did not start the animation, since the ticks below depend
    // on it.
    ASSERT_TRUE(button.isRunning());
    EXPECT_EQ(button.frameIntervalMs(), 250);
    std::vector<QImage> shown;
    // Five ticks over three frames show the wrap from c back to a and that the idle image is
    // skipped. No timer can add a tick, because events are not processed in between.
    for (int i = 0; i < 5; ++i) {
        button.animationUpdate();
        shown.push_back(button.foregroundImage());
    }
    EXPECT_EQ(shown, (std::vector<QImage> { a, b, c, a, b }));

    press(button, QPointF(5, 5));
    EXPECT_EQ(button.foregroundImage(), stopPressed);
    button.animationUpdate();
    EXPECT_EQ(button.foregroundImage(), stopPressed) << "held down, the stop image stays";
    release(button, QPointF(5, 5));
    EXPECT_FALSE(button.isRunning());
    EXPECT_EQ(button.foregroundImage(), idle);
    EXPECT_EQ(recorder.states, (std::vector<bool> { true, false }));

    // Released outside while idle: the idle image again, nothing started, nobody told.
    press(button, QPointF(5, 5));
    // x 50 is outside the 20 wide button.
    release(button, QPointF(50, 5));
    EXPECT_EQ(button.foregroundImage(), idle);
    EXPECT_FALSE(button.isRunning());
    EXPECT_EQ(recorder.states.size(), 2u);

    // A disabled button takes no clicks.
    button.setEnabled(false);
    press(button, QPointF(5, 5));
    release(button, QPointF(5, 5));
    EXPECT_FALSE(button.isRunning());
    EXPECT_EQ(recorder.states.size(), 2u);
}

TEST(QMAnimateButtonTest, FrameIndexes)
{
    // The result is 1 + tick % (count - 1), so index 0 is left out: tick 2 of 4 images gives 3 and
    // tick 3 gives 1 again. With one image the divisor would be 0, which is why that case returns
    // 0.
    EXPECT_EQ(QMAnimateButton::frameIndex(0, 4), 1);
    EXPECT_EQ(QMAnimateButton::frameIndex(2, 4), 3);
    EXPECT_EQ(QMAnimateButton::frameIndex(3, 4), 1);
    EXPECT_EQ(QMAnimateButton::frameIndex(7, 2), 1);
    EXPECT_EQ(QMAnimateButton::frameIndex(5, 1), 0) << "the idle image alone stays";

    // With no frames to cycle, a running animation keeps showing the idle image.
    QMAnimateButton lone;
    lone.setImages({ solid(4, 4, Qt::black) });
    lone.startAnimate();
    lone.animationUpdate();
    EXPECT_EQ(lone.foregroundImage(), solid(4, 4, Qt::black));
    lone.stopAnimate();
    // Without images a tick must not index into the empty list; the foreground stays null.
    QMAnimateButton empty;
    empty.startAnimate();
    empty.animationUpdate();
    EXPECT_TRUE(empty.foregroundImage().isNull());
    empty.stopAnimate();
}

TEST(VRImageViewTest, OnlyLocalFilesAreDropped)
{
    struct Case {
        const char* name;
        QList<QUrl> urls;
        // nullopt means that there is nothing to take, so callers need not test for an empty list.
        std::optional<QStringList> expected;
    };
    const std::vector<Case> cases = {
        { "local files",
            { QUrl::fromLocalFile(QStringLiteral("/tmp/a b.jpg")), QUrl::fromLocalFile(QStringLiteral("/x/c.mov")) },
            QStringList { QStringLiteral("/tmp/a b.jpg"), QStringLiteral("/x/c.mov") } },
        { "remote ones left out",
            { QUrl(QStringLiteral("https://example.org/p.jpg")), QUrl::fromLocalFile(QStringLiteral("/tmp/p.jpg")) },
            QStringList { QStringLiteral("/tmp/p.jpg") } },
        { "only remote", { QUrl(QStringLiteral("smb://host/share/p.jpg")) }, std::nullopt },
        { "no files", {}, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        // The case without URLs carries a path as plain text instead, which must not be taken for
        // a file.
        if (!c.urls.isEmpty())
            data.setUrls(c.urls);
        else
            data.setText(QStringLiteral("/tmp/a.jpg"));
        EXPECT_EQ(VRImageView::droppedFilePaths(data), c.expected);
    }
}

// Calls the drop handler directly with one local and one remote file. The refused drop must
// neither be accepted nor reach the delegate.
TEST(VRImageViewTest, DropsAndClicksReachTheDelegate)
{
    struct Recorder final : VRImageViewDelegate {
        std::vector<QStringList> drops;
        int clicks = 0;
        void acceptDropedFiles(const QStringList& paths) override { drops.push_back(paths); }
        void clickImageView(VRImageView*) override { ++clicks; }
    } recorder;
    // Drops reach only the target of a running drag: the test hands them over itself.
    struct Target : VRImageView {
        using VRImageView::dropEvent;
    } view;
    view.resize(40, 40);
    view.setImageViewDelegate(&recorder);
    EXPECT_TRUE(view.acceptDrops());

    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/one.png")) });
    // The event keeps just a pointer to the mime data, which therefore has to outlive it.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    view.dropEvent(&drop);
    EXPECT_TRUE(drop.isAccepted());
    QMimeData remote;
    remote.setUrls({ QUrl(QStringLiteral("https://example.org/one.png")) });
    QDropEvent refused(QPointF(5, 5), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    view.dropEvent(&refused);
    EXPECT_FALSE(refused.isAccepted());
    // An assertion that stops the test, as the next line indexes the first entry.
    ASSERT_EQ(recorder.drops.size(), 1u);
    EXPECT_EQ(recorder.drops[0], QStringList { QStringLiteral("/tmp/one.png") });

    // The press alone counts as a click; no release follows.
    press(view, QPointF(5, 5));
    EXPECT_EQ(recorder.clicks, 1);
}

TEST(VRPopupViewTest, APressAsksForTheMenuAtTheLeftEdgeHalfAViewAboveThePress)
{
    // The arguments are the press in the window, its x within the view and the view's height: 130
    // - 30 = 100 and 70 + 20 / 2 = 80.
    EXPECT_EQ(VRPopupView::menuPoint(QPointF(130, 70), 30, 20), QPointF(100, 80));

    struct Recorder final : VRPopupViewDelegate {
        std::vector<QPointF> points;
        VRPopupView* sender = nullptr;
        void popupMenuAtPoint(QPointF at, VRPopupView* s) override
        {
            points.push_back(at);
            sender = s;
        }
    } recorder;
    QWidget window;
    window.resize(300, 200);
    VRPopupView view(&window);
    view.setGeometry(100, 50, 80, 20);
    view.setPopupviewDelegate(&recorder);
    view.setTextTitle(QString());
    const QImage normal = solid(10, 10, Qt::red);
    view.setNormalImage(normal);
    view.setPressImage(solid(10, 10, Qt::blue));
    // The image is centred in the 80 x 20 view and covers x 35 to 45 and y 5 to 15, so this pixel
    // shows which image is drawn.
    EXPECT_EQ(drawn(view).pixelColor(40, 10), QColor(Qt::red));

    press(view, QPointF(30, 15));
    // The clicked state and the pressed image last past the delegate call, until the release.
    EXPECT_TRUE(view.isClicked());
    EXPECT_EQ(drawn(view).pixelColor(40, 10), QColor(Qt::blue));
    ASSERT_EQ(recorder.points.size(), 1u);
    // The press at window (130, 65) y-down is (130, 135) y-up; the menu at x 100, 10 higher.
    EXPECT_EQ(recorder.points[0], QPointF(100, 145));
    EXPECT_EQ(recorder.sender, &view);
    release(view, QPointF(30, 15));
    EXPECT_FALSE(view.isClicked());
    EXPECT_EQ(drawn(view).pixelColor(40, 10), QColor(Qt::red));
}

} // namespace
