#pragma once
// Ports of the edit tool bar that answer and do nothing, so that the bars and the editors they
// open are drawn as they stand.

#include <EditToolBarPorts.h>

#include <cstdint>

class QWidget;

// The preview: it plays only in name, and shows `previewView` (none by default).
struct StillPreview final : EditPreviewPort {
    bool isRunning() const override { return running; }
    void play() override { running = true; }
    void pause() override { running = false; }
    void stop() override { running = false; }
    void seekTo(double) override { }
    void fullScreen() override { }
    void clear() override { }
    void loadDataFromQuartzIndex(int64_t, int64_t) override { }
    void blankScreen() override { }
    QWidget* view() override { return previewView; }
    void setCanUpdate(bool) override { }
    bool running = false;
    QWidget* previewView = nullptr;
};

struct StillRoot final : EditTimelinePort {
    void moveSliderToTime(double) override { }
    void beginRun() override { }
    void endRun() override { }
    double currentTime() const override { return 0; }
    void zoomBySliderProgress(double) override { }
    double zoomSlideProgress() const override { return 35; }
    void deleteSelected() override { }
    void selectAll() override { }
    void setDeleteAble(bool) override { }
    void setSeekAble(bool) override { }
};

struct StillBrowser final : EditMediaBrowserPort {
    void selectMediaType(int) override { }
    void updateIconSize(double, int) override { }
    double iconSizeForMedia(int) const override { return 0.6; }
};
