/*
 * Checks a window with a bar along its top that passes mouse presses, drags and releases to a
 * delegate, together with the pointer entering and leaving the window. The bar is 22 high, follows
 * the window's width and stays below the other child views. The window only reports a drag; its
 * position is left alone.
 */
#include "VRDragWindow.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class RecordingDragDelegate : public VRDragWindowDelegate {
public:
    QStringList events;
    void dragWindowMouseDown(QMouseEvent*) override { events << "down"; }
    void dragWindowMouseUp(QMouseEvent*) override { events << "up"; }
    void windowDragged(QMouseEvent*) override { events << "dragged"; }
    void dragWindowMouseEnter(QEvent*) override { events << "enter"; }
    void dragWindowMouseExit(QEvent*) override { events << "exit"; }
};

TEST(VRDragWindowTest, TheBarAlongTheTopReportsPressesDragsAndReleasesAndLiesUnderTheOtherViews)
{
    RecordingDragDelegate delegate;
    VRDragWindow window;
    window.setDragWindowDelegate(&delegate);
    window.resize(300, 200);
    QWidget content(&window);
    content.setGeometry(250, 0, 50, 50);
    window.show();
    EXPECT_EQ(window.drawBarView()->geometry(), QRect(0, 0, 300, 22));
    window.resize(400, 200);
    EXPECT_EQ(window.drawBarView()->geometry(), QRect(0, 0, 400, 22));
    // This point lies in both the bar and the content view, so the answer shows which one is on
    // top.
    EXPECT_EQ(window.childAt(260, 10), &content);
    EXPECT_EQ(window.childAt(100, 10), window.drawBarView());

    const QPoint onBar(100, 10);
    const QPoint placed = window.pos();
    QTest::mousePress(window.drawBarView(), Qt::LeftButton, {}, onBar);
    QTest::mouseMove(window.drawBarView(), QPoint(140, 12));
    QTest::mouseRelease(window.drawBarView(), Qt::LeftButton, {}, QPoint(140, 12));
    EXPECT_EQ(delegate.events, (QStringList {"down", "dragged", "up"}));
    EXPECT_EQ(window.pos(), placed); // the delegate moves the window, if anyone

    delegate.events.clear();
    // Enter and leave are sent straight to the window, so the result does not depend on where the
    // real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&window, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&window, &leave);
    EXPECT_EQ(delegate.events, (QStringList {"enter", "exit"}));
}

} // namespace
