/*
 * Tests the picking of a screen area to record, first as pure geometry and then through the
 * full-screen view. Regions are kept y-up from the screen's bottom left, while mouse positions,
 * listed windows and the rectangle handed to the delegate are y-down, so many expected values
 * carry a flip by the screen height. The view tests drive a shown widget with synthetic mouse and
 * key events and read back its selection and what the recording delegate was told.
 */
#include "RegionPicker.h"
#include "ScreenSpace.h"
#include "VRFullScreenView.h"
#include "YUpPainter.h"

#include <NotificationCenter.h>

#include <QTest>

#include <gtest/gtest.h>

namespace {

const QSizeF kScreen(1440, 900);

TEST(RegionPickerTest, ReleaseAlignsOnlyTheDimensionsThatAreNotWholeBlocks)
{
    struct Case {
        QRectF region;
        int scale;
        QRectF aligned;
    };
    // Widths go up to multiples of 32 pixels and heights to multiples of 16, and the growth is
    // split between both sides: 330 becomes 352 and x goes from 100 to 89. The scale turns points
    // into pixels first, so 325 points at scale 2 are 650 pixels, grown to 672 and returned as 336
    // points.
    const Case cases[] = {
        // Raised to 320 x 180; 320 is aligned and stays, 180 grows to 192 and moves 6 down.
        {{100, 100, 100, 50}, 1, {100, 94, 320, 192}},
        {{100, 100, 320, 192}, 1, {100, 100, 320, 192}},
        {{100, 100, 330, 190}, 1, {89, 99, 352, 192}},
        // 640 x 360 pixels: 640 is aligned, 360 grows to 368.
        {{100, 100, 320, 180}, 2, {100, 98, 320, 184}},
        // 650 x 362 pixels grow to 672 x 368.
        {{100, 100, 325, 181}, 2, {95, 99, 336, 184}},
        {{100, 100, 320, 184}, 2, {100, 100, 320, 184}},
        // Held on the screen after growing.
        {{5, 5, 100, 50}, 1, {5, 0, 320, 192}},
        {{1400, 800, 330, 190}, 1, {1088, 708, 352, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2 at scale %3")
                         .arg(c.region.width())
                         .arg(c.region.height())
                         .arg(c.scale)
                         .toStdString());
        // The last two cases overshoot after growing: y 5 - 6 = -1 is held at 0, and x 1389 is
        // pulled back to 1440 - 352 = 1088.
        EXPECT_EQ(RegionPicker::alignedOnRelease(c.region, c.scale, kScreen), c.aligned);
    }
}

TEST(RegionPickerTest, DragsSpanTheSameRegionEitherWayAndMovesStayOnTheScreen)
{
    EXPECT_EQ(RegionPicker::spannedRect({300, 400}, {100, 250}), QRectF(100, 250, 200, 150));
    EXPECT_EQ(RegionPicker::spannedRect({100, 250}, {300, 400}), QRectF(100, 250, 200, 150));

    struct Case {
        QRectF region;
        QRectF held;
    };
    // Holding shifts the origin and keeps the size: 1300 + 200 passes 1440, so x becomes 1240.
    const Case cases[] = {
        {{-30, -5, 200, 100}, {0, 0, 200, 100}},
        {{1300, 850, 200, 100}, {1240, 800, 200, 100}},
        {{10, 20, 200, 100}, {10, 20, 200, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegionPicker::heldInsideScreen(c.region, kScreen), c.held);
    // Width and height are cut on their own, so 99.9 becomes 99 whatever fraction x loses.
    EXPECT_EQ(RegionPicker::truncated({10.7, 20.2, 99.9, 50.5}), QRectF(10, 20, 99, 50));
}

TEST(RegionPickerTest, ButtonsSitInTheTopRightCornerAndHintsShrinkInNarrowRegions)
{
    const QRectF region(100, 100, 400, 300);
    // The region's top right is (500, 400) y-up, so the start button is at 500 - 60 and 400 - 24.
    // The close button ends one point to its left: 440 - 1 - 60 = 379.
    EXPECT_EQ(RegionPicker::startPosition(region, {60, 24}), QRectF(440, 376, 60, 24));
    EXPECT_EQ(RegionPicker::closePosition(region, {60, 24}), QRectF(379, 376, 60, 24));
    for (const auto& [width, size] : {std::pair {199.0, 1.0}, {200.0, 12.0}, {351.0, 12.0}, {352.0, 20.0}})
        EXPECT_EQ(RegionPicker::hintFontSize(width), size) << width;
    // The new y is the distance from the top edge, 900 - 100 - 200 = 600.
    EXPECT_EQ(RegionPicker::topLeftOrigin({50, 100, 300, 200}, 900), QRectF(50, 600, 300, 200));
}

TEST(RegionPickerTest, WindowModePicksTheFrontWindowUnderThePointerButNeverTheWholeScreen)
{
    // Listed front to back with y-down frames; the picker's own number, 7, is passed in to be left
    // out.
    const std::vector<RegionPicker::DesktopWindow> windows {
        {7, "Picker", {0, 0, 1440, 900}},
        {9, "Notification Center", {100, 100, 300, 300}},
        {11, "Desktop", {0, 0, 1440, 900}},
        {12, "Editor", {50, 200, 400, 300}},
        {13, "Browser", {0, 0, 1000, 800}},
    };
    // (60, 500) y-up is (60, 400) from the top: inside the editor, under the notification.
    const auto pick = RegionPicker::hitTestWindow(windows, {60, 500}, kScreen, 7u);
    ASSERT_TRUE(pick);
    // The browser also holds this point, but the editor comes earlier in the list. Its y-up origin
    // is 900 - 200 - 300 = 400.
    EXPECT_EQ(pick->window.number, 12u);
    EXPECT_EQ(pick->rect, QRectF(50, 400, 400, 300));
    // From the top this is (1200, 850), where only the excluded picker and the screen-sized
    // desktop lie, so there is nothing to pick.
    EXPECT_EQ(RegionPicker::hitTestWindow(windows, {1200, 50}, kScreen, 7u), std::nullopt);
    EXPECT_EQ(RegionPicker::hitTestWindow(windows, {900, 500}, kScreen, 7u)->window.number, 13u);
}

class RecordingPickerDelegate : public VRFullScreenViewDelegate {
public:
    QStringList events;
    QRectF rect;
    std::uint32_t number = 0;
    void closeRecordScreenView(VRFullScreenView*) override { events << "closed"; }
    void viewPrepareStartRecord(VRFullScreenView*, std::uint32_t windowNumber, const QRectF& region,
                                bool isRecordWin) override
    {
        events << (isRecordWin ? "window" : "region");
        rect = region;
        number = windowNumber;
    }
};

class FakeWindows : public DesktopWindowList {
public:
    std::vector<RegionPicker::DesktopWindow> onScreenWindows() override
    {
        return {{21, "Editor", {40, 30, 200, 100}}};
    }
};

struct PickerFixture {
    // Declared before the view, which is given its address, so that it is destroyed after the
    // view.
    RecordingPickerDelegate delegate;
    VRFullScreenView view;
    QSizeF screen = ScreenSpace::mainScreenSize();
    PickerFixture()
    {
        QImage button(60, 24, QImage::Format_ARGB32);
        button.fill(Qt::darkGray);
        view.setNormalImage(button);
        view.setPressImage(button);
        view.setDelegate(&delegate);
        view.setGeometry(QRect(QPoint(0, 0), screen.toSize()));
        view.show();
    }
};

TEST(VRFullScreenViewTest, ADraggedRegionIsAlignedOnReleaseAndHandedOverWithATopLeftOrigin)
{
    PickerFixture f;
    const double h = f.screen.height();
    QTest::mousePress(&f.view, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(&f.view, QPoint(100, 100));
    // The drag runs up and left, and y-down rows 100 to 150 become y-up h - 150 to h - 100.
    EXPECT_EQ(f.view.selectRect(), QRectF(100, h - 150, 100, 50));
    QTest::mouseRelease(&f.view, Qt::LeftButton, {}, QPoint(100, 100));
    const QRectF aligned = RegionPicker::alignedOnRelease(QRectF(100, h - 150, 100, 50), 1, f.screen);
    EXPECT_EQ(f.view.selectRect(), aligned);
    ASSERT_NE(f.view.recordButton(), nullptr);
    ASSERT_NE(f.view.cancelButton(), nullptr);
    EXPECT_TRUE(f.view.recordButton()->isVisible());
    // Widget geometry is y-down, so the y-up start position is flipped before comparing.
    EXPECT_EQ(QRectF(f.view.recordButton()->geometry()),
              YUpPainter::flipped(f.view.startPosition(), h));

    mv::NotificationCenter::defaultCenter().post(VRFullScreenView::kNotifyToStartKey);
    EXPECT_EQ(f.delegate.events, QStringList {"region"});
    EXPECT_EQ(f.delegate.rect, RegionPicker::topLeftOrigin(aligned, h));
    // Starting stops every observation.
    mv::NotificationCenter::defaultCenter().post(VRFullScreenView::kNotifyToStartKey);
    EXPECT_EQ(f.delegate.events, QStringList {"region"});
}

TEST(VRFullScreenViewTest, APressInsideTheRegionMovesItAndEscapeOrCancelEndThePicker)
{
    PickerFixture f;
    const double h = f.screen.height();
    f.view.setSelectRect(QRectF(100, 100, 320, 192));
    // From y-down (150, h - 150), inside the region, 30 right and 40 up.
    QTest::mousePress(&f.view, Qt::LeftButton, {}, QPoint(150, int(h) - 150));
    QTest::mouseMove(&f.view, QPoint(180, int(h) - 190));
    EXPECT_EQ(f.view.selectRect(), QRectF(130, 140, 320, 192));
    QTest::mouseRelease(&f.view, Qt::LeftButton, {}, QPoint(180, int(h) - 190));

    QTest::keyClick(&f.view, Qt::Key_Escape);
    EXPECT_EQ(f.delegate.events, QStringList {"closed"});
    QTest::mouseClick(f.view.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(f.delegate.events, (QStringList {"closed", "closed"}));
}

TEST(VRFullScreenViewTest, WindowModeFollowsThePointerUntilAClickPlacesTheButtons)
{
    PickerFixture f;
    const double h = f.screen.height();
    f.view.setSelectedWindow(true);
    f.view.setWindowList(std::make_shared<FakeWindows>());
    QTest::mouseMove(&f.view, QPoint(50, 50));
    // The listed window is y-down at 30 and 100 high, so its y-up origin is h - 30 - 100.
    EXPECT_EQ(f.view.selectRect(), QRectF(40, h - 130, 200, 100));
    EXPECT_EQ(f.view.selectedWindowNumber(), 21u);
    EXPECT_EQ(f.view.recordButton(), nullptr);

    QTest::mouseClick(&f.view, Qt::LeftButton, {}, QPoint(60, 60));
    ASSERT_NE(f.view.recordButton(), nullptr);
    // Drags do nothing in window mode.
    QTest::mousePress(&f.view, Qt::LeftButton, {}, QPoint(60, 60));
    // (300, 300) is outside the window, so a selection still following the pointer would change
    // here.
    QTest::mouseMove(&f.view, QPoint(300, 300));
    QTest::mouseRelease(&f.view, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(f.view.selectRect(), QRectF(40, h - 130, 200, 100));

    QTest::mouseClick(f.view.recordButton(), Qt::LeftButton);
    EXPECT_EQ(f.delegate.events, QStringList {"window"});
    EXPECT_EQ(f.delegate.number, 21u);
    EXPECT_EQ(f.delegate.rect, QRectF(40, 30, 200, 100));
}

} // namespace
