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

// The window's parts other than the preview with the program's skin: menu bar 22, bottom 27,
// timeline 250, edit tool bar 36, top bar 65 (its tabs).
constexpr double kChrome = 400;
const MainWindowSkinMetrics kSkin {250, 36, 65, 3};

TEST(WindowFrameRules, TheFirstFrameFitsEachScreenItStartsOn)
{
    struct Case {
        const char* what;
        QRectF available;
        WindowFrameRules::StartFrame expected;
    };
    const Case cases[] = {
        // Big screens: the screen's width less 200, 0.5625 of that high, centred, top at the top.
        {"1920 x 1080", QRectF(0, 0, 1920, 1080), {QRectF(100, 112.5, 1720, 967.5), false}},
        {"1440 x 900", kScreen1440, {QRectF(100, 202.5, 1240, 697.5), false}},
        {"1920 x 1080 over a 30-point panel", QRectF(0, 30, 1920, 1050), {QRectF(100, 112.5, 1720, 967.5), false}},
        // That would leave the preview too little height (256 and 61 points): the whole area,
        // less room for the window manager's frame, maximised.
        {"1366 x 768", QRectF(0, 0, 1366, 768), {QRectF(0, 48, 1362, 720), true}},
        {"1024 x 768", QRectF(0, 0, 1024, 768), {QRectF(0, 48, 1020, 720), true}},
        {"1024 x 768 beside a panel at the left", QRectF(48, 0, 976, 768), {QRectF(48, 48, 972, 720), true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowFrameRules::StartFrame start = WindowFrameRules::initWindowSize(QVariant(), {c.available}, kChrome);
        EXPECT_EQ(start.frame, c.expected.frame);
        EXPECT_EQ(start.maximized, c.expected.maximized);
        EXPECT_TRUE(WindowFrameRules::fits(start.frame, WindowFrameRules::kDecorationAllowance, c.available));
    }
    EXPECT_EQ(WindowFrameRules::markWindowFrame(QRectF(10, 250, 800, 450)), (QVariantList {10.f, 250.f, 800.f, 450.f}));
}

TEST(WindowFrameRules, AStoredFrameIsUsedOnlyWhereItFitsTheScreensNow)
{
    const QRectF small(0, 0, 1024, 768);
    const WindowFrameRules::StartFrame smallDefault = WindowFrameRules::defaultFrame(small, kChrome);
    ASSERT_TRUE(smallDefault.maximized);
    struct Case {
        const char* what;
        QVariantList stored;
        bool used;
    };
    const Case cases[] = {
        {"kept on the same screen", {100, 60, 900, 620}, true},
        // The window stored on a 1440 x 900 screen, top at the top: on 1024 x 768 its top was 132
        // points above the screen and its menus out of reach.
        {"stored on a bigger screen", {100, 202.5, 1240, 697.5}, false},
        {"as large as the screen, no room for its title bar", {0, 0, 1024, 768}, false},
        {"its title bar above the screen", {100, 400, 800, 450}, false},
        {"left of the screen", {-300, 100, 800, 450}, false},
        {"below the screen", {100, -60, 800, 450}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowFrameRules::StartFrame start = WindowFrameRules::initWindowSize(c.stored, {small}, kChrome);
        if (c.used) {
            EXPECT_EQ(start.frame, QRectF(c.stored[0].toDouble(), c.stored[1].toDouble(), c.stored[2].toDouble(),
                                          c.stored[3].toDouble()));
            EXPECT_FALSE(start.maximized);
        } else {
            EXPECT_EQ(start.frame, smallDefault.frame);
            EXPECT_TRUE(start.maximized);
        }
    }
}

TEST(WindowFrameRules, AFramedWindowIsMovedAndShrunkOntoTheScreen)
{
    const QRectF area(0, 0, 1024, 768);
    struct Case {
        const char* what;
        QRectF outer;
        QRectF expected;
    };
    const Case cases[] = {
        {"inside", QRectF(10, 10, 800, 500), QRectF(10, 10, 800, 500)},
        {"above the top", QRectF(100, 400, 800, 500), QRectF(100, 268, 800, 500)},
        {"off the left", QRectF(-100, 10, 800, 500), QRectF(0, 10, 800, 500)},
        {"taller than the screen", QRectF(0, -20, 1024, 800), QRectF(0, 0, 1024, 768)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowFrameRules::fittedOuterFrame(c.outer, area), c.expected);
    }
}

TEST(WindowFrameRules, AStoredFrameNeedsFourFiniteNumbersAPositiveSizeAndAScreen)
{
    const QRectF defaultFrame = WindowFrameRules::defaultFrame(kScreen1440, kChrome).frame;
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
        EXPECT_EQ(WindowFrameRules::initWindowSize(c.stored, {kScreen1440, secondScreen}, kChrome).frame, c.expected);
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

// The first window of each common screen, laid out with the program's skin: nothing overlaps,
// the preview has the screen's shape and room, the browser a full row of thumbnails and the
// timeline at least its own height.
TEST(MainWindowLayout, TheFirstWindowOfEachScreenSizeIsWholeAndUsable)
{
    const MainWindowSkinMetrics& skin = kSkin;
    const QSizeF screens[] = {{1024, 768}, {1366, 768}, {1440, 900}, {1920, 1080}};
    for (const QSizeF screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.width() << " x " << screen.height());
        const QRectF frame = WindowFrameRules::defaultFrame(QRectF(QPointF(), screen), kChrome).frame;
        const QRectF mainView(0, 0, frame.width(), frame.height() - 22);
        const MainWindowLayout l = MainWindowLayoutRules::layout(mainView, screen, skin);

        EXPECT_GE(l.timelineViewFrame.height(), 250);
        EXPECT_GE(l.playerViewFrame.height(), MainWindowLayoutRules::kMinPreviewHeight);
        EXPECT_NEAR(l.playerViewFrame.width() / l.playerViewFrame.height(), screen.width() / screen.height(), 0.01);
        EXPECT_GE(l.mediaViewFrame.width(), MainWindowLayoutRules::kMinBrowserWidth);
        EXPECT_EQ(l.mediaViewFrame.height(), l.playerViewFrame.height());
        // Stacked from the bottom without gaps or overlaps, the top bar ending at the top.
        EXPECT_EQ(l.middleToolViewFrame.y(), l.timelineViewFrame.y() + l.timelineViewFrame.height());
        EXPECT_EQ(l.playerViewFrame.y(), l.middleToolViewFrame.y() + l.middleToolViewFrame.height());
        EXPECT_EQ(l.topToolViewFrame.y(), l.playerViewFrame.y() + l.playerViewFrame.height());
        EXPECT_EQ(l.topToolViewFrame.y() + l.topToolViewFrame.height(), mainView.height());
        // Side by side: the browser, the line, the preview, within the window.
        EXPECT_FALSE(l.mediaViewFrame.intersects(l.playerViewFrame));
        EXPECT_LE(l.mediaViewFrame.right(), l.playerLeftLineRect.x());
        EXPECT_LE(l.playerViewFrame.right(), mainView.width());
        EXPECT_GE(l.mediaViewFrame.x(), 0);
    }
}

// Height the preview cannot use without pressing the browser goes to the timeline; the window
// stops shrinking where the preview would be less than 200 points high.
TEST(MainWindowLayout, ATallWindowGivesTheTimelineMoreLanesAndTheSmallestKeepsEveryPart)
{
    const MainWindowSkinMetrics& skin = kSkin;
    const QSizeF screen(1920, 1080);
    const MainWindowLayout tall = MainWindowLayoutRules::layout(QRectF(0, 0, 900, 1000), screen, skin);
    // The preview as wide as leaves the browser 380 points (less the rounding of its width).
    EXPECT_GE(tall.mediaViewFrame.width(), MainWindowLayoutRules::kMinBrowserWidth);
    EXPECT_LT(tall.mediaViewFrame.width(), MainWindowLayoutRules::kMinBrowserWidth + 3);
    EXPECT_EQ(tall.playerViewFrame.height(), std::floor(515 / (1920.0 / 1080.0)));
    EXPECT_EQ(tall.timelineViewFrame.height(), 1000 - 27 - 36 - 65 - tall.playerViewFrame.height());

    const QSizeF least = MainWindowLayoutRules::minimumMainViewSize(screen, skin);
    // The browser, the line and a preview 200 high in the screen's shape (356 wide).
    EXPECT_EQ(least, QSizeF(380 + 5 + 356, 27 + 250 + 36 + 200 + 65));
    const MainWindowLayout smallest = MainWindowLayoutRules::layout(QRectF(QPointF(), least), screen, skin);
    EXPECT_EQ(smallest.timelineViewFrame.height(), 250);
    EXPECT_GE(smallest.playerViewFrame.height(), 200);
    EXPECT_GE(smallest.mediaViewFrame.width(), MainWindowLayoutRules::kMinBrowserWidth);
    const QSizeF narrowScreen = MainWindowLayoutRules::minimumMainViewSize({1024, 768}, skin);
    EXPECT_EQ(narrowScreen.width(), 380 + 5 + 267);
    EXPECT_EQ(MainWindowLayoutRules::chromeHeight(skin, 22), kChrome);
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
