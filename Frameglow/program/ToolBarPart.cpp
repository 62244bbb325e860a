/*
 * Connects the edit tool bar to parts that arrive later and may be absent. The bar is built once
 * over three relays, for preview, timeline and media browser, and a set of project callbacks; the
 * setters only change where a relay leads, so the bar keeps the same ports throughout. In the
 * other direction, timeline reports, Edit menu commands and window keys are passed on to the bar,
 * with tracks translated from pointers to a kind and an index. The constructor and destructor
 * follow a strict order, because the bar and the recording opener hold pointers and callbacks into
 * this object.
 */
#include "ToolBarPart.h"

#include "EditKeyboard.h"
#include "HBTimelineViewController.h"
#include "MainWindowController.h"
#include "MyDocumentController.h"
#include "PreviewPart.h"
#include "TimelinePart.h"

#include <OVQMediaType.h>
#include <OVQMediaViewController.h>
#include <TLTimeLineView.h>

#include <algorithm>

// The preview as the bar drives it; asked from the seek thread too.
class ToolBarPart::PreviewRelay final : public EditPreviewPort {
public:
    // The relay does not own the preview. The pointer is atomic because the window's thread sets
    // it while the seek thread may be reading it.
    void setTarget(EditPreviewPort* target) { target_.store(target); }

    bool isRunning() const override
    {
        // Loaded once into a local, so the null test and the call use the same pointer even if the
        // target is changed in between.
        EditPreviewPort* target = target_.load();
        return target && target->isRunning();
    }
    void play() override { call([](EditPreviewPort& p) { p.play(); }); }
    void pause() override { call([](EditPreviewPort& p) { p.pause(); }); }
    void stop() override { call([](EditPreviewPort& p) { p.stop(); }); }
    void seekTo(double seconds) override { call([seconds](EditPreviewPort& p) { p.seekTo(seconds); }); }
    void fullScreen() override { call([](EditPreviewPort& p) { p.fullScreen(); }); }
    void clear() override { call([](EditPreviewPort& p) { p.clear(); }); }
    void loadDataFromQuartzIndex(int64_t begin, int64_t end) override
    {
        call([begin, end](EditPreviewPort& p) { p.loadDataFromQuartzIndex(begin, end); });
    }
    void blankScreen() override { call([](EditPreviewPort& p) { p.blankScreen(); }); }
    QWidget* view() override
    {
        EditPreviewPort* target = target_.load();
        return target ? target->view() : nullptr;
    }
    void setCanUpdate(bool canUpdate) override { call([canUpdate](EditPreviewPort& p) { p.setCanUpdate(canUpdate); }); }

private:
    // Shared path of the calls that return nothing: one load of the target, then the call, or
    // nothing when no preview is set.
    template <typename F>
    void call(F f)
    {
        if (EditPreviewPort* target = target_.load())
            f(*target);
    }

    std::atomic<EditPreviewPort*> target_ {nullptr};
};

class ToolBarPart::TimelineRelay final : public EditTimelinePort {
public:
    // Replaces the adapter as a whole, so nothing of the previous timeline is kept; a null root
    // leaves no adapter, and the calls below then do nothing or return 0.
    void setRoot(TLTimeLineView* root) { port_ = root ? std::make_unique<TimelineRootPort>(*root) : nullptr; }

    void moveSliderToTime(double seconds) override
    {
        if (port_)
            port_->moveSliderToTime(seconds);
    }
    void beginRun() override
    {
        if (port_)
            port_->beginRun();
    }
    void endRun() override
    {
        if (port_)
            port_->endRun();
    }
    double currentTime() const override { return port_ ? port_->currentTime() : 0.0; }
    void zoomBySliderProgress(double percent) override
    {
        if (port_)
            port_->zoomBySliderProgress(percent);
    }
    double zoomSlideProgress() const override { return port_ ? port_->zoomSlideProgress() : 0.0; }
    void deleteSelected() override
    {
        if (port_)
            port_->deleteSelected();
    }
    void selectAll() override
    {
        if (port_)
            port_->selectAll();
    }
    void setDeleteAble(bool on) override
    {
        if (port_)
            port_->setDeleteAble(on);
    }
    void setSeekAble(bool on) override
    {
        if (port_)
            port_->setSeekAble(on);
    }

private:
    std::unique_ptr<TimelineRootPort> port_;
};

// The browser's tabs by media-type number.
class ToolBarPart::BrowserRelay final : public EditMediaBrowserPort {
public:
    void setBrowser(OVQMediaViewController* browser) { browser_ = browser; }
    OVQMediaViewController* browser() const { return browser_; }

    void selectMediaType(int tag) override
    {
        // A number outside the type list gives an empty name and is ignored, as is a call made
        // before a browser is set.
        if (const QString type = typeOf(tag); browser_ && !type.isEmpty())
            browser_->selectTabViewItemWithIdentifier(type);
    }
    void updateIconSize(double size, int tag) override
    {
        if (const QString type = typeOf(tag); browser_ && !type.isEmpty())
            browser_->updateIconSize(size, type);
    }
    double iconSizeForMedia(int tag) const override
    {
        const QString type = typeOf(tag);
        return browser_ && !type.isEmpty() ? browser_->iconSizeForMedia(type) : 0.0;
    }

private:
    static QString typeOf(int tag)
    {
        // The number is a position in the type list: with four types, 0 to 3 give a name, while -1
        // and 4 give an empty string.
        const QStringList types = OVQAllMediaTypes();
        return tag >= 0 && tag < types.size() ? types.at(tag) : QString();
    }

    // Becomes null by itself when the browser is destroyed, after which the calls take the same
    // path as with no browser set.
    QPointer<OVQMediaViewController> browser_;
};

// The slideshow must not be null, as its video track is read at once. That read uses the member,
// because the parameter has already been moved from.
ToolBarPart::ToolBarPart(KDSlideshowPtr slideshow, MyDocumentController& documents, EditorMakers editors)
    : slideshow_(std::move(slideshow))
    , documents_(documents)
    , preview_(std::make_unique<PreviewRelay>())
    , timeline_(std::make_unique<TimelineRelay>())
    , browser_(std::make_unique<BrowserRelay>())
    , videoFacts_(slideshow_->videoTrack())
{
    // The bar receives raw pointers to the relays and to `videoFacts_`, so these must be made
    // before it and outlive it.
    bar_ = std::make_unique<HBMiddleToolViewController>(MiddleToolViewController::Ports {
        preview_.get(), timeline_.get(), browser_.get(), &videoFacts_, projectPort(), slideshow_, std::move(editors)});
    // Both callbacks look up their object when they run: the window is still null here and arrives
    // with setDelegate.
    recording_ = std::make_unique<RecordingWindowOpener>(
        [this]() -> QWidget* { return window_ ? window_->window() : nullptr; },
        [this](const QString& path) { bar_->recordWindowControllerCaptureSucceed(path); });
    // Comes last, because the documents' commands go straight to `bar_`, which must exist by then.
    documents_.setDocumentWindow(this);
}

ToolBarPart::~ToolBarPart()
{
    // Outside callers are cut off before anything is taken down: first the documents, then the way
    // to the preview. The recording opener goes before the bar because its callback hands the
    // recorded path to the bar.
    documents_.setDocumentWindow(nullptr);
    preview_->setTarget(nullptr);
    recording_.reset();
    bar_.reset();
}

// The callbacks capture `this` and read the members at each call, so a timeline or document that
// changes later is picked up without rebuilding the port. They must not be called once this part
// is gone.
EditProjectPort ToolBarPart::projectPort()
{
    EditProjectPort port;
    port.videoTrackDuration = [this] { return slideshow_->videoTrack()->duration(); };
    port.slideshowDuration = [this] { return slideshow_->duration(); };
    // The longest of picture, sound and title content: lengths of 60, 75 and 40 give 75.
    port.timelineDuration = [this] {
        return std::max({slideshow_->duration(), slideshow_->durationOfSoundTrack(), slideshow_->durationOfTitleTrack()});
    };
    port.synchronize = [this] {
        // The fit has no step of its own: the steps that name objects by index no longer hold.
        if (timelinePart_)
            timelinePart_->controller().edits().videoTrackChangedWithoutUndo();
        slideshow_->synchronize();
        // Marked edited explicitly, since the fit registers no undo step that would do it.
        if (Document* document = documents_.currentDocument())
            document->updateChangeCount(Document::Change::Done);
    };
    port.addBlankImage = [this] {
        if (timelinePart_)
            timelinePart_->import().addBlankImage();
    };
    port.insertAudio = [this](const QString& path, double trackStart, int64_t trackIndex) {
        if (timelinePart_)
            timelinePart_->import().timelineInsertAudio(path, trackStart, trackIndex);
    };
    port.openRecordingWindow = [this] {
        if (recording_)
            recording_->soundRecord();
    };
    // Asked anew each time, because the undo manager belongs to whichever document is current.
    port.undoManager = [this] { return documents_.currentUndoManager(); };
    port.stepChanged = [this](EditProjectPort::StepChange change) {
        Document* document = documents_.currentDocument();
        if (!document)
            return;
        // Translates the bar's own enumeration into the document's, one value to one value, so
        // undo and redo are not counted as fresh edits.
        switch (change) {
        case EditProjectPort::StepChange::Done: document->updateChangeCount(Document::Change::Done); break;
        case EditProjectPort::StepChange::Undone: document->updateChangeCount(Document::Change::Undone); break;
        case EditProjectPort::StepChange::Redone: document->updateChangeCount(Document::Change::Redone); break;
        }
    };
    return port;
}

QWidget* ToolBarPart::view()
{
    return bar_.get();
}

void ToolBarPart::setTimelineViewController(MainTimelinePart* timeline)
{
    // A null or foreign timeline casts to null, which also empties the relay and turns the project
    // callbacks that need the timeline into no-ops.
    timelinePart_ = dynamic_cast<TimelinePart*>(timeline);
    timeline_->setRoot(timelinePart_ ? timelinePart_->controller().timelineView() : nullptr);
    // Comes after the relay has its new root, so that a zoom value read through it is the new
    // timeline's.
    bar_->updateTimelineZoomSlider();
}

void ToolBarPart::setPlayViewController(MainPreviewPart* preview)
{
    // Only the program's own preview is accepted; null or another type leaves the relay without a
    // target.
    preview_->setTarget(dynamic_cast<PreviewPart*>(preview));
}

void ToolBarPart::setMediaViewController(OVQMediaViewController* browser)
{
    browser_->setBrowser(browser);
}

void ToolBarPart::setPlayerContainer(QWidget* playerBox)
{
    // Kept here as well as in the bar, because its place is measured again at each position
    // update.
    playerBox_ = playerBox;
    bar_->setPlayerContainer(playerBox);
}

void ToolBarPart::stopKenburnsPreview()
{
    bar_->stopKenburnsPreview();
}

void ToolBarPart::closeSubtitleEditor()
{
    bar_->closeSubtitleEditor();
}

bool ToolBarPart::deleteAble() const
{
    return bar_->abilities().deleteAble;
}

bool ToolBarPart::hasSelectedObject() const
{
    // The "not found" index stands for no selection; timelineMouseDownAtTrack passes the same
    // value when a click hits no track.
    return bar_->selection().index != mv::kNotFound;
}

void ToolBarPart::setSyncAble(bool syncAble)
{
    bar_->setSyncAble(syncAble);
}

void ToolBarPart::selectAll()
{
    bar_->selectAll();
}

void ToolBarPart::deleteSelected()
{
    // The check sits here so that the keys and the menu obey the same condition.
    if (deleteAble())
        bar_->deleteSelected();
}

void ToolBarPart::syncAudioDuration()
{
    bar_->syncAudioDuration();
}

void ToolBarPart::setDelegate(MainWindowController* window)
{
    // The keys are installed only on going from no window to a window, so giving the same window
    // twice does not add a second set of handlers.
    const bool first = !window_ && window;
    // Stored before the early return, so a null window also clears the pointer that the recording
    // opener asks for.
    window_ = window;
    if (!first || !window->window())
        return;
    // The actions look up the undo manager at each key press, so they follow the current document,
    // and do nothing when there is no manager or no step to take.
    installEditKeyboard(*window->window(),
                        EditKeyboardActions {[this] { bar_->playNpause(); }, [this] { deleteSelected(); },
                                             [this] {
                                                 if (mv::UndoManager* undo = documents_.currentUndoManager();
                                                     undo && undo->canUndo())
                                                     undo->undo();
                                             },
                                             [this] {
                                                 if (mv::UndoManager* undo = documents_.currentUndoManager();
                                                     undo && undo->canRedo())
                                                     undo->redo();
                                             }});
}

// The player box and the browser need not be children of the bar, so their origins are taken to
// window coordinates and from there to the bar's. A box at x 300 in the window, with the bar at x
// 20, is at 280 for the bar. This holds only while they share one window.
void ToolBarPart::updateMediaTypeContanerPosition()
{
    if (playerBox_) {
        // Only the size is used from this rectangle; its position is relative to the box's own
        // parent.
        const QRect box = playerBox_->geometry();
        const QPoint topLeft = bar_->mapFrom(bar_->window(), playerBox_->mapTo(playerBox_->window(), QPoint()));
        bar_->setPlayerContainerFrame(QRectF(QPointF(topLeft), QSizeF(box.size())));
    }
    if (OVQMediaViewController* browser = browser_->browser())
        bar_->setMediaBrowserX(bar_->mapFrom(bar_->window(), browser->mapTo(browser->window(), QPoint())).x());
    // Called last, so the bar lays itself out with the positions just given.
    bar_->updateMediaTypeContanerPosition();
}

// Finds the track by pointer identity and reports its kind and its index among tracks of that
// kind, so a click on the second sound track is reported as Sound, 1. A null track is reported as
// video with no index, which means nothing is selected. A track that is not in the slideshow is
// not reported at all.
void ToolBarPart::timelineMouseDownAtTrack(KDTrack* track, int64_t index, int64_t offset)
{
    if (!track || track == slideshow_->videoTrack().get()) {
        bar_->timelineMouseDownAtTrack(SelectionTrack::Video, 0, track ? index : mv::kNotFound, offset);
        return;
    }
    for (int64_t i = 0; i < slideshow_->countOfAudioTracks(); ++i)
        if (slideshow_->audioTrackAtIndex(i).get() == track)
            return bar_->timelineMouseDownAtTrack(SelectionTrack::Sound, i, index, offset);
    for (int64_t i = 0; i < slideshow_->countOfTitleTracks(); ++i)
        if (slideshow_->titleTrackAtIndex(i).get() == track)
            return bar_->timelineMouseDownAtTrack(SelectionTrack::Title, i, index, offset);
}

void ToolBarPart::timelineScrollToBeginIndex(int64_t beginIndex, int64_t endIndex)
{
    bar_->timelineScrollToBeginIndex(beginIndex, endIndex);
}

void ToolBarPart::timelineSliderMovetoTime(double seconds)
{
    bar_->timelineSliderMovetoTime(seconds);
}

bool ToolBarPart::timelineIsRunning()
{
    return bar_->timelineIsRunning();
}

void ToolBarPart::timelineVideoTrackDidCleared()
{
    bar_->timelineVideoTrackDidCleared();
}

void ToolBarPart::timelineEditMovieAtIndex(int64_t index)
{
    bar_->timelineEditMovieAtIndex(index);
}

void ToolBarPart::timelinePopupMenuClickAtImageIndex(int64_t index, int64_t offset)
{
    bar_->timelinePopupMenuClickAtImageIndex(index, offset);
}

void ToolBarPart::timelinePopupMenuClickAtQuartzIndex(int64_t index)
{
    bar_->timelinePopupMenuClickAtQuartzIndex(index);
}

void ToolBarPart::timelineEditMusicAtIndex(int64_t index, int64_t trackIndex)
{
    bar_->timelineEditMusicAtIndex(index, trackIndex);
}

void ToolBarPart::timelineEditSubtitleAtIndex(int64_t index, int64_t trackIndex)
{
    bar_->timelineEditSubtitleAtIndex(index, trackIndex);
}

QString ToolBarPart::timelineDownloadCaptureDeviceFile(const QString& fileName)
{
    OVQMediaViewController* browser = browser_->browser();
    // An empty string tells the caller that no browser was there to fetch the file.
    return browser ? browser->downloadFileByfilename(fileName) : QString();
}
