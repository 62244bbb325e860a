#pragma once
// Process-wide settings of the media browser, set by the program before and while it shows
// the browser. Main thread only.

#include <QColor>
#include <QString>

#include <optional>

class OVQConfig {
public:
    // Items still on a camera are copied here before they are handed out.
    static void setDownloadFolderPath(const QString& path);
    static QString downloadFolderPath();

    // YES while the application is inactive (selected icon titles turn black).
    static void setAppInActive(bool inactive);
    static bool appInActive();

    // The scrollers' control size; 0 when unset.
    static void setScrollerSize(int size);
    static int scrollerSize();

    // The split view's divider colour when the skin has no divider image.
    static void setSpliterLineColor(std::optional<QColor> color);
    static std::optional<QColor> spliterLineColor();

    static void setOutlineSelectItemColor(std::optional<QColor> color);
    static std::optional<QColor> outlineSelectItemColor();

    // YES switches the preview's full-screen controls to their stored rectangles.
    static bool isRXTarget();
};
