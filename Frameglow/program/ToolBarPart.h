#pragma once
// The main window's edit tool bar: the edition's bar over the program's preview, timeline, media
// browser and project, the delegate of the timeline controller, and the window the documents ask
// for Delete, Select All and fitting to the music. The bar is made before the
// window hands it the other parts, so its ports lead to whichever parts it holds at the moment
// (none: the bar's calls do nothing). The window's keys are added when the window is given. The
// editors the bar opens come from `editors`; one without a maker opens nothing.

#include "MainWindowParts.h"

#include <DocumentPorts.h>
#include <EditPortAdapters.h>
#include <MiddleToolViewController.h>
#include <RecordingWindowOpener.h>
#include <TimelineViewControllerDelegate.h>

#include <QPointer>

#include <atomic>

class MyDocumentController;
class PreviewPart;
class TimelinePart;

class ToolBarPart final : public MainToolPart, public TimelineViewControllerDelegate, public DocumentWindow {
public:
    ToolBarPart(KDSlideshowPtr slideshow, MyDocumentController& documents, EditorMakers editors = {});
    ~ToolBarPart() override;
    ToolBarPart(const ToolBarPart&) = delete;
    ToolBarPart& operator=(const ToolBarPart&) = delete;

    QWidget* view() override;
    // The program's own timeline and preview; other parts are taken as none.
    void setTimelineViewController(MainTimelinePart* timeline) override;
    void setPlayViewController(MainPreviewPart* preview) override;
    void setMediaViewController(OVQMediaViewController* browser) override;
    void setPlayerContainer(QWidget* playerBox) override;
    void setDelegate(MainWindowController* window) override;
    void updateMediaTypeContanerPosition() override;
    void stopKenburnsPreview() override;
    void closeSubtitleEditor() override;

    MiddleToolViewController& bar() { return *bar_; }

    // ---- the documents' Edit menu ----
    bool deleteAble() const override;
    bool hasSelectedObject() const override;
    void setSyncAble(bool syncAble) override;
    void selectAll() override;
    // The selection goes when the tool bar lets it (the Delete and Backspace keys come here too).
    void deleteSelected() override;
    void syncAudioDuration() override;

    // ---- the timeline controller's reports ----
    void timelineMouseDownAtTrack(KDTrack* track, int64_t index, int64_t offset) override;
    void timelineScrollToBeginIndex(int64_t beginIndex, int64_t endIndex) override;
    void timelineSliderMovetoTime(double seconds) override;
    bool timelineIsRunning() override;
    void timelineVideoTrackDidCleared() override;
    // The editors' requests (a clip's setting button, double click or menu).
    void timelineEditMovieAtIndex(int64_t index) override;
    void timelinePopupMenuClickAtImageIndex(int64_t index, int64_t offset) override;
    void timelinePopupMenuClickAtQuartzIndex(int64_t index) override;
    void timelineEditMusicAtIndex(int64_t index, int64_t trackIndex) override;
    void timelineEditSubtitleAtIndex(int64_t index, int64_t trackIndex) override;
    QString timelineDownloadCaptureDeviceFile(const QString& fileName) override;

private:
    class PreviewRelay;
    class TimelineRelay;
    class BrowserRelay;

    EditProjectPort projectPort();

    KDSlideshowPtr slideshow_;
    MyDocumentController& documents_;
    std::unique_ptr<PreviewRelay> preview_;
    std::unique_ptr<TimelineRelay> timeline_;
    std::unique_ptr<BrowserRelay> browser_;
    VideoTrackSelectionFacts videoFacts_;
    TimelinePart* timelinePart_ = nullptr;
    QPointer<QWidget> playerBox_;
    MainWindowController* window_ = nullptr;
    std::unique_ptr<HBMiddleToolViewController> bar_;
    // The recording window, opened by the record button; it goes before the bar.
    std::unique_ptr<RecordingWindowOpener> recording_;
};
