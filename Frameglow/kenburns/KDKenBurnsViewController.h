#pragma once
// Runs one edit of one photo of an effect object: opens the editing view in Crop, Fit or Ken
// Burns mode, answers its data source and its buttons, previews the Ken Burns path with its
// player, and on Done writes the result into the model as one step on the document's undo
// manager: the photo's crop rectangle (Crop and Fit), or the effect object's Ken Burns
// rectangles, easing and name (Ken Burns). Cancel writes nothing.
//
// The rectangle edits made in the view are steps of their own until Done, which removes them.
// Done's own step keeps the objects it restores, so it stays performable after the editor is
// replaced by the next one.
//
// Main thread only.

#include "KDKenBurnsView.h"
#include "KDKenburnsPlayer.h"

#include <Document.h>
#include <EditorPorts.h>
#include <QComboBox>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class MyDocumentController;

class KDKenBurnsViewController final : public KenBurnsEditorPort,
                                       public KDKenBurnsViewDataSource,
                                       public KDKenBurnsViewDelegate,
                                       public KDKenburnsPlayerDelegate {
public:
    struct Services {
        // Whether Ken Burns sits beside crop and fit ("App_kenburnsCropFit").
        std::function<bool()> kenburnsCropFit;
        // The current document's undo manager; nothing: edits go without steps.
        std::function<mv::UndoManager*()> undoManager;
        // Marks the current document edited, undone or redone.
        std::function<void(Document::Change)> changed;
        // The video track the edited objects lie on: Done's step finds the object there, at the
        // edited place, when it runs (nothing: the step acts on the object edited).
        std::function<KDVideoTrackPtr()> videoTrack;
        // The edited rectangles' width over height; 0 takes the main screen's.
        float imageRatio = 0;
        // The preview's catalogue and images (the program's own when left empty).
        KDPlayerViewController::Services player;
    };

    // The easing keys of the pop-up, in the order of the values the model stores.
    static const std::array<const char*, 13>& interpolationKeys();

    static std::unique_ptr<KDKenBurnsViewController> viewController(Services services);
    explicit KDKenBurnsViewController(Services services);
    ~KDKenBurnsViewController() override;
    KDKenBurnsViewController(const KDKenBurnsViewController&) = delete;
    KDKenBurnsViewController& operator=(const KDKenBurnsViewController&) = delete;

    // ---- the tool bar's port ----
    void setDelegate(KDKenBurnsViewControllerDelegate* delegate) override { delegate_ = delegate; }
    QWidget* view() override { return view_.data(); }
    QWidget* player() override { return player_->view(); }
    void setQuartzObj(const KDQuartzObjectPtr& object, int64_t index) override;
    void setImageIndex(int64_t imageIndex) override { imageIndex_ = imageIndex; }
    void doKenburns() override;
    void doCrop(bool kenBurnsOffered) override;
    void doFix(bool kenBurnsOffered) override;
    bool isRendering() const override { return player_->isRendering(); }
    void stopRendering() override { player_->stopRendering(); }

    KDKenBurnsViewControllerDelegate* delegate() const { return delegate_; }
    const KDQuartzObjectPtr& quartzObj() const { return quartzObj_; }
    int64_t imageIndex() const { return imageIndex_; }
    KDKenBurnsView& kenBurnsView() { return *view_; }
    KDKenburnsPlayer& kenburnsPlayer() { return *player_; }
    QComboBox& popupItems() { return *popupItems_; }
    // YES in Crop and Fit mode.
    bool isCropView() const;

    void preview();
    void done();

    // ---- the view's data source and buttons ----
    QString kenBurnsViewEditedImageFile() override;
    QRectF kenBurnsViewInitBeginPosition() override;
    QRectF kenBurnsViewInitEndPosition() override;
    void kenBurnsDone() override { done(); }
    void kenBurnsPreview() override { preview(); }
    void kenBurnsCancel() override;

    // ---- the player ----
    void kenburnsPlayerDidFinished(KDKenburnsPlayer* player) override;

private:
    KDImagePtr editedCell() const;
    void open(void (KDKenBurnsView::*click)(), bool supportKenburns);
    void shownRects();
    void writeCrop(const KDImagePtr& cell);
    void writeKenburns(const KDImagePtr& cell);

    Services services_;
    KDKenBurnsViewControllerDelegate* delegate_ = nullptr;
    KDQuartzObjectPtr quartzObj_;
    int64_t quartzIndex_ = -1;
    int64_t imageIndex_ = 0;
    // Owned by the controller; the tool bar places it, and should it delete it with the box it
    // was placed in, the controller no longer does.
    QPointer<KDKenBurnsView> view_;
    QComboBox* popupItems_ = nullptr; // a child of the view
    std::unique_ptr<KDKenburnsPlayer> player_;
};

// The editor the edit tool bar opens: Ken Burns beside crop and fit as the application setting
// says, its steps on `documents`' current document.
std::unique_ptr<KenBurnsEditorPort> makeKenBurnsEditor(MyDocumentController& documents);
