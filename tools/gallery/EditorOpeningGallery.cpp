/*
 * Follows the player box as the edit tool bar lends it to a Ken Burns editor and takes it back.
 * The preview and the editor are coloured labels, so each picture shows which of them fills the
 * box. The bar creates the editor through a factory when an item of the video track is clicked.
 * From then on the sheet plays the editor's part, reporting preview and closing through the
 * delegate in the order a real editor would.
 */
#include "EditorOpeningGallery.h"
#include "GalleryEditPorts.h"

#include <EditPortAdapters.h>
#include <KDSlideshow.h>
#include <MiddleToolViewController.h>
#include <UserDefaults.h>

#include <QLabel>

namespace {

// Makes a label filled with one colour; the fill must be switched on, as a label otherwise leaves
// its background to its parent. A parent given here owns the label, and without one the caller
// does.
QLabel* panel(const QString& text, const QColor& ground, QWidget* parent = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

// An editor whose view and player are plain panels.
class PanelKenBurnsEditor final : public KenBurnsEditorPort {
public:
    // Both labels start without a parent and belong to this object. If one is placed in another
    // widget later, deleting it here also removes it from that widget.
    PanelKenBurnsEditor()
        : view_(panel(QStringLiteral("Ken Burns editor: editing view"), QColor(40, 70, 110)))
        , player_(panel(QStringLiteral("Ken Burns editor: preview of the motion"), QColor(90, 50, 100)))
    {
    }
    // Keeps the delegate so that the sheet can send the editor's notices itself; the editing calls
    // below do nothing.
    void setDelegate(KDKenBurnsViewControllerDelegate* delegate) override { delegate_ = delegate; }
    QWidget* view() override { return view_.get(); }
    QWidget* player() override { return player_.get(); }
    void setQuartzObj(const KDQuartzObjectPtr&, int64_t) override { }
    void setImageIndex(int64_t) override { }
    void doKenburns() override { }
    void doCrop(bool) override { }
    void doFix(bool) override { }
    bool isRendering() const override { return false; }
    void stopRendering() override { }
    KDKenBurnsViewControllerDelegate* delegate() const { return delegate_; }

private:
    std::unique_ptr<QLabel> view_;
    std::unique_ptr<QLabel> player_;
    KDKenBurnsViewControllerDelegate* delegate_ = nullptr;
};

} // namespace

GallerySheet editorOpeningSheet()
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    GallerySheet sheet(QStringLiteral("Edit tool bar and the Ken Burns editor"));

    auto slideshow = std::make_shared<KDSlideshow>();
    // A hand-built item of one photo becomes entry 0 of the video track, which the click on index
    // 0 below refers to.
    auto motion = std::make_shared<KDQuartzObject>();
    motion->setQuartzName(QStringLiteral("Ken Burns"));
    motion->setNeedImageCount(1);
    motion->setImages({std::make_shared<KDImage>()});
    slideshow->videoTrack()->addMedia(motion);
    VideoTrackSelectionFacts facts(slideshow->videoTrack());

    QWidget window;
    window.resize(1000, 336);
    QWidget* box = panel(QString(), QColor(20, 20, 20), &window);
    // This rectangle must match the player container frame given to the bar, 400 by 300 at x 600.
    // The bar then sits at y 300, in the 36 pixels left at the bottom of the window.
    box->setGeometry(600, 0, 400, 300);
    StillPreview preview;
    preview.previewView = panel(QStringLiteral("preview"), QColor(60, 60, 60), box);
    preview.previewView->setGeometry(0, 0, 400, 300);
    StillRoot root;

    PanelKenBurnsEditor* editor = nullptr;
    MiddleToolViewController::Ports ports;
    ports.preview = &preview;
    ports.timeline = &root;
    ports.videoFacts = &facts;
    ports.slideshow = slideshow;
    // The bar owns the editor. The pointer kept here is null until the bar calls this factory, so
    // it may be used only after the editor has been opened.
    ports.editors.kenBurns = [&editor] {
        auto made = std::make_unique<PanelKenBurnsEditor>();
        editor = made.get();
        return made;
    };
    {
        // The block destroys the bar before the settings store is replaced below.
        HBMiddleToolViewController bar(ports, &window);
        bar.setGeometry(0, 300, 1000, bar.height());
        bar.setPlayerContainerFrame(QRectF(600, 0, 400, 300));
        bar.setPlayerContainer(box);
        bar.updateMediaTypeContanerPosition();
        bar.timelineMouseDownAtTrack(SelectionTrack::Sound, 0, 0, mv::kNotFound);
        sheet.add(QStringLiteral("the preview in the player box, a sound clip selected"), window);

        bar.timelinePopupMenuClickAtQuartzIndex(0);
        sheet.add(QStringLiteral("Ken Burns editor open: play, stop, full screen, delete and trim off"), window);
        editor->delegate()->kenBurnsBeginPreview();
        sheet.add(QStringLiteral("the editor previews the motion in the box"), window);
        // Ends the editor's preview first, then reports that the view will close and has closed.
        // The editor pointer is not used after the last of these calls.
        editor->delegate()->kenBurnsEndPreview();
        editor->delegate()->kenBurnsViewWillClose();
        editor->delegate()->kenBurnsViewDidClosed();
        sheet.add(QStringLiteral("editor closed: the preview and the selection's buttons back"), window);
    }
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    return sheet;
}
