#pragma once
// The main window's timeline: the edition's timeline controller, whose dropped files, sounds,
// titles, blank frame and recorded sound go to the media import, each import under one
// whole-track undo step of the current document.

#include "MainWindowParts.h"

#include <MediaImport.h>
#include <EditPortAdapters.h>
#include <SlideshowImportTarget.h>
#include <TimelineEdits.h>

class HBTimelineViewController;
class KDTrack;
class MyDocumentController;

class TimelinePart final : public MainTimelinePart {
public:
    TimelinePart(KDSlideshowPtr slideshow, MyDocumentController& documents,
                 std::function<QString(const QString&)> fetchCameraFile);
    // The steps registered by the imports go with it.
    ~TimelinePart() override;
    TimelinePart(const TimelinePart&) = delete;
    TimelinePart& operator=(const TimelinePart&) = delete;

    QWidget* view() override;
    // The tool bar when it is the program's own, else none.
    void setDelegate(MainToolPart* toolBar) override;
    void observeSlideshow(const KDSlideshowPtr& slideshow) override;
    void stopObservingSlideshow(const KDSlideshowPtr& slideshow) override;

    HBTimelineViewController& controller();
    MediaImport& import() { return import_; }

private:
    class Controller;

    void registerTrackUndo(const KDTrack& live, int64_t trackIndex, TimelineAction action);

    KDSlideshowPtr slideshow_;
    TimelineEdits::Link link_;
    SheetImportProgress progress_;
    SlideshowImportTarget target_;
    MediaImport import_;
    // Last: its lanes' drops reach the import until it goes.
    std::unique_ptr<Controller> controller_;
};
