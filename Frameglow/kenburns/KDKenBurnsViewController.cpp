/*
 * Moves crop and Ken Burns settings between the model and the editing view, and makes the result
 * undoable. Opening puts the stored easing in the pop-up and then switches the view's mode; the
 * view asks back for the file and the starting positions, and the positions answered depend on
 * that mode, so the effect object and image index must be set first. Done reads the rectangles
 * back in the same normalised form, after an undo step has copied the old values. Undo and redo
 * share one path: a restore registers the present values, then takes the saved ones. The steps
 * hold copied functions and shared objects, not the controller.
 */
#include "KDKenBurnsViewController.h"

#include <KDConfig.h>
#include <KDEditScope.h>
#include <Localization.h>
#include <MyDocumentController.h>
#include <QuartzManager.h>

namespace {

// What a step of Done needs to run after the editor is gone.
struct DocumentLink {
    // The controller fills this struct with brace lists, so the order of the members matters.
    std::function<mv::UndoManager*()> undoManager;
    std::function<void(Document::Change)> changed;
    std::function<KDVideoTrackPtr()> videoTrack;
    // The edited object's place on the video track.
    int64_t index = -1;

    // Looked up at each call, so a step works with the manager that is current when it runs. Null
    // when no function is set or when it yields none.
    mv::UndoManager* manager() const { return undoManager ? undoManager() : nullptr; }
    // The effect object a step acts on: the one the video track holds at the edited place when
    // the step runs (undoing and redoing the track's own edits puts copies of its objects back),
    // or without a track the object edited.
    KDQuartzObjectPtr live(const KDQuartzObjectPtr& edited) const
    {
        // Index 4 with a track function gives whatever object lies at place 4 now; index -1 gives
        // the edited object itself.
        if (!videoTrack || index < 0)
            return edited;
        // When the function is set but yields no track the answer is null, and the restore
        // functions then change and register nothing.
        const KDVideoTrackPtr track = videoTrack();
        return track ? track->quartzObjectAtIndex(index) : nullptr;
    }
    // Counts the change as the manager's state says it was made.
    void note() const
    {
        mv::UndoManager* current = manager();
        if (!changed || !current)
            return;
        // These flags describe the manager at this moment, so a restore has to call this while its
        // step is still running; at other times the change counts as a new edit.
        if (current->isUndoing())
            changed(Document::Change::Undone);
        else if (current->isRedoing())
            changed(Document::Change::Redone);
        else
            changed(Document::Change::Done);
    }
};

bool sameRect(const QRectF& a, const QRectF& b)
{
    // Compares exactly, because QRectF's own == accepts nearly equal values and a very small move
    // of a rectangle would pass for no change.
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

KDQuartzObjectPtr copyOf(const KDQuartzObjectPtr& object)
{
    // The cast is not checked at run time: it relies on copy() returning an object of the same
    // type.
    return std::static_pointer_cast<KDQuartzObject>(object->copy());
}

KDImagePtr copyOf(const KDImagePtr& cell)
{
    return std::static_pointer_cast<KDImage>(cell->copy());
}

// Covers the four values Done can change on the effect object. Crop steps need it as well, since
// saving a crop can change the effect's name.
void takeKenburns(KDQuartzObject& object, const KDQuartzObject& saved)
{
    object.setBeginPosition(saved.beginPosition());
    object.setEndPosition(saved.endPosition());
    object.setInterpolation(saved.interpolation());
    object.setQuartzName(saved.quartzName());
}

// Declared ahead because registering and restoring refer to each other.
void restoreKenburns(const DocumentLink& link, const KDQuartzObjectPtr& object, const KDQuartzObjectPtr& saved);

void registerKenburns(const DocumentLink& link, const KDQuartzObjectPtr& object)
{
    // The copy is made when the step is registered, so call this before changing the object. The
    // captured shared pointer keeps the object alive as long as the step exists, which keeps the
    // raw pointer used as its target valid.
    if (mv::UndoManager* manager = link.manager())
        manager->registerUndo(
            object.get(), [link, object, saved = copyOf(object)] { restoreKenburns(link, object, saved); });
}

void restoreKenburns(const DocumentLink& link, const KDQuartzObjectPtr& edited, const KDQuartzObjectPtr& saved)
{
    const KDQuartzObjectPtr object = link.live(edited);
    if (!object)
        return;
    // Has to come before the values are taken, or the opposite step would save the restored values
    // instead of those it must bring back.
    registerKenburns(link, object);
    {
        KDEditScope edit;
        takeKenburns(*object, *saved);
    }
    link.note();
}

void restoreCrop(const DocumentLink& link, const KDQuartzObjectPtr& object, int64_t imageIndex,
    const KDQuartzObjectPtr& saved, const KDImagePtr& savedCell);

void registerCrop(const DocumentLink& link, const KDQuartzObjectPtr& object, int64_t imageIndex)
{
    // Without a photo at this index there is no crop to save, and no step is registered.
    const KDImagePtr cell = object->imageAtIndex(imageIndex);
    mv::UndoManager* manager = link.manager();
    if (!manager || !cell)
        return;
    // Saves the object and the photo separately: the crop rectangle is read back from the photo's
    // copy, the effect values from the object's copy.
    manager->registerUndo(object.get(), [link, object, imageIndex, saved = copyOf(object), savedCell = copyOf(cell)] {
        restoreCrop(link, object, imageIndex, saved, savedCell);
    });
}

void restoreCrop(const DocumentLink& link, const KDQuartzObjectPtr& edited, int64_t imageIndex,
    const KDQuartzObjectPtr& saved, const KDImagePtr& savedCell)
{
    const KDQuartzObjectPtr object = link.live(edited);
    if (!object)
        return;
    registerCrop(link, object, imageIndex);
    {
        KDEditScope edit;
        takeKenburns(*object, *saved);
        // The photo is looked up again in the live object, which may be a different object from
        // the one edited.
        if (const KDImagePtr cell = object->imageAtIndex(imageIndex))
            cell->setCropRect(savedCell->cropRect());
    }
    link.note();
}

} // namespace

const std::array<const char*, 13>& KDKenBurnsViewController::interpolationKeys()
{
    // A key's place in the list is the number stored as the easing: choosing "Lan_Quadratic
    // In-Out" stores 3. Reordering the list would give stored numbers another meaning, so the
    // order must stay.
    static const std::array<const char*, 13> keys { "Lan_Linear", "Lan_Quadratic In", "Lan_Quadratic Out",
        "Lan_Quadratic In-Out", "Lan_Cubic In", "Lan_Cubic Out", "Lan_Cubic In-Out", "Lan_Exponential In",
        "Lan_Exponential Out", "Lan_Exponential In-Out", "Lan_Sinusoidal In", "Lan_Sinusoidal Out",
        "Lan_Sinusoidal In-Out" };
    return keys;
}

std::unique_ptr<KDKenBurnsViewController> KDKenBurnsViewController::viewController(Services services)
{
    return std::make_unique<KDKenBurnsViewController>(std::move(services));
}

KDKenBurnsViewController::KDKenBurnsViewController(Services services)
    : services_(std::move(services))
    , view_(new KDKenBurnsView(
          KDKenBurnsView::Services { services_.kenburnsCropFit, services_.undoManager }, nullptr, services_.imageRatio))
    , player_(std::make_unique<KDKenburnsPlayer>(services_.player))
{
    view_->setDataSource(this);
    view_->setDelegate(this);
    player_->setDelegate(this);

    popupItems_ = new QComboBox(view_.data());
    for (const char* key : interpolationKeys())
        popupItems_->addItem(mv::localizedString(QLatin1String(key)));
    popupItems_->setStyleSheet(
        QStringLiteral("QComboBox { color: white; background: #3c3c40; border: 1px solid #5a5a60; "
                       "border-radius: 3px; padding: 2px 8px; }"
                       "QComboBox QAbstractItemView { color: white; background: #3c3c40; }"));
    popupItems_->setFocusPolicy(Qt::NoFocus);
    view_->setPopup(popupItems_);
}

KDKenBurnsViewController::~KDKenBurnsViewController()
{
    // Cuts the links back to this object before its members go, so that neither the player nor the
    // view can call it during the teardown.
    player_->setDelegate(nullptr);
    if (KDKenBurnsView* view = view_.data()) {
        view->setDelegate(nullptr);
        view->setDataSource(nullptr);
        delete view;
    }
}

void KDKenBurnsViewController::setQuartzObj(const KDQuartzObjectPtr& object, int64_t index)
{
    quartzObj_ = object;
    // Used only by undo steps, to find the object on the video track again; the edit itself goes
    // through the object pointer.
    quartzIndex_ = index;
}

KDImagePtr KDKenBurnsViewController::editedCell() const
{
    return quartzObj_ ? quartzObj_->imageAtIndex(imageIndex_) : nullptr;
}

bool KDKenBurnsViewController::isCropView() const
{
    return view_->viewState() != KenBurnsModes::kKenburns;
}

// ---- opening ----

void KDKenBurnsViewController::open(void (KDKenBurnsView::*click)(), bool supportKenburns)
{
    // The pop-up shows the edited object's easing; a value it does not list reads as the first.
    const qint64 interpolation = quartzObj_ ? quartzObj_->interpolation() : 0;
    // With 13 entries the valid values are 0 to 12, so a stored 13 or -1 selects entry 0. In Ken
    // Burns mode Done writes the selected entry back.
    popupItems_->setCurrentIndex(
        interpolation >= 0 && interpolation < popupItems_->count() ? static_cast<int>(interpolation) : 0);
    // The buttons are updated from this setting, so it is set before them, and both come before
    // the click that enters the mode.
    view_->setSupportKenburns(supportKenburns);
    view_->updateButtonState();
    (view_.data()->*click)();
    view_->setFocus();
}

void KDKenBurnsViewController::doKenburns()
{
    open(&KDKenBurnsView::kenburnsClick, true);
}

void KDKenBurnsViewController::doCrop(bool kenBurnsOffered)
{
    open(&KDKenBurnsView::cropClick, kenBurnsOffered);
}

void KDKenBurnsViewController::doFix(bool kenBurnsOffered)
{
    open(&KDKenBurnsView::fixClick, kenBurnsOffered);
}

// ---- the view's questions ----

QString KDKenBurnsViewController::kenBurnsViewEditedImageFile()
{
    const KDImagePtr cell = editedCell();
    return cell ? cell->path() : QString();
}

QRectF KDKenBurnsViewController::kenBurnsViewInitBeginPosition()
{
    const KDImagePtr cell = editedCell();
    if (!cell)
        return {};
    // In Crop and Fit mode the begin and end questions both get the photo's crop rectangle; only
    // Ken Burns mode has two different positions.
    return isCropView() ? cell->cropRect() : quartzObj_->beginPosition();
}

QRectF KDKenBurnsViewController::kenBurnsViewInitEndPosition()
{
    const KDImagePtr cell = editedCell();
    if (!cell)
        return {};
    return isCropView() ? cell->cropRect() : quartzObj_->endPosition();
}

// ---- preview ----

void KDKenBurnsViewController::preview()
{
    // Told before the player starts. The player queues its end report even when there is no photo
    // to play, so the end notice comes after this one, once control is back in the event loop.
    if (delegate_)
        delegate_->kenBurnsBeginPreview();
    // The player builds the object it plays from these values when rendering starts, so all of
    // them are set before startRendering.
    shownRects();
    player_->setBeginPosition(view_->beginPosition());
    player_->setEndPosition(view_->endPosition());
    player_->setInterpolation(popupItems_->currentIndex());
    player_->setImagePath(kenBurnsViewEditedImageFile());
    player_->startRendering();
}

void KDKenBurnsViewController::kenburnsPlayerDidFinished(KDKenburnsPlayer*)
{
    if (delegate_)
        delegate_->kenBurnsEndPreview();
}

// ---- closing ----

void KDKenBurnsViewController::done()
{
    // The view's rectangle steps are removed by target. The step registered below has the effect
    // object as its target, so the whole edit becomes one step.
    if (mv::UndoManager* manager = services_.undoManager ? services_.undoManager() : nullptr)
        manager->removeAllActionsWithTarget(view_.data());
    if (delegate_)
        delegate_->kenBurnsViewWillClose();
    // Without the photo the view has no rectangles of its own: what the model holds stays.
    const KDImagePtr cell = editedCell();
    // If this test fails there is no write, no step and no change counted, but the delegate still
    // hears that the editor closed.
    if (cell && !view_->imageDrawRect().isEmpty()) {
        {
            KDEditScope edit;
            if (isCropView())
                writeCrop(cell);
            else
                writeKenburns(cell);
        }
        if (services_.changed)
            services_.changed(Document::Change::Done);
    }
    if (delegate_)
        delegate_->kenBurnsViewDidClosed();
}

// The rectangles the view shows are set when it first draws them; one not drawn yet (a Done
// before the first drawing) is set here to what the view would show, never handed out unset.
void KDKenBurnsViewController::shownRects()
{
    view_->beginRect();
    view_->endRect();
}

void KDKenBurnsViewController::writeCrop(const KDImagePtr& cell)
{
    // Registered before the first write, because the step copies the object and the photo as they
    // are now. The object is not null here: the photo was reached through it.
    registerCrop({ services_.undoManager, services_.changed, services_.videoTrack, quartzIndex_ }, quartzObj_,
        imageIndex_);
    // Where Ken Burns sits beside crop and fit, the three exclude one another, so saving a crop or
    // fit takes the Ken Burns effect off the object.
    if (services_.kenburnsCropFit && services_.kenburnsCropFit() && quartzObj_->isKenburns())
        quartzObj_->setQuartzName(QuartzManager::noneEffectName());
    // Fit never sets the begin rectangle: its zero position clears the crop.
    if (view_->viewState() == KenBurnsModes::kCrop)
        shownRects();
    const QRectF position = view_->beginPosition();
    if (!sameRect(position, cell->cropRect()))
        cell->setCropRect(position);
}

void KDKenBurnsViewController::writeKenburns(const KDImagePtr& cell)
{
    registerKenburns({ services_.undoManager, services_.changed, services_.videoTrack, quartzIndex_ }, quartzObj_);
    // Set after the step is registered, so undo brings back the effect name the object had before.
    if (!quartzObj_->isKenburns())
        quartzObj_->setQuartzName(QuartzManager::kenburnsName());
    const qint64 interpolation = popupItems_->currentIndex();
    shownRects();
    const QRectF begin = view_->beginPosition();
    const QRectF end = view_->endPosition();
    cell->setInterpolation(interpolation);
    cell->setBeginPosition(begin);
    cell->setEndPosition(end);
    // The photo has just taken the new values, so comparing it with the object shows whether the
    // object still holds older ones.
    const bool unchanged = sameRect(cell->beginPosition(), quartzObj_->beginPosition())
        && sameRect(cell->endPosition(), quartzObj_->endPosition())
        && cell->interpolation() == quartzObj_->interpolation();
    if (!unchanged) {
        quartzObj_->setInterpolation(interpolation);
        quartzObj_->setBeginPosition(begin);
        quartzObj_->setEndPosition(end);
    }
}

void KDKenBurnsViewController::kenBurnsCancel()
{
    if (delegate_)
        delegate_->kenBurnsViewWillClose();
    // The delegate is tested again because the first call may have cleared it.
    if (delegate_)
        delegate_->kenBurnsViewDidClosed();
}

std::unique_ptr<KenBurnsEditorPort> makeKenBurnsEditor(MyDocumentController& documents)
{
    // The image ratio stays 0, which selects the main screen's, and the player's services stay at
    // their defaults.
    KDKenBurnsViewController::Services services;
    services.kenburnsCropFit = [] { return KDConfig::kenburnsCropFit(); };
    // The functions hold a reference to the documents controller and are copied into the undo
    // steps, so it must outlive both the editor and those steps.
    services.undoManager = [&documents] { return documents.currentUndoManager(); };
    services.changed = [&documents](Document::Change change) {
        if (Document* document = documents.currentDocument())
            document->updateChangeCount(change);
    };
    services.videoTrack = [&documents]() -> KDVideoTrackPtr {
        // Looked up at each call, and only the first slideshow's track is used. With no current
        // document the answer is null, and a step that runs then does nothing.
        const Document* document = documents.currentDocument();
        const KDSlideshowPtr slideshow = document ? document->slideshows()->at(0) : nullptr;
        return slideshow ? slideshow->videoTrack() : nullptr;
    };
    return KDKenBurnsViewController::viewController(std::move(services));
}
