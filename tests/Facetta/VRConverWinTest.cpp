/*
 * Checks the floating overlay window that is filled with controls from a data source, can be
 * dragged by the mouse and can ride on another window. At most one overlay exists at a time: the
 * static show calls make it or hand back the present one, and the static release calls forget it
 * at once, while the object itself goes with a deferred deletion. The recorders note what the
 * overlay asks for and reports, in order. Because the overlay is shared by the whole process, the
 * fixture releases it after each test. The drag limits are also checked as a plain function,
 * without a window.
 */
#include "VRConverWin.h"

#include <QCoreApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Answers every getter, writing down the order; two of them give a control.
class RecordingDataSource final : public VRConvertWinViewDataSource {
public:
    // Filled by the getters themselves, so it holds both the order of the questions and how often
    // each was asked.
    std::vector<std::string> asked;
    int presses = 0;
    std::vector<QPointF> dragPoints;
    // Null unless a test sets it, and a null answer means that there is no such control.
    QWidget* background = nullptr;
    QWidget* play = nullptr;

// The name is turned into text by the preprocessor, so the recorded word cannot differ from the
// method. The control is read at the time of the call, which lets a test set the widgets after
// making the recorder.
#define RECORD(getter, control)                                                                    \
    QWidget* getter(VRConverWinView*) override                                                     \
    {                                                                                              \
        asked.emplace_back(#getter);                                                               \
        return control;                                                                            \
    }
    RECORD(backgroundView, background)
    RECORD(playController, play)
    RECORD(playInEditorController, nullptr)
    RECORD(voiceLogoController, nullptr)
    RECORD(voiceSliderController, nullptr)
    RECORD(exitFullScreenController, nullptr)
    RECORD(nextController, nullptr)
    RECORD(previousController, nullptr)
    RECORD(progressController, nullptr)
    RECORD(cutSliderController, nullptr)
    RECORD(leftLabelController, nullptr)
    RECORD(rightLabelController, nullptr)
    RECORD(backController, nullptr)
    RECORD(exportController, nullptr)
    RECORD(trimController, nullptr)
    RECORD(cancelTrimController, nullptr)
    RECORD(startLabelController, nullptr)
    RECORD(endLabelController, nullptr)
#undef RECORD

    void mouseDownOnConverWinView() override { ++presses; }
    void dragPoint(QPointF origin) override { dragPoints.push_back(origin); }
};

class CountingDelegate final : public VRConvertWinViewDelegate {
public:
    int restores = 0;
    void restoreAutoHideTime() override { ++restores; }
};

// Lets the released overlay go.
void endEventLoopTurn()
{
    // Deferred deletions wait for an event loop, and none runs in these tests, so they are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct OverlayFixture : testing::Test {
    RecordingDataSource dataSource;
    CountingDelegate delegate;
    void TearDown() override
    {
        // An overlay left behind would be handed to the next test by its show call, still tied to
        // this test's recorders. The recorders are members and outlive this step. It also runs
        // when the test has already released its overlay.
        VRConverWin::destrayConverWin();
        endEventLoopTurn();
    }
};

TEST_F(OverlayFixture, ControlsAreAskedForOnceInOrderAndTheOverlayIsSingle)
{
    dataSource.background = new QWidget;
    dataSource.background->setGeometry(0, 0, 300, 60);
    dataSource.play = new QWidget;
    dataSource.play->setGeometry(10, 10, 20, 20);
    EXPECT_EQ(VRConverWin::convertWin(), nullptr);
    // The overlay takes the two parentless widgets into its view, as the child lookup further down
    // shows, so the test does not delete them.
    VRConverWin* win = VRConverWin::showConverWinWithFrame(QRect(100, 100, 300, 60), &dataSource, &delegate, true);
    ASSERT_EQ(VRConverWin::convertWin(), win);
    EXPECT_TRUE(win->isVisible());
    EXPECT_TRUE(win->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(win->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(win->lockWin());
    EXPECT_EQ(dataSource.asked,
              (std::vector<std::string> {"backgroundView", "playController", "playInEditorController",
                                         "voiceLogoController", "voiceSliderController", "exitFullScreenController",
                                         "nextController", "previousController", "progressController",
                                         "cutSliderController", "leftLabelController", "rightLabelController",
                                         "backController", "exportController", "trimController",
                                         "cancelTrimController", "startLabelController", "endLabelController"}));
    EXPECT_EQ(win->converView()->geometry(), QRect(0, 0, 300, 60));
    EXPECT_EQ(dataSource.play->geometry(), QRect(10, 10, 20, 20)) << "controls keep their own frames";
    // The point lies in the background (0 to 300 across) and in the play control (10 to 30), so
    // the answer depends on the stacking alone.
    EXPECT_EQ(win->converView()->childAt(15, 15), dataSource.play) << "later controls lie above";

    RecordingDataSource other;
    // While an overlay exists, both show calls return it and ignore their arguments: the other
    // source is asked nothing and the size stays 300 x 60.
    EXPECT_EQ(VRConverWin::showConverWinWithFrame(QRect(0, 0, 50, 50), &other, &delegate, false), win);
    EXPECT_EQ(VRConverWin::showConverWinAsChildWithFrame(QRect(0, 0, 50, 50), &other, &delegate, false, nullptr), win);
    EXPECT_TRUE(other.asked.empty());
    EXPECT_EQ(dataSource.asked.size(), 18U);
    EXPECT_EQ(win->geometry().size(), QSize(300, 60));

    // The guarded pointer turns null when the object dies, which tells the immediate forgetting
    // apart from the later deletion.
    const QPointer<VRConverWin> released(win);
    VRConverWin::destrayConverWin();
    EXPECT_EQ(VRConverWin::convertWin(), nullptr);
    endEventLoopTurn();
    EXPECT_TRUE(released.isNull());

    // A data source that answers nothing gives an empty overlay.
    VRConvertWinViewDataSource silent;
    VRConverWin* empty = VRConverWin::showConverWinWithFrame(QRect(0, 0, 80, 40), &silent, &delegate, false);
    EXPECT_NE(empty, win);
    EXPECT_TRUE(empty->converView()->findChildren<QWidget*>().isEmpty());
}

// The new origin is the old one plus the way the mouse went: (100, 100) + (50, 20) = (150, 120).
// It is then held within the limits, so that the whole overlay stays inside.
TEST(VRConverWinViewTest, DraggedOverlayStaysOnTheScreenAndInsideItsLockRectangle)
{
    struct Case {
        QPointF mouse;
        // Without a value only the screen limits the overlay.
        std::optional<QRectF> lock;
        QPointF expected;
    };
    // Screen 1000 x 800, overlay 200 x 100 at (100, 100), pressed at (500, 500); all y-up.
    const Case cases[] = {
        {{550, 520}, std::nullopt, {150, 120}},
        {{300, 300}, std::nullopt, {0, 0}},
        {{1400, 1200}, std::nullopt, {800, 700}},
        {{300, 300}, QRectF(50, 50, 400, 300), {50, 50}},
        // 22 points stay free below the lock rectangle's top.
        {{900, 900}, QRectF(50, 50, 400, 300), {250, 228}},
        {{520, 510}, QRectF(50, 50, 400, 300), {120, 110}},
    };
    // On the screen x ends at 1000 - 200 = 800 and y at 800 - 100 = 700. In the lock rectangle x
    // runs from 50 to 450 - 200 = 250, and y from 50 to 350 - 22 - 100 = 228.
    for (const Case& c : cases) {
        EXPECT_EQ(overlayDragOrigin({100, 100}, {500, 500}, c.mouse, {200, 100}, {1000, 800}, c.lock), c.expected)
            << c.mouse.x() << ", " << c.mouse.y();
    }
}

// A press, a move and a release each restore the auto-hide time once, so the count goes up by one
// at every step.
TEST_F(OverlayFixture, MouseActivityRestoresTheAutoHideTimeAndDragsTheWindow)
{
    VRConverWin* win = VRConverWin::showConverWinWithFrame(QRect(100, 100, 200, 80), &dataSource, &delegate, true);
    VRConverWinView* view = win->converView();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(dataSource.presses, 1);
    EXPECT_EQ(delegate.restores, 1);
    QTest::mouseMove(view, QPoint(35, 25));
    EXPECT_EQ(delegate.restores, 2);
    // The pointer went 30 across and 20 down from the press, and the window follows from (100,
    // 100) by the same amount.
    EXPECT_EQ(win->pos(), QPoint(130, 120));
    EXPECT_TRUE(dataSource.dragPoints.empty()) << "told only inside a lock rectangle";
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(35, 25));
    EXPECT_EQ(delegate.restores, 3);

    // Locked into a rectangle (y down) that the overlay's bottom-right already touches.
    win->setLockWin(true);
    // The rectangle spans x 100 to 330 and y 100 to 220, so a 200 x 80 overlay gets no further
    // than (130, 140). Of the 100 points dragged each way, none are left across and 20 are left
    // down.
    win->setLockRect(QRect(100, 100, 230, 120));
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(view, QPoint(105, 105));
    EXPECT_EQ(win->pos(), QPoint(130, 140));
    ASSERT_EQ(dataSource.dragPoints.size(), 1U);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(105, 105));
}

TEST_F(OverlayFixture, TheOverlayRemembersTheWindowItRidesOnAndLeavesIt)
{
    QWidget parent;
    parent.resize(400, 300);
    VRConverWin* win =
        VRConverWin::showConverWinAsChildWithFrame(QRect(10, 10, 100, 40), &dataSource, &delegate, false, &parent);
    // The false passed for showing leaves the overlay hidden until it is added to its parent
    // below.
    EXPECT_FALSE(win->isVisible());
    win->addToParentWindow(&parent, false);
    EXPECT_EQ(win->parentWin(), &parent);
    // The tie is between the native windows, so both need their window handles by now.
    EXPECT_EQ(win->windowHandle()->transientParent(), parent.windowHandle());
    EXPECT_TRUE(win->isVisible());

    VRConverWin::destrayAsChildConverWin(false);
    EXPECT_EQ(VRConverWin::convertWin(), nullptr);
    // The overlay is already forgotten here, but the object can still be read because its deferred
    // deletion is delivered only in the fixture's teardown.
    EXPECT_EQ(win->parentWin(), nullptr);
    EXPECT_EQ(win->windowHandle()->transientParent(), nullptr);
    EXPECT_FALSE(win->isVisible());
}

} // namespace
