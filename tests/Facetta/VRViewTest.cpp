/*
 * Drives VRView, VRLabel and KDConstHeightView with synthetic events and off-screen grabs, without
 * showing a window. Delegates that count calls or store points show what the views report, and
 * sampled pixels show what they paint. Several tests change one setting between like events, so
 * the order of steps matters and counts add up through a test.
 */
#include "KDConstHeightView.h"
#include "VRLabel.h"
#include "VRView.h"
#include "VRCommon.h"

#include <NotificationCenter.h>

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Totals run on across the views that share it and are not reset, so each expectation includes the
// earlier clicks.
class RecordingDelegate final : public VRViewDelegate {
public:
    int clicks = 0;
    std::vector<QPointF> points;
    int wheels = 0;
    void clickView(VRView*) override { ++clicks; }
    void pointInRect(QPointF point) override { points.push_back(point); }
    void onScrollWheel(QWheelEvent*) override { ++wheels; }
};

QImage grab(QWidget& widget)
{
    return widget.grab().toImage();
}

TEST(VRViewTest, BackgroundIsTheImageNinePartOrTheColourOrRed)
{
    QWidget window;
    VRView view(&window);
    view.resize(40, 30);
    view.setBDrawBackground(true);
    // With drawing switched on but neither colour nor image set, the view falls back to red.
    EXPECT_EQ(grab(view).pixelColor(20, 15), QColor(Qt::red));
    view.setBackGroundColor(QColor(10, 20, 30));
    EXPECT_EQ(grab(view).pixelColor(20, 15), QColor(10, 20, 30));

    // Bottom half green, top half blue: the image's bottom rows stay at the view's bottom.
    QImage image(9, 9, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    for (int y = 5; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            image.setPixelColor(x, y, Qt::green);
    // The colour from the step above is still set, so this also shows that an image takes
    // precedence over it.
    view.setBackGroundImage(image);
    const QImage drawn = grab(view);
    EXPECT_EQ(drawn.pixelColor(1, 28), QColor(Qt::green));
    EXPECT_EQ(drawn.pixelColor(1, 1), QColor(Qt::blue));

    VRView plain(&window);
    plain.resize(10, 10);
    QImage untouched = grab(plain);
    EXPECT_NE(untouched.pixelColor(5, 5), QColor(Qt::red));
}

TEST(VRViewTest, ClicksAreReportedOnlyWhileEnabledAndCloseOpenMenus)
{
    int menuCloses = 0;
    const int observer = 0;
    mv::NotificationCenter::defaultCenter().addObserver(
        &observer, VRCommon::kPopupDownMenuNotification, nullptr, [&](const mv::Notification&) { ++menuCloses; });
    // Removes the observer however the test is left. Being declared after menuCloses, it is
    // destroyed first, so the callback cannot outlive the counter it refers to.
    const std::unique_ptr<const int, void (*)(const int*)> stopObserving(
        &observer, [](const int* o) { mv::NotificationCenter::defaultCenter().removeObserver(o); });
    QWidget window;
    RecordingDelegate delegate;
    VRView view(&window);
    view.resize(20, 20);
    view.setDelegate(&delegate);
    VRLabel label(&window);
    label.resize(20, 20);
    label.setDelegate(&delegate);

    QTest::mouseClick(&view, Qt::LeftButton);
    EXPECT_EQ(delegate.clicks, 0);
    EXPECT_EQ(menuCloses, 0);
    view.setBEnabled(true);
    QTest::mouseClick(&view, Qt::LeftButton);
    EXPECT_EQ(delegate.clicks, 1);
    EXPECT_EQ(menuCloses, 1);
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(delegate.clicks, 2);

    // A view without a parent view tells no delegate, though it closes menus.
    VRView alone;
    alone.setBEnabled(true);
    alone.setDelegate(&delegate);
    QTest::mouseClick(&alone, Qt::LeftButton);
    EXPECT_EQ(delegate.clicks, 2);
    // One close each from the enabled view, the label and the parentless view makes 3; the click
    // before setBEnabled added none.
    EXPECT_EQ(menuCloses, 3);
}

TEST(VRViewTest, MovesAreReportedInWindowCoordinatesUpwardsAndWheelsOnlyWhenAsked)
{
    QWidget window;
    window.resize(100, 80);
    RecordingDelegate delegate;
    VRView view(&window);
    view.setGeometry(10, 20, 30, 30);
    view.setDelegate(&delegate);

    const auto move = [&] {
        QMouseEvent event(QEvent::MouseMove, QPointF(5, 6), QPointF(15, 26), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    };
    move();
    EXPECT_TRUE(delegate.points.empty());
    // Moves are reported only between focus in and focus out. The events are sent directly because
    // the window is never shown and so gets no real focus.
    QFocusEvent focusIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(&view, &focusIn);
    move();
    ASSERT_EQ(delegate.points.size(), 1u);
    // The view sits at (10, 20), so local (5, 6) is (15, 26) in the window; counted upwards from
    // the bottom of a window 80 high, y becomes 54.
    EXPECT_EQ(delegate.points[0], QPointF(15, 80 - 26));
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(&view, &focusOut);
    move();
    EXPECT_EQ(delegate.points.size(), 1u);

    QWheelEvent wheel(QPointF(5, 5), QPointF(15, 25), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
    EXPECT_EQ(delegate.wheels, 0);
    view.setBUseScrollWheel(true);
    QCoreApplication::sendEvent(&view, &wheel);
    EXPECT_EQ(delegate.wheels, 1);
}

TEST(KDConstHeightViewTest, DragsGoToTheDelegateAndPlainMovesDoNot)
{
    struct Drags final : KDConstHeightViewDelegate {
        int count = 0;
        void viewMouseUpDownDragged(QMouseEvent*) override { ++count; }
    } drags;
    KDConstHeightView view;
    view.resize(50, 10);
    view.setDelegate(&drags);
    const auto move = [&](Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    };
    // Qt does not deliver a buttonless move to a widget without mouse tracking, so the first move
    // below needs this to reach the view at all.
    view.setMouseTracking(true);
    move(Qt::NoButton);
    move(Qt::LeftButton);
    move(Qt::LeftButton);
    EXPECT_EQ(drags.count, 2);
}

// The three parts are laid out once and kept: a new image, a new size or a part of the view
// painted alone must each still show what painting the whole anew would.
TEST(KDConstHeightViewTest, ThePaintedPartsFollowTheImageTheSizeAndTheDirtyRectangle)
{
    const auto strip = [](QColor left, QColor middle, QColor right) {
        QImage image(9, 6, QImage::Format_ARGB32_Premultiplied);
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 6; ++y)
                image.setPixelColor(x, y, x < 3 ? left : x < 6 ? middle : right);
        return image;
    };
    const auto colours = [](const QImage& shot) {
        const int y = shot.height() / 2;
        // At a width of 60 this samples x 0, 30 and 58, one point in each part.
        return std::vector<QRgb> { shot.pixel(0, y), shot.pixel(shot.width() / 2, y), shot.pixel(shot.width() - 2, y) };
    };
    KDConstHeightView view;
    view.resize(60, 6);
    view.setImage(strip(Qt::red, Qt::green, Qt::blue));
    const QImage first = view.grab().toImage();
    EXPECT_EQ(colours(first), (std::vector<QRgb> { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255) }));

    const QImage part = view.grab(QRect(50, 0, 10, 6)).toImage();
    // Grabs may differ in pixel format, so one is converted before comparing; the last ten columns
    // painted alone must equal those cut from the full picture.
    EXPECT_EQ(part.convertToFormat(first.format()), first.copy(50, 0, 10, 6));

    view.setImage(strip(Qt::yellow, Qt::cyan, Qt::magenta));
    EXPECT_EQ(colours(view.grab().toImage()),
        (std::vector<QRgb> { qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255) }));

    // Only the width changes here, so part positions kept from width 60 would show: the samples
    // are now at x 0, 45 and 88.
    view.resize(90, 6);
    const QImage wider = view.grab().toImage();
    EXPECT_EQ(wider.width(), 90);
    EXPECT_EQ(colours(wider), (std::vector<QRgb> { qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255) }));
}

} // namespace
