#pragma once
// Where the main window's parts lie, y-up in the main view's coordinates: the timeline at the
// bottom (27 points up), the edit tool bar on it, the top bar at the top, the preview at the
// right between them with the main screen's aspect, a line left of it and the media browser
// filling the rest. Heights come from the skin's images.

#include <QRectF>
#include <QSizeF>

struct MainWindowSkinMetrics {
    double timelineHeight = 0;   // "TL_Timeline_Background.png"
    double middleBarHeight = 0;  // "Middle_Bar.png"
    double topBarHeight = 0;     // "Top_Bar.png"
    double playerLineWidth = 0;  // "PlayerLeftLine.png"
};

struct MainWindowLayout {
    QRectF timelineViewFrame;
    QRectF middleToolViewFrame;
    QRectF topToolViewFrame;
    QRectF playerViewFrame;
    QRectF playerLeftLineRect;
    QRectF mediaViewFrame;
};

namespace MainWindowLayoutRules {

inline constexpr double kTimelineY = 27;

QRectF timelineViewFrame(const QRectF& mainView, const MainWindowSkinMetrics& skin);
QRectF middleToolViewFrame(const QRectF& timeline, const MainWindowSkinMetrics& skin);
QRectF topToolViewFrame(const QRectF& mainView, const MainWindowSkinMetrics& skin);
QRectF playerViewFrame(const QRectF& mainView, const QRectF& middle, const QRectF& top, QSizeF mainScreen);
QRectF playerLeftLineRect(const QRectF& player, const MainWindowSkinMetrics& skin);
QRectF mediaViewFrame(const QRectF& mainView, const QRectF& player, const MainWindowSkinMetrics& skin);

MainWindowLayout layout(const QRectF& mainView, QSizeF mainScreen, const MainWindowSkinMetrics& skin);

// A y-up rectangle of a view `parentHeight` high as the window system's y-down rectangle, with
// negative sizes (a window too small for its parts) made empty.
QRect toWidgetRect(const QRectF& yUp, double parentHeight);

} // namespace MainWindowLayoutRules
