#include "QMAdjustView.h"
#include "QMMultipleClipView.h"
#include "QMMultipleClipViewDelegate.h"

#include <UndoManager.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Writes down what the strip reports, and answers its two questions.
class Recorder : public QMMultipleClipViewDelegate {
public:
    std::optional<ClipTime> duration;
    std::optional<bool> mayAdd;
    std::vector<std::string> calls;
    float lastPosition = -1;

    std::optional<ClipTime> multipleClipViewPresentDuraiton() override { return duration; }
    std::optional<bool> multipleClipViewShouldAddMultipleClips() override { return mayAdd; }
    void multipleClipViewAddClipAtIndex(std::size_t index) override { note("add", index); }
    void multipleClipViewRemoveClipAtIndex(std::size_t index) override { note("remove", index); }
    void multipleClipViewSelectClipAtIndex(std::size_t index) override { note("select", index); }
    void multipleClipViewBeginDragged() override { calls.push_back("begin"); }
    void multipleClipViewEndDragged() override { calls.push_back("end"); }
    void multipleClipViewCurrentPositionChanging(float position) override { at("current changing", position); }
    void multipleClipViewCurrentPositionChanged(float position) override { at("current changed", position); }
    void multipleClipViewMediaStartChanging(float position) override { at("start changing", position); }
    void multipleClipViewMediaStartChanged(float position) override { at("start changed", position); }
    void multipleClipViewMediaStopChanging(float position) override { at("stop changing", position); }
    void multipleClipViewMediaStopChanged(float position) override { at("stop changed", position); }
    void multipleClipViewMouseMovedAtPosition(float position) override { at("moved", position); }
    void multipleClipViewKeyDown(QKeyEvent* event) override { note("key", static_cast<std::size_t>(event->key())); }

    bool saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

private:
    void note(const char* what, std::size_t index) { calls.push_back(std::string(what) + " " + std::to_string(index)); }
    void at(const char* what, float position)
    {
        calls.push_back(what);
        lastPosition = position;
    }
};

// A 320 x 20 strip in a window with room above it for the bubble, over a medium of 30.8 s: with
// the stand-in images the spindle runs from x 6 to 314, 308 points, so the 2 s minimum is 20
// points. Points are y-up in the strip.
class MultipleClipViewTest : public testing::Test {
protected:
    static constexpr ClipTime kDuration{30800, 1000};

    void SetUp() override
    {
        recorder.duration = kDuration;
        host.resize(400, 120);
        strip = new QMMultipleClipView(&host);
        strip->setGeometry(40, 80, 320, 20);
        strip->setDelegate(&recorder);
        host.show();
    }

    void send(QEvent::Type type, double x, double y, Qt::MouseButtons buttons)
    {
        const QPointF local(x, strip->height() - y);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, strip->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(strip, &event);
    }
    void click(double x, double y = 10)
    {
        send(QEvent::MouseButtonPress, x, y, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, x, y, Qt::NoButton);
    }
    void doubleClick(double x, double y = 10)
    {
        click(x, y);
        send(QEvent::MouseButtonDblClick, x, y, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, x, y, Qt::NoButton);
    }
    // Press at `from`, drag through `to`, release there.
    void dragFrom(double fromX, double toX, double toY = 10)
    {
        send(QEvent::MouseButtonPress, fromX, 10, Qt::LeftButton);
        send(QEvent::MouseMove, (fromX + toX) / 2, toY, Qt::LeftButton);
        send(QEvent::MouseMove, toX, toY, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, toX, toY, Qt::NoButton);
    }
    void key(int code)
    {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(strip, &event);
    }

    Recorder recorder;
    QWidget host;
    QMMultipleClipView* strip = nullptr;
};

TEST_F(MultipleClipViewTest, DoubleClicksAddMinimumRangesWhereTheyFit)
{
    ASSERT_TRUE(strip->inited());
    EXPECT_EQ(strip->spindleRect(), QRectF(6, 0, 308, 20));
    doubleClick(50);
    ASSERT_EQ(strip->clipsRectArray().size(), 1u);
    EXPECT_EQ(strip->clipsRectArray()[0], QRectF(50, 0, 20, 20));
    EXPECT_EQ(strip->indexOfSelectedClip(), 0u);
    EXPECT_NEAR(strip->leftPosition(), 44.0 / 308, 1e-6);
    EXPECT_NEAR(strip->rightPosition(), 64.0 / 308, 1e-6);
    EXPECT_TRUE(recorder.saw("select 0"));
    EXPECT_TRUE(recorder.saw("add 0"));

    // On a range, and where the new range's right edge would fall inside it: nothing.
    doubleClick(60);
    doubleClick(40);
    EXPECT_EQ(strip->clipsRectArray().size(), 1u);

    // Closer than the minimum to the end: flush with it.
    recorder.calls.clear();
    doubleClick(310);
    ASSERT_EQ(strip->clipsRectArray().size(), 2u);
    EXPECT_EQ(strip->clipsRectArray()[1], QRectF(294, 0, 20, 20));
    EXPECT_TRUE(recorder.saw("add 1"));

    // The owner may refuse further ranges.
    recorder.mayAdd = false;
    doubleClick(150);
    EXPECT_EQ(strip->clipsRectArray().size(), 2u);
}

TEST_F(MultipleClipViewTest, HandlesTrimTheSelectedRangeWithinItsNeighboursAndTheMinimum)
{
    doubleClick(50);
    doubleClick(150);
    strip->selectClipAtIndex(0);
    recorder.calls.clear();

    // The right handle stands just right of the range (70..76); the neighbour stops it at 150.
    dragFrom(73, 250);
    EXPECT_NEAR(strip->rightPosition(), 144.0 / 308, 1e-6);
    EXPECT_NEAR(strip->clipsRectArray()[0].x(), 50, 1e-3);
    EXPECT_NEAR(strip->clipsRectArray()[0].width(), 100, 1e-3);
    EXPECT_EQ(recorder.calls.front(), "begin");
    EXPECT_TRUE(recorder.saw("stop changing"));
    EXPECT_TRUE(recorder.saw("stop changed"));
    EXPECT_EQ(recorder.calls.back(), "end");
    EXPECT_EQ(strip->state(), QMMultipleClipView::kRightHandle);

    // The left handle (44..50) dragged past the stop leaves exactly the minimum length.
    dragFrom(47, 300);
    EXPECT_NEAR(strip->leftPosition(), strip->rightPosition() - strip->minValue(), 1e-6);
    EXPECT_NEAR(strip->clipsRectArray()[0].x(), 130, 1e-3);
    EXPECT_NEAR(strip->clipsRectArray()[0].width(), 20, 1e-3);
    EXPECT_NEAR(recorder.lastPosition, strip->leftPosition(), 1e-6);
}

TEST_F(MultipleClipViewTest, TheBubbleShowsTheHandleTimeAndStepsItWithinTheMedium)
{
    doubleClick(310);
    send(QEvent::MouseButtonPress, 317, 10, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 317, 10, Qt::NoButton);
    QMAdjustView* bubble = strip->adjustView();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->parentWidget(), &host);
    EXPECT_EQ(bubble->size(), QSize(94, 30));
    // Above the range, centred at the pointer kept within the range's ends.
    EXPECT_EQ(bubble->geometry(), QRect(40 + 314 - 47, 80 - 30, 94, 30));
    EXPECT_EQ(bubble->timeValue(), 30800);
    EXPECT_EQ(bubble->timeString(), QStringLiteral("0:00:30.80"));

    bubble->rightButton()->click();
    EXPECT_EQ(bubble->timeValue(), 30800);
    EXPECT_EQ(strip->rightPosition(), 1.0f);

    // The left handle steps back by 40 ticks of a 1000 scale.
    send(QEvent::MouseButtonPress, 291, 10, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 291, 10, Qt::NoButton);
    const double start = bubble->timeValue();
    recorder.calls.clear();
    bubble->leftButton()->click();
    EXPECT_NEAR(bubble->timeValue(), start - 40, 1);
    EXPECT_TRUE(recorder.saw("start changed"));
    EXPECT_NEAR(strip->clipsRectArray()[0].x(), 294 - 40.0 / 30800 * 308, 1e-2);

    // The arrow keys are the buttons' key equivalents.
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    const double before = bubble->timeValue();
    // A shortcut clicks its button after a short show of the press.
    QTest::keyClick(strip, Qt::Key_Left);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bubble->timeValue() < before - 39; }));
    QTest::keyClick(strip, Qt::Key_Right);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bubble->timeValue() > before - 1; }));

    // A press on the strip hides it.
    click(100);
    EXPECT_EQ(bubble->size(), QSize(0, 0));
}

TEST_F(MultipleClipViewTest, DeleteKeyAndDraggingOutRemoveTheSelectedRange)
{
    doubleClick(50);
    doubleClick(150);
    doubleClick(250);
    recorder.calls.clear();
    key(Qt::Key_Backspace);
    ASSERT_EQ(strip->clipsRectArray().size(), 2u);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"remove 2"});
    EXPECT_EQ(strip->indexOfSelectedClip(), ClipStrip::kNotFound);

    // Pressing a range selects it; dragging it out of the strip and letting go removes it.
    dragFrom(55, 60, 80);
    ASSERT_EQ(strip->clipsRectArray().size(), 1u);
    EXPECT_TRUE(recorder.saw("select 0"));
    EXPECT_TRUE(recorder.saw("remove 0"));
    EXPECT_FALSE(strip->isClipDraggedOut());
    EXPECT_EQ(strip->cursor().shape(), Qt::ArrowCursor);

    // Not removable: the key and the drag leave it.
    strip->setClipRemovable(false);
    strip->selectClipAtIndex(0);
    key(Qt::Key_Delete);
    dragFrom(155, 160, 80);
    EXPECT_EQ(strip->clipsRectArray().size(), 1u);

    // The arrow keys up and down go to the owner; a disabled strip takes nothing.
    recorder.calls.clear();
    key(Qt::Key_Down);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"key " + std::to_string(Qt::Key_Down)});
    strip->setEnable(false);
    strip->setClipRemovable(true);
    key(Qt::Key_Backspace);
    doubleClick(50);
    EXPECT_EQ(strip->clipsRectArray().size(), 1u);
}

TEST_F(MultipleClipViewTest, RangesConvertToTimeRangesAndAreSetOnlyOnAnEmptyStrip)
{
    EXPECT_FALSE(strip->getClipsTimeRange(kDuration).has_value());
    const std::vector<ClipTimeRange> times{{{0, 1000}, {3080, 1000}}, {{15400, 1000}, {6160, 1000}}};
    strip->setClips(times, kDuration);
    ASSERT_EQ(strip->clipsRectArray().size(), 2u);
    EXPECT_EQ(strip->clipsRectArray()[1], QRectF(160, 0, 61.6, 20));
    EXPECT_EQ(strip->getClipsTimeRange(kDuration), std::optional(times));

    strip->setClips({{{1000, 1000}, {1000, 1000}}}, kDuration);
    EXPECT_EQ(strip->clipsRectArray().size(), 2u);

    // A wider strip carries the ranges along.
    strip->resize(628, 20);
    EXPECT_EQ(strip->spindleRect(), QRectF(6, 0, 616, 20));
    EXPECT_EQ(strip->clipsRectArray()[1], QRectF(314, 0, 123.2, 20));
}

TEST_F(MultipleClipViewTest, InProgressBarModeThePlayHeadFollowsThePointer)
{
    strip->setIsPlayStatus(true);
    EXPECT_TRUE(strip->toolTip().isEmpty());
    dragFrom(83, 160);
    EXPECT_NEAR(strip->currentPosition(), 0.5, 1e-6);
    EXPECT_EQ(recorder.calls.front(), "current changing");
    EXPECT_TRUE(recorder.saw("begin"));
    EXPECT_TRUE(recorder.saw("current changed"));
    EXPECT_EQ(recorder.calls.back(), "end");
    EXPECT_TRUE(strip->clipsRectArray().empty());

    // Past the end the play-head stops at it.
    dragFrom(160, 500, 10);
    EXPECT_EQ(strip->currentPosition(), 1.0f);
    strip->setIsPlayStatus(false);
    EXPECT_FALSE(strip->toolTip().isEmpty());
}

TEST_F(MultipleClipViewTest, TheHoverLineFollowsThePointerOverEmptyStripOnly)
{
    doubleClick(50);
    strip->setDrawLine(true);
    send(QEvent::MouseMove, 160, 10, Qt::NoButton);
    EXPECT_EQ(strip->xMouse(), 160);
    EXPECT_NEAR(recorder.lastPosition, 0.5, 1e-6);
    send(QEvent::MouseMove, 60, 10, Qt::NoButton);
    EXPECT_EQ(strip->xMouse(), -1);
    // Over the selected range's handle the hand shows.
    send(QEvent::MouseMove, 47, 10, Qt::NoButton);
    EXPECT_EQ(strip->cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(MultipleClipViewTest, HandlesAreDrawnBesideTheRangeAtTheBottomOrCentred)
{
    doubleClick(150);
    QImage handle(6, 10, QImage::Format_ARGB32_Premultiplied);
    handle.fill(Qt::red);
    strip->setLeftButtonNormal(handle);
    strip->setRightButtonNormal(handle);
    const auto red = [&](int x, int y) { return strip->grab().toImage().pixelColor(x, y) == QColor(Qt::red); };
    // Range 150..170: its handles at 144..150 and 170..176, 10 of the strip's 20 points high.
    strip->setTrimButtonPosition(0);
    EXPECT_TRUE(red(147, 15));
    EXPECT_TRUE(red(173, 15));
    EXPECT_FALSE(red(147, 5));
    strip->setTrimButtonPosition(1);
    EXPECT_TRUE(red(147, 10));
    EXPECT_FALSE(red(147, 2));
    EXPECT_FALSE(red(147, 17));
    // The range itself shows the foreground.
    EXPECT_EQ(strip->grab().toImage().pixelColor(160, 10), QColor(Qt::gray));
}

TEST_F(MultipleClipViewTest, RestoringThePositionsCanBeUndone)
{
    strip->restoreLeftPosition(0.25f, 0.5f, 0.3f);
    mv::UndoManager undo;
    strip->setUndoManager(&undo);
    undo.beginUndoGrouping();
    strip->restoreLeftPosition(0.5f, 0.75f, 0.6f);
    undo.endUndoGrouping();
    undo.undo();
    EXPECT_EQ(strip->leftPosition(), 0.25f);
    EXPECT_EQ(strip->rightPosition(), 0.5f);
    EXPECT_EQ(strip->currentPosition(), 0.3f);
    undo.redo();
    EXPECT_EQ(strip->rightPosition(), 0.75f);
}

} // namespace
