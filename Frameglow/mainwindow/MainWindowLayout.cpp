#include "MainWindowLayout.h"

#include <QRect>

#include <algorithm>
#include <cmath>

namespace MainWindowLayoutRules {

QRectF timelineViewFrame(const QRectF& mainView, const MainWindowSkinMetrics& skin)
{
    return {0, kTimelineY, mainView.width() + 1, skin.timelineHeight};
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

QRectF playerViewFrame(const QRectF& mainView, const QRectF& middle, const QRectF& top, QSizeF mainScreen)
{
    const double bottom = middle.y() + middle.height();
    const double height = top.y() - bottom;
    const double width = mainScreen.height() > 0 ? std::floor(mainScreen.width() * height / mainScreen.height()) : 0;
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
    result.timelineViewFrame = timelineViewFrame(mainView, skin);
    result.middleToolViewFrame = middleToolViewFrame(result.timelineViewFrame, skin);
    result.topToolViewFrame = topToolViewFrame(mainView, skin);
    result.playerViewFrame = playerViewFrame(mainView, result.middleToolViewFrame, result.topToolViewFrame, mainScreen);
    result.playerLeftLineRect = playerLeftLineRect(result.playerViewFrame, skin);
    result.mediaViewFrame = mediaViewFrame(mainView, result.playerViewFrame, skin);
    return result;
}

QRect toWidgetRect(const QRectF& yUp, double parentHeight)
{
    const double width = std::max(0.0, yUp.width());
    const double height = std::max(0.0, yUp.height());
    const double top = parentHeight - (yUp.y() + height);
    return QRectF(yUp.x(), top, width, height).toAlignedRect();
}

} // namespace MainWindowLayoutRules
