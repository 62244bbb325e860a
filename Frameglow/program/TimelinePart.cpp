/*
 * Joins the timeline controller to the media import and to the current document's undo manager.
 * Files, sounds and titles dropped on the timeline reach the nested controller, which passes them
 * to the import; the import works on a target holding the same slideshow. The target has callbacks
 * that register a whole-track undo step and redraw the timeline view. The controller is built last
 * and destroyed first, because it holds a reference to the import.
 */
#include "TimelinePart.h"

#include "EditorAvailability.h"
#include "HBTimelineViewController.h"
#include "ImportAlert.h"
#include "TLSettingWindowController.h"
#include "ToolBarPart.h"
#include "TrackUndoStep.h"

#include <TLConfig.h>
#include <TLTimeLineView.h>

namespace {

// The clips' setting buttons and context menus that open an editor are kept from the timeline
// while the program does not have that editor (the skin's switches were written just before).
// The effect objects' duration button stays.
void offerOnlyTheEditorsThereAre()
{
    // Each switch is combined with its present value, so this can turn a control off but never on:
    // one the skin hides stays hidden even when its editor exists.
    const EditorControls offered = editorControls();
    TLConfig::setShowSettingForImage(TLConfig::showSettingForImage() && offered.photoSetting);
    TLConfig::setShowSettingForMusic(TLConfig::showSettingForMusic() && offered.soundSetting);
    TLConfig::setShowSettingForTitle(TLConfig::showSettingForTitle() && offered.titleSetting);
    TLConfig::setUsePopupMenu(TLConfig::usePopupMenu() && offered.clipMenus);
}

} // namespace

// Overrides the add requests so that they end in the import; what is not overridden stays with the
// base controller.
class TimelinePart::Controller final : public HBTimelineViewController {
public:
    Controller(KDSlideshowPtr slideshow, Parts parts, MediaImport& import)
        : HBTimelineViewController(std::move(slideshow), std::move(parts))
        , import_(import)
    {
    }

    bool timelineRespondsTo(TLDelegateRequest request) const override
    {
        // Adding media to the video track is answered yes whatever the base says, since the
        // override below handles it; other requests keep the base's answer.
        return request == TLDelegateRequest::VideoTrackAddMedias || HBTimelineViewController::timelineRespondsTo(request);
    }
    void timelineVideoTrackAddMedias(const QStringList& paths, int64_t atIndex, int64_t offset) override
    {
        import_.timelineVideoTrackAddMedias(paths, atIndex, offset);
    }
    void timelineAddMusics(const QStringList& paths, double atTrackTime, int64_t trackIndex) override
    {
        import_.timelineAddMusics(paths, atTrackTime, trackIndex);
    }
    void timelineAddSubTitles(const QStringList& names, double atTrackTime, int64_t trackIndex) override
    {
        import_.timelineAddSubTitles(names, atTrackTime, trackIndex);
    }

private:
    MediaImport& import_;
};

// The target and the import take pointers and callbacks into this object, so it must stay at one
// address; `import_` has to exist before the controller that refers to it.
TimelinePart::TimelinePart(KDSlideshowPtr slideshow, MyDocumentController& documents,
                           std::function<QString(const QString&)> fetchCameraFile)
    : slideshow_(slideshow)
    , link_(TimelineEdits::documentLink(documents))
    , target_(slideshow,
              SlideshowImportTarget::UndoSteps {
                  [this] { registerTrackUndo(*slideshow_->videoTrack(), 0, TimelineAction::AddMedia); },
                  [this](int64_t index) {
                      // An index without a track registers no step.
                      if (const auto track = slideshow_->audioTrackAtIndex(index))
                          registerTrackUndo(*track, index, TimelineAction::AddSound);
                  },
                  [this](int64_t index) {
                      if (const auto track = slideshow_->titleTrackAtIndex(index))
                          registerTrackUndo(*track, index, TimelineAction::AddTitle);
                  }},
              [this] {
                  // The target exists before the controller and outlasts it, so a refresh may come
                  // while there is no view to redraw.
                  if (controller_) {
                      controller_->timelineView()->updateTimelineView();
                      controller_->timelineView()->updateTimelineData();
                  }
              })
    , import_(MediaImport::Ports {&target_, &progress_,
                                  [](const QList<UnusableFile>& files) { showUnusableFilesAlert(files); },
                                  std::move(fetchCameraFile), {}, {}, {}})
{
    // The duration panel writes without a step; each duration it changes marks the document edited.
    auto makeDurationPanel = [changed = link_.changed]() -> std::unique_ptr<TimelineDurationPanel> {
        // The panel holds its own copy of the callback and does not reach back into this part.
        return TLSettingWindowController::windowController([changed] {
            if (changed)
                changed(Document::Change::Done);
        });
    };
    controller_ = std::unique_ptr<Controller>(
        new Controller(slideshow, {link_, std::move(makeDurationPanel), nullptr, {}}, import_));
    offerOnlyTheEditorsThereAre();
    controller_->awakeFromNib();
}

TimelinePart::~TimelinePart()
{
    // The controller goes first, while the import it refers to still exists. Then the steps
    // registered with `this` as target are removed, as they would otherwise stay in the manager
    // after this object is gone.
    controller_.reset();
    if (mv::UndoManager* manager = link_.undoManager ? link_.undoManager() : nullptr)
        manager->removeAllActionsWithTarget(this);
}

// Must be called before the import alters the track, since the step keeps the track as it is now.
// Without an undo manager nothing is registered and the document is not marked here.
void TimelinePart::registerTrackUndo(const KDTrack& live, int64_t trackIndex, TimelineAction action)
{
    mv::UndoManager* manager = link_.undoManager ? link_.undoManager() : nullptr;
    if (!manager)
        return;
    const auto changed = link_.changed;
    TrackUndoStep::registerCopyOf(
        {manager, this, slideshow_,
         [manager, changed] {
             // Runs when the step is played back: the manager's state at that moment tells undo
             // from redo, so one callback serves both directions.
             if (changed)
                 changed(manager->isUndoing() ? Document::Change::Undone : Document::Change::Redone);
         }},
        live, trackIndex);
    nameTimelineStep(*manager, action);
    if (changed)
        changed(Document::Change::Done);
}

HBTimelineViewController& TimelinePart::controller()
{
    return *controller_;
}

QWidget* TimelinePart::view()
{
    return controller_->view();
}

void TimelinePart::setDelegate(MainToolPart* toolBar)
{
    // A tool bar of another type, or null, casts to null and leaves the controller without a
    // delegate.
    controller_->setDelegate(dynamic_cast<ToolBarPart*>(toolBar));
}

void TimelinePart::observeSlideshow(const KDSlideshowPtr& slideshow)
{
    if (slideshow)
        slideshow->addObserver(controller_->timelineView());
}

void TimelinePart::stopObservingSlideshow(const KDSlideshowPtr& slideshow)
{
    if (slideshow)
        slideshow->removeObserver(controller_->timelineView());
}
