#pragma once
// Where the main window's parts lie, y-up in the main view's coordinates: the timeline at the
// bottom (27 points up), the edit tool bar on it, the top bar at the top, the preview at the
// right between them in the main screen's shape, a line left of it and the media browser
// filling the rest. Heights come from the skin's images.
//
// Any window size is laid out: the timeline keeps at least the skin's height, the media browser
// at least the width of its source list and a row of thumbnails; height the preview cannot use
// without pressing the browser below that goes to the timeline, which then shows more lanes.
// The window's smallest size keeps the preview at least 200 points high.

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
// The media browser's source list and a row of thumbnails beside it.
inline constexpr double kMinBrowserWidth = 380;
inline constexpr double kMinPreviewHeight = 200;
// The top bar's five tabs and its build button.
inline constexpr double kMinTopBarWidth = 620;

// The timeline's height in a main view of `mainView` size.
double timelineHeight(const QRectF& mainView, QSizeF mainScreen, const MainWindowSkinMetrics& skin);

QRectF timelineViewFrame(const QRectF& mainView, double timelineHeight);
QRectF middleToolViewFrame(const QRectF& timeline, const MainWindowSkinMetrics& skin);
QRectF topToolViewFrame(const QRectF& mainView, const MainWindowSkinMetrics& skin);
QRectF playerViewFrame(const QRectF& mainView, const QRectF& middle, const QRectF& top, QSizeF mainScreen);
QRectF playerLeftLineRect(const QRectF& player, const MainWindowSkinMetrics& skin);
QRectF mediaViewFrame(const QRectF& mainView, const QRectF& player, const MainWindowSkinMetrics& skin);

MainWindowLayout layout(const QRectF& mainView, QSizeF mainScreen, const MainWindowSkinMetrics& skin);

// The smallest main view in which nothing overlaps.
QSizeF minimumMainViewSize(QSizeF mainScreen, const MainWindowSkinMetrics& skin);
// The height of everything but the preview, for a main view under a menu bar of `menuBarHeight`.
double chromeHeight(const MainWindowSkinMetrics& skin, double menuBarHeight);

// A y-up rectangle of a view `parentHeight` high as the window system's y-down rectangle, with
// negative sizes (a window too small for its parts) made empty.
QRect toWidgetRect(const QRectF& yUp, double parentHeight);

} // namespace MainWindowLayoutRules
