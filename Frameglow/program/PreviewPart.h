#pragma once
// The main window's preview: the preview controller, the transport the tool bar drives, and the
// relay of its reports (progress from the frame clock's thread) to the tool bar. While nothing
// plays, the preview shows what the project holds: its frame is drawn again when clips are
// added, removed or replaced, and blank when the project is emptied.

#include "MainWindowParts.h"
#include "SlideshowContentWatch.h"

#include <EditToolBarPorts.h>
#include <KDPlayerViewController.h>

#include <atomic>

class MiddleToolViewController;

class PreviewPart final : public MainPreviewPart, public EditPreviewPort, public KDPlayerViewControllerDelegate {
public:
    explicit PreviewPart(KDSlideshowPtr slideshow);
    // The controller stops reporting and goes before anything it reports to.
    ~PreviewPart() override;
    PreviewPart(const PreviewPart&) = delete;
    PreviewPart& operator=(const PreviewPart&) = delete;

    QWidget* view() override;
    // The program's tool bar hears the reports; none (or another bar) stops them.
    void setDelegate(MainToolPart* toolBar) override;
    void setCanUpdate(bool canUpdate) override;

    // ---- the tool bar's transport (isRunning and seekTo from any thread) ----
    bool isRunning() const override;
    void play() override;
    void pause() override;
    void stop() override;
    void seekTo(double seconds) override;
    void fullScreen() override;
    void clear() override;
    void loadDataFromQuartzIndex(int64_t begin, int64_t end) override;
    void blankScreen() override;

    KDPlayerViewController& controller() { return *controller_; }

private:
    void playerViewControllerProgress(KDPlayerViewController* controller, double progress) override;
    void playerViewControllerDidCompleted(KDPlayerViewController* controller) override;
    void playerViewControllerFullScreenDidPlayed(KDPlayerViewController* controller) override;
    void playerViewControllerFullScreenDidPaused(KDPlayerViewController* controller) override;

    std::atomic<MiddleToolViewController*> bar_ {nullptr};
    std::unique_ptr<KDPlayerViewController> controller_;
    // Last: it calls the controller until it goes.
    std::unique_ptr<SlideshowContentWatch> contentWatch_;
};
