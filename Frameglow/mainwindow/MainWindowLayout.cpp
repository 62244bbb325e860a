/*
 * Works out where the main window's parts go, as pure functions of the main view's size, the
 * screen's shape and the skin's measurements. Coordinates are y-up: the timeline lies at the
 * bottom, the middle bar on it, the top bar at the upper edge, and the preview fills the height
 * between the bars. layout() follows that dependency, since the line and the browser are placed
 * from the preview's frame, and toWidgetRect() finally flips a frame for Qt.
 */
#include "MainWindowLayout.h"

#include <QRect>

#include <algorithm>
#include <cmath>

namespace MainWindowLayoutRules {

namespace {

// A screen without height gives 0, which timelineHeight() treats as having no shape to keep.
double aspectOf(QSizeF mainScreen)
{
    return mainScreen.height() > 0 ? mainScreen.width() / mainScreen.height() : 0.0;
}

// The widest preview that leaves the media browser its width.
double widestPlayer(const QRectF& mainView, const MainWindowSkinMetrics& skin)
{
    // Mirrors mediaViewFrame(): a preview of exactly this width leaves the browser
    // kMinBrowserWidth.
    return mainView.width() - 1 - skin.playerLineWidth - 1 - kMinBrowserWidth;
}

} // namespace

// The timeline takes the height that the preview can't use. With a 2:1 screen, a widest preview of
// 801 and a span of 700, the preview reaches 400 and the timeline gets 300, or the skin's height
// if that is larger.
double timelineHeight(const QRectF& mainView, QSizeF mainScreen, const MainWindowSkinMetrics& skin)
{
    const double span = mainView.height() - kTimelineY - skin.middleBarHeight - skin.topBarHeight;
    const double aspect = aspectOf(mainScreen);
    if (aspect <= 0)
        return skin.timelineHeight;
    const double tallestPlayer = std::floor(std::max(0.0, widestPlayer(mainView, skin)) / aspect);
    return std::max(skin.timelineHeight, span - tallestPlayer);
}

QRectF timelineViewFrame(const QRectF& mainView, double timelineHeight)
{
    return {0, kTimelineY, mainView.width() + 1, timelineHeight};
}

QRectF middleToolViewFrame(const QRectF& timeline, const MainWindowSkinMetrics& skin)
{
    return {timeline.x(), timeline.y() + timeline.height(), timeline.width(), skin.middleBarHeight};
}

QRectF topToolViewFrame(const QRectF& mainView, const MainWindowSkinMetrics& skin)
{
    return {mainView.x(), mainView.y() + mainView.height() - skin.topBarHeight, mainView.width() + 1,
            skin.topBarHeight};
}

// The preview keeps the screen's shape and sits one unit from the right edge. At 2:1, a height of
// 400 gives a width of 800, so in a view 1200 wide it starts at x 399.
QRectF playerViewFrame(const QRectF& mainView, const QRectF& middle, const QRectF& top, QSizeF mainScreen)
{
    const double bottom = middle.y() + middle.height();
    const double height = top.y() - bottom;
    const double width = std::floor(aspectOf(mainScreen) * height);
    return {mainView.x() + mainView.width() - width - 1, bottom, width, height};
}

QRectF playerLeftLineRect(const QRectF& player, const MainWindowSkinMetrics& skin)
{
    return {player.x() - skin.playerLineWidth, player.y(), skin.playerLineWidth, player.height()};
}

QRectF mediaViewFrame(const QRectF& mainView, const QRectF& player, const MainWindowSkinMetrics& skin)
{
    return {1, player.y(), mainView.width() - 1 - player.width() - skin.playerLineWidth - 1, player.height()};
}

MainWindowLayout layout(const QRectF& mainView, QSizeF mainScreen, const MainWindowSkinMetrics& skin)
{
    MainWindowLayout result;
    result.timelineViewFrame = timelineViewFrame(mainView, timelineHeight(mainView, mainScreen, skin));
    result.middleToolViewFrame = middleToolViewFrame(result.timelineViewFrame, skin);
    result.topToolViewFrame = topToolViewFrame(mainView, skin);
    result.playerViewFrame = playerViewFrame(mainView, result.middleToolViewFrame, result.topToolViewFrame, mainScreen);
    result.playerLeftLineRect = playerLeftLineRect(result.playerViewFrame, skin);
    result.mediaViewFrame = mediaViewFrame(mainView, result.playerViewFrame, skin);
    return result;
}

QSizeF minimumMainViewSize(QSizeF mainScreen, const MainWindowSkinMetrics& skin)
{
    // Rounded up so that the browser's width is reserved beside a whole preview.
    const double player = std::ceil(aspectOf(mainScreen) * kMinPreviewHeight);
    const double width = std::max(kMinTopBarWidth, kMinBrowserWidth + 1 + skin.playerLineWidth + 1 + player);
    return {width, kTimelineY + skin.timelineHeight + skin.middleBarHeight + kMinPreviewHeight + skin.topBarHeight};
}

double chromeHeight(const MainWindowSkinMetrics& skin, double menuBarHeight)
{
    return menuBarHeight + kTimelineY + skin.timelineHeight + skin.middleBarHeight + skin.topBarHeight;
}

// Negative sizes, which a very small view can produce, become 0. A frame at y 100 with height 200
// in a parent of 600 gets top 300; fractions are rounded outwards.
QRect toWidgetRect(const QRectF& yUp, double parentHeight)
{
    const double width = std::max(0.0, yUp.width());
    const double height = std::max(0.0, yUp.height());
    const double top = parentHeight - (yUp.y() + height);
    return QRectF(yUp.x(), top, width, height).toAlignedRect();
}

} // namespace MainWindowLayoutRules
