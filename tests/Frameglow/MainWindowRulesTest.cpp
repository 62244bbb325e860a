#include <BrowserStyle.h>
#include <MainWindowLayout.h>
#include <WindowFrameRules.h>

#include <QStringList>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

const QRectF kScreen1440(0, 0, 1440, 900);

} // namespace

TEST(WindowFrameRules, FirstStartOnA1440By900ScreenAndAResizeKeepTheAspectAndTheTop)
{
    const QRectF frame = WindowFrameRules::initWindowSize(QVariant(), kScreen1440, {kScreen1440});
    EXPECT_EQ(frame, QRectF(100, 202.5, 1240, 697.5)); // its top at the screen's top

    // Dragged to 2000 wide on a 900-point-high screen: min(1125, 815), top edge fixed.
    const QRectF wide = WindowFrameRules::resizeWindow(QRectF(100, 202.5, 2000, 697.5), kScreen1440);
    EXPECT_EQ(wide, QRectF(100, 85, 2000, 815));
    const QRectF narrow = WindowFrameRules::resizeWindow(QRectF(10, 100, 800, 600), kScreen1440);
    EXPECT_EQ(narrow, QRectF(10, 250, 800, 450));
    EXPECT_EQ(WindowFrameRules::markWindowFrame(narrow), (QVariantList {10.f, 250.f, 800.f, 450.f}));
}

TEST(WindowFrameRules, AStoredFrameNeedsFourFiniteNumbersAPositiveSizeAndAScreen)
{
    const QRectF defaultFrame = WindowFrameRules::defaultFrame(kScreen1440);
    const QRectF secondScreen(1440, 0, 1920, 1080);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        QVariant stored;
        QRectF expected;
    };
    const Case cases[] = {
        {"valid", QVariantList {50, 60, 800, 450}, QRectF(50, 60, 800, 450)},
        {"as texts", QVariantList {"50", "60", "800", "450"}, QRectF(50, 60, 800, 450)},
        {"on the second screen", QVariantList {2000, 100, 800, 450}, QRectF(2000, 100, 800, 450)},
        {"missing", QVariant(), defaultFrame},
        {"not a list", QVariant(QStringLiteral("50 60 800 450")), defaultFrame},
        {"three numbers", QVariantList {50, 60, 800}, defaultFrame},
        {"five numbers", QVariantList {50, 60, 800, 450, 1}, defaultFrame},
        {"not a number", QVariantList {50, "sixty", 800, 450}, defaultFrame},
        {"NaN", QVariantList {nan, 60, 800, 450}, defaultFrame},
        {"infinite", QVariantList {50, 60, inf, 450}, defaultFrame},
        {"zero width", QVariantList {50, 60, 0, 450}, defaultFrame},
        {"negative height", QVariantList {50, 60, 800, -450}, defaultFrame},
        {"off every screen", QVariantList {5000, 5000, 800, 450}, defaultFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowFrameRules::initWindowSize(c.stored, kScreen1440, {kScreen1440, secondScreen}), c.expected);
    }
}

TEST(WindowFrameRules, DraggingStopsTheTop22PointsBelowTheScreensTopAndYFlipsRoundTrip)
{
    const QRectF window(100, 100, 800, 450);
    EXPECT_EQ(WindowFrameRules::draggedOrigin(window, {30, -40}, kScreen1440), QPointF(130, 60));
    EXPECT_EQ(WindowFrameRules::draggedOrigin(window, {0, 900}, kScreen1440), QPointF(100, 900 - 22 - 450));

    const QRectF mainYDown(0, 0, 1440, 900);
    const QRectF yDown(10, 20, 300, 200);
    const QRectF yUp = WindowFrameRules::toYUp(yDown, mainYDown);
    EXPECT_EQ(yUp, QRectF(10, 680, 300, 200));
    EXPECT_EQ(WindowFrameRules::fromYUp(yUp, mainYDown), yDown);
}

TEST(MainWindowLayout, TheTableAt1440By900)
{
    // The first window on a 1440 x 900 screen, less its 22-point title bar.
    const QRectF mainView(0, 0, 1240, 697.5 - 22);
    const MainWindowSkinMetrics skin {210, 36, 44, 3};
    const MainWindowLayout layout = MainWindowLayoutRules::layout(mainView, {1440, 900}, skin);
    EXPECT_EQ(layout.timelineViewFrame, QRectF(0, 27, 1241, 210));
    EXPECT_EQ(layout.middleToolViewFrame, QRectF(0, 237, 1241, 36));
    EXPECT_EQ(layout.topToolViewFrame, QRectF(0, 631.5, 1241, 44));
    // 358.5 high, floor(1440 x 358.5 / 900) = 573 wide, 1 point from the right edge.
    EXPECT_EQ(layout.playerViewFrame, QRectF(666, 273, 573, 358.5));
    EXPECT_EQ(layout.playerLeftLineRect, QRectF(663, 273, 3, 358.5));
    EXPECT_EQ(layout.mediaViewFrame, QRectF(1, 273, 662, 358.5));

    // Placed y-down in the main view: the timeline at the bottom, the top bar at the top.
    EXPECT_EQ(MainWindowLayoutRules::toWidgetRect(layout.timelineViewFrame, mainView.height()),
              QRect(0, 438, 1241, 211));
    EXPECT_EQ(MainWindowLayoutRules::toWidgetRect(layout.topToolViewFrame, mainView.height()).top(), 0);
    // A window too low for its parts gives empty rectangles, never negative ones.
    const MainWindowLayout low = MainWindowLayoutRules::layout(QRectF(0, 0, 400, 200), {1440, 900}, skin);
    EXPECT_TRUE(MainWindowLayoutRules::toWidgetRect(low.playerViewFrame, 200).isEmpty());
}

TEST(BrowserStyle, IconTitleColours)
{
    const QVariantMap list {{QStringLiteral("ImageBrowserCellTextColor"), QStringLiteral("10:20:30:1")},
                            {QStringLiteral("ImageBrowserCellSelectTextColor"), QStringLiteral("200:210:220:1")}};
    const QColor text(10, 20, 30);
    const QColor selectedText(200, 210, 220);
    struct Case {
        bool inactive, selected, focused;
        QColor expected;
    };
    const Case cases[] = {
        {true, true, true, Qt::black},   {true, true, false, Qt::black}, {true, false, false, text},
        {false, true, false, selectedText}, {false, true, true, text},   {false, false, false, text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inactive << c.selected << c.focused);
        EXPECT_EQ(BrowserStyle::cellTextColor(list, c.inactive, c.selected, c.focused), c.expected);
    }
    // Without the selected colour the plain one; without either, white.
    QVariantMap plain = list;
    plain.remove(QStringLiteral("ImageBrowserCellSelectTextColor"));
    EXPECT_EQ(BrowserStyle::cellTextColor(plain, false, true, false), text);
    EXPECT_EQ(BrowserStyle::cellTextColor({}, false, false, false), QColor(Qt::white));
}

TEST(BrowserStyle, ScrollersDividerAndSegments)
{
    EXPECT_EQ(BrowserStyle::horizontalSlotImage(11), QStringLiteral("KD_HScrollerBK.png"));
    EXPECT_EQ(BrowserStyle::horizontalSlotImage(15), QStringLiteral("KD_HScrollerBK15.png"));
    EXPECT_EQ(BrowserStyle::horizontalSlotImage(12), QStringLiteral("KD_HScrollerBK15.png"));
    EXPECT_EQ(BrowserStyle::horizontalKnobImage(11), QStringLiteral("KD_HScroller.png"));
    EXPECT_EQ(BrowserStyle::horizontalKnobImage(9), QStringLiteral("KD_HScroller15.png"));
    EXPECT_TRUE(BrowserStyle::smallScroller(11));
    EXPECT_FALSE(BrowserStyle::smallScroller(12));

    EXPECT_EQ(BrowserStyle::dividerKind(true, true), BrowserStyle::Divider::Image);
    EXPECT_EQ(BrowserStyle::dividerKind(false, true), BrowserStyle::Divider::Colour);
    EXPECT_EQ(BrowserStyle::dividerKind(false, false), BrowserStyle::Divider::Platform);
    EXPECT_EQ(BrowserStyle::dividerColourRect(QRectF(10, 0, 1, 300)), QRectF(8, -2, 3, 304));

    // Three segments in 90 points are 30 wide; the selected one at half opacity.
    EXPECT_EQ(BrowserStyle::segmentRect(90, 22, 3, 2), QRectF(60, 0, 30, 22));
    EXPECT_DOUBLE_EQ(BrowserStyle::segmentOpacity(true), 0.5);
    EXPECT_DOUBLE_EQ(BrowserStyle::segmentOpacity(false), 1.0);
    EXPECT_EQ(BrowserStyle::segmentedBackgroundRect(90, 22), QRectF(0, 1, 90, 20));
    EXPECT_EQ(BrowserStyle::buttonTitleRect(QRectF(0, 0, 100, 40), QSizeF(60, 14)), QRectF(20, 23, 100, 14));
}
