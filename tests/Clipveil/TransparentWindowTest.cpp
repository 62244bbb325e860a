/*
 * Drives a region window with synthetic mouse events and checks its frame, cursor, resize type and
 * outline. Each test starts with a shown window at (100, 100), 400 x 300, and gives its points in
 * y-up screen coordinates, which one helper converts for Qt. Closing the window deletes it later,
 * so teardown closes whatever is left and then delivers the pending deletions.
 */
#include "QMDragView.h"
#include "QMTransparentWindow.h"

#include <ScreenSpace.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// A region window over the offscreen screen, driven by mouse events at y-up screen points.
class TransparentWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = new QMTransparentWindow(QRectF(100, 100, 400, 300));
        window->show();
    }

    void TearDown() override
    {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void send(QEvent::Type type, QPointF yUp, Qt::MouseButtons buttons)
    {
        // Qt counts y downwards from the top of the screen, so y is flipped against the screen
        // height before the window's corner is subtracted.
        const QPointF global(yUp.x(), ScreenSpace::mainScreenHeight() - yUp.y());
        const QPointF local = global - QPointF(window->geometry().topLeft());
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }
    void press(QPointF yUp) { send(QEvent::MouseButtonPress, yUp, Qt::LeftButton); }
    void drag(QPointF yUp) { send(QEvent::MouseMove, yUp, Qt::LeftButton); }
    void hover(QPointF yUp) { send(QEvent::MouseMove, yUp, Qt::NoButton); }
    void release(QPointF yUp) { send(QEvent::MouseButtonRelease, yUp, Qt::NoButton); }

    // Looks for a nearly pure green pixel in the top row of the rendered window, where the
    // outline's upper edge runs.
    bool outlineDrawn() const
    {
        const QImage picture = window->grab().toImage();
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, 0);
            if (pixel.green() > 200 && pixel.red() < 60 && pixel.blue() < 60)
                return true;
        }
        return false;
    }

    // Becomes null once the window is destroyed, so teardown skips a window that a test already
    // closed.
    QPointer<QMTransparentWindow> window;
};

TEST_F(TransparentWindowTest, CornerDragResizesAroundTheOppositeCornerDownToTheMinimum)
{
    press({102, 102});
    EXPECT_EQ(window->resizeType(), CaptureRegion::kBottomLeftCorner);
    EXPECT_EQ(window->cursor().shape(), Qt::CrossCursor);
    // The drag of (300, 250) would leave 100 x 50, so the size stops at 160 x 90. The opposite
    // corner stays at (500, 400): 500 - 160 = 340 and 400 - 90 = 310.
    drag({402, 352});
    EXPECT_EQ(window->regionFrame(), QRectF(340, 310, 160, 90));
    release({402, 352});
    EXPECT_EQ(window->resizeType(), CaptureRegion::kMove);
}

TEST_F(TransparentWindowTest, DraggingInsideMovesTheRegionWithTheHandCursors)
{
    hover({300, 300});
    EXPECT_EQ(window->cursor().shape(), Qt::OpenHandCursor);
    // One point below the top edge at y 400, close enough to count as that edge.
    hover({300, 399});
    EXPECT_EQ(window->cursor().shape(), Qt::SizeVerCursor);
    press({200, 200});
    EXPECT_EQ(window->cursor().shape(), Qt::ClosedHandCursor);
    drag({220, 190});
    drag({230, 180});
    // Two steps, (20, -10) and (10, -10), add up to (30, -20) without changing the size.
    EXPECT_EQ(window->regionFrame(), QRectF(130, 80, 400, 300));
    release({230, 180});
    EXPECT_EQ(window->cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(TransparentWindowTest, FullCaptureAndTheSettledStateFreezeTheRegion)
{
    EXPECT_TRUE(outlineDrawn());
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full capture" : "settled");
        window->setIsFullCapture(full);
        window->setAready(!full);
        // Clears the cursor left by the previous pass, so the arrow below shows that these events
        // set none.
        window->unsetCursor();
        hover({102, 102});
        press({102, 102});
        drag({402, 352});
        release({402, 352});
        EXPECT_EQ(window->regionFrame(), QRectF(100, 100, 400, 300));
        EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(window->resizeType(), CaptureRegion::kMove);
        EXPECT_FALSE(window->dragView()->drawsOutline());
        EXPECT_FALSE(outlineDrawn());
    }
}

TEST_F(TransparentWindowTest, ClosingReleasesTheWindow)
{
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace
