#pragma once
// The editing surface of the Ken Burns, crop and fit editor: one photo fitted into the view, with
// one rectangle over it in Crop mode (the crop), two in Ken Burns mode (begin in red, end in
// green, an arrow from one to the other) and none in Fit mode. Every rectangle has the main
// screen's aspect ratio. The user moves a rectangle by its inside and resizes it by its edges and
// corners; the Swap button exchanges the two. Rectangles are kept in view coordinates (y-up) and
// handed out as positions normalised to the photo. Each press, Fit and Swap registers the
// rectangles as they were on the current document's undo manager.
//
// Main thread only.

#include "KenBurnsModes.h"

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <UndoManager.h>
#include <cstdint>
#include <functional>
#include <memory>

class KDKenBurnsButton;
class KenBurnsPhotoLoader;

// Where the view finds the photo and its first rectangles (positions normalised to the photo; a
// position with no width or height means none).
class KDKenBurnsViewDataSource {
public:
    virtual ~KDKenBurnsViewDataSource() = default;
    virtual QString kenBurnsViewEditedImageFile() = 0;
    virtual QRectF kenBurnsViewInitBeginPosition() = 0;
    virtual QRectF kenBurnsViewInitEndPosition() = 0;
};

// The Done, Preview and Cancel buttons.
class KDKenBurnsViewDelegate {
public:
    virtual ~KDKenBurnsViewDelegate() = default;
    virtual void kenBurnsDone() = 0;
    virtual void kenBurnsPreview() = 0;
    virtual void kenBurnsCancel() = 0;
};

class KDKenBurnsView final : public QWidget {
public:
    struct Services {
        // Whether Ken Burns sits beside crop and fit (else the Ken Burns button is a Cancel button).
        std::function<bool()> kenburnsCropFit;
        // The current document's undo manager; nothing: edits go without steps.
        std::function<mv::UndoManager*()> undoManager;
    };

    // `imageRatio`: the edited rectangles' width over height; 0 takes the main screen's.
    explicit KDKenBurnsView(Services services, QWidget* parent = nullptr, float imageRatio = 0);
    // Removes the rectangle steps that name the view.
    ~KDKenBurnsView() override;
    KDKenBurnsView(const KDKenBurnsView&) = delete;
    KDKenBurnsView& operator=(const KDKenBurnsView&) = delete;

    KDKenBurnsViewDelegate* delegate() const { return delegate_; }
    void setDelegate(KDKenBurnsViewDelegate* delegate) { delegate_ = delegate; }
    KDKenBurnsViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(KDKenBurnsViewDataSource* dataSource) { dataSource_ = dataSource; }

    // The photo, asked for from the data source's file on first use and decoded off the main
    // thread: null until it arrives, and when it cannot be read.
    const QImage& image();
    float imageRatio() const { return imageRatio_; }

    // The rectangles in view coordinates, taken from the data source or the defaults when unset.
    QRectF beginRect();
    QRectF endRect();
    // The begin rectangle normalised to the photo, the zero rectangle while it is unset.
    QRectF beginPosition();
    QRectF endPosition();
    // Undo and redo: registers the present rectangles, then takes these.
    void restoreBeginRect(const QRectF& begin, const QRectF& end);

    bool supportKenburns() const { return supportKenburns_; }
    void setSupportKenburns(bool support) { supportKenburns_ = support; }

    // ---- modes and buttons ----
    KenBurnsModes::ViewState viewState() const;
    // Shows the Crop, Fit and Ken Burns buttons.
    void updateButtonState();
    void fixClick();
    void cropClick();
    void kenburnsClick();
    void doneClick();
    void previewClick();
    void kenburnsCancelClick();
    // Exchanges the rectangles.
    void changeClick();
    // Forgets the photo, the rectangles, the selection and the drag.
    void resetView();
    // Forgets the rectangles, the selection and the drag: they are taken again at the next use.
    void resetRects();
    // Places the buttons; answers YES.
    bool inLiveResize();
    // The easing pop-up of the editor (a child of the view, not owned otherwise): at the top, left
    // of the Preview button, shown in Ken Burns mode only, as the Preview button.
    void setPopup(QWidget* popup);

    // ---- state a test or the gallery reads ----
    bool beginRectSelected() const { return beginRectSelected_; }
    bool endRectSelected() const { return endRectSelected_; }
    int selectedPosition() const { return selectedPosition_; }
    bool isDragging() const { return isDragging_; }
    // The photo's place in the view (y-up), from its file's header; empty when it is no photo.
    QRectF imageDrawRect();
    KDKenBurnsButton* doneButton() const { return doneButton_; }
    KDKenBurnsButton* previewButton() const { return previewButton_; }
    KDKenBurnsButton* fixButton() const { return fixButton_; }
    KDKenBurnsButton* cropButton() const { return cropButton_; }
    KDKenBurnsButton* kenburnsButton() const { return kenburnsButton_; }
    KDKenBurnsButton* changeButton() const { return changeButton_; }
    // A widget rectangle of a y-up one, and back.
    QRect widgetRect(const QRectF& upRect) const;
    QPointF upPoint(QPointF widgetPoint) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void askForPhoto();
    void photoLoaded(uint64_t request, QImage picture);
    bool kenburnsCropFit() const;
    mv::UndoManager* undoManager() const;
    void registerRestore();
    void applySwitch(KenBurnsModes::Switch which);
    void updateSelectedState(QPointF point, bool press);
    void updateChangeButtonPosition();
    void mouseMoved(QPointF point);
    void drawRect(QPainter& painter, const QRectF& rect, const QColor& colour, bool selected);
    void drawArrow(QPainter& painter);

    Services services_;
    KDKenBurnsViewDelegate* delegate_ = nullptr;
    KDKenBurnsViewDataSource* dataSource_ = nullptr;
    QImage image_;
    QImage shownPhoto_; // the photo at the size it is drawn
    QSize photoSize_;
    bool photoAsked_ = false;
    uint64_t photoRequest_ = 0; // the photo the view waits for
    std::unique_ptr<KenBurnsPhotoLoader> loader_;
    QRectF beginRect_;
    QRectF endRect_;
    bool beginRectSelected_ = false;
    bool endRectSelected_ = false;
    float imageRatio_ = 1;
    bool isDragging_ = false;
    int selectedPosition_ = 0;
    QPointF trackPoint_;
    bool supportKenburns_ = false;
    // Owned by the view as its children.
    KDKenBurnsButton* doneButton_ = nullptr;
    KDKenBurnsButton* previewButton_ = nullptr;
    KDKenBurnsButton* fixButton_ = nullptr;
    KDKenBurnsButton* cropButton_ = nullptr;
    KDKenBurnsButton* kenburnsButton_ = nullptr;
    KDKenBurnsButton* changeButton_ = nullptr;
    QWidget* popup_ = nullptr;
};
