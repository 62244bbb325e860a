#pragma once
// What the trim control knows and decides, without a display: the left handle, the right handle
// and the play-head as fractions 0..1 of a track, the minimum span between the handles, the
// layout of the track and its three elements (y-up, in the view's own coordinates), which element
// a press grabbed, the order of the delegate's messages, and the undoable restore of the three
// positions. KDTrimView paints it and feeds it the mouse.

#include "DrawPlan.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <mutex>

namespace mv {
class UndoManager;
}

// The trim editors implement every method. Positions are fractions 0..1 of the track.
class KDTrimViewDelegate {
public:
    virtual ~KDTrimViewDelegate() = default;
    // Every press, once the grabbed element is known (`state` already tells which).
    virtual void trimViewmouseDown() = 0;
    // A press grabbed a handle or the play-head, or landed on the free track.
    virtual void beginDragged() = 0;
    virtual void mediaStartChanging(float leftPosition) = 0;
    virtual void mediaStopChanging(float rightPosition) = 0;
    virtual void currentPositionChanging(float currentPosition) = 0;
    virtual void mediaStartChanged(float leftPosition) = 0;
    virtual void mediaStopChanged(float rightPosition) = 0;
    virtual void currentPositionChanged(float currentPosition) = 0;
    // After each of the three "Changed" messages.
    virtual void endDragged() = 0;
};

class KDTrimModel {
public:
    // What the current press grabbed.
    enum State : std::int32_t { kStateNone = 0, kStateLeft = 1, kStateRight = 2, kStateSlider = 3 };

    // A model for a view of `frameSize`, with plain coloured default images.
    explicit KDTrimModel(QSizeF frameSize);
    // Takes its restore steps off the undo manager, which must outlive it.
    ~KDTrimModel();
    KDTrimModel(const KDTrimModel&) = delete;
    KDTrimModel& operator=(const KDTrimModel&) = delete;

    // The view's size; the layout follows it.
    QSizeF viewSize() const { return viewSize_; }
    void setViewSize(QSizeF size);

    // Positions. Each setter clamps (below), moves what it must and asks for a redraw; they may
    // be called from any thread.
    float leftPosition() const;
    float rightPosition() const;
    float currentPosition() const;
    // Clamped to 0..`rightPosition`, pulled back to keep `minValue` to the right handle, then
    // kept inside 0..1; the play-head moves onto the handle.
    void setLeftPosition(float value);
    // Clamped to `leftPosition`..1, pushed out to keep `minValue` from the left handle, then
    // kept inside 0..1; the play-head moves onto the handle.
    void setRightPosition(float value);
    void setCurrentPosition(float value);
    float minValue() const { return minValue_; }
    void setMinValue(float value) { minValue_ = value; }

    // Sets the three positions, first registering the reverse restore on `undoManager` (when
    // there is one), so that undo and redo alternate; then tells the delegate the play-head.
    void restoreLeftPosition(float leftPosition, float rightPosition, float currentPosition);
    // The undo manager of the view's window (none: restores are not undoable).
    void setUndoManager(mv::UndoManager* undoManager);
    mv::UndoManager* undoManager() const { return undoManager_; }

    KDTrimViewDelegate* delegate() const { return delegate_; }
    void setDelegate(KDTrimViewDelegate* delegate) { delegate_ = delegate; }
    // Called after every change that needs a redraw, on the changing thread.
    void setNeedsDisplay(std::function<void()> needsDisplay) { needsDisplay_ = std::move(needsDisplay); }

    // Images. Setting a normal image also shows it; `spindle_padding` becomes the left one's width.
    QImage backgound() const { return backgound_; }
    void setBackgound(const QImage& image);
    QImage forgound() const { return forgound_; }
    void setForgound(const QImage& image);
    QImage leftButtonNormal() const { return leftButtonNormal_; }
    void setLeftButtonNormal(const QImage& image);
    QImage rightButtonNormal() const { return rightButtonNormal_; }
    void setRightButtonNormal(const QImage& image);
    QImage sliderNormal() const { return sliderNormal_; }
    void setSliderNormal(const QImage& image);
    QImage leftButtonSelected() const { return leftButtonSelected_; }
    void setLeftButtonSelected(const QImage& image) { leftButtonSelected_ = image; }
    QImage rightButtonSelected() const { return rightButtonSelected_; }
    void setRightButtonSelected(const QImage& image) { rightButtonSelected_ = image; }
    QImage sliderSelected() const { return sliderSelected_; }
    void setSliderSelected(const QImage& image) { sliderSelected_ = image; }
    // The images shown now on the handles and the play-head.
    const QImage& leftButton() const { return leftShowsSelected_ ? leftButtonSelected_ : leftButtonNormal_; }
    const QImage& rightButton() const { return rightShowsSelected_ ? rightButtonSelected_ : rightButtonNormal_; }
    const QImage& slider() const { return sliderShowsSelected_ ? sliderSelected_ : sliderNormal_; }
    // Shows the normal images on all three and redraws.
    void restoreNormalState();

    float spindle_padding() const { return spindlePadding_; }
    void setSpindle_padding(float padding) { spindlePadding_ = padding; }
    // 0: handles at the bottom; 1: centred vertically.
    std::int64_t trimButtonPosition() const { return trimButtonPosition_; }
    void setTrimButtonPosition(std::int64_t position) { trimButtonPosition_ = position; }
    std::int32_t state() const { return state_; }
    QPointF originalMouseLocation() const { return originalMouseLocation_; }

    // Layout, y-up. The track area; a model without a track image is a programming error.
    QRectF backgroundFrame() const;
    QRectF spindleRect() const;
    QRectF trimRect() const;
    QRectF leftButtonRect() const;
    QRectF rightButtonRect() const;
    QRectF sliderRect() const;

    // Mouse handling, points y-up in the view.
    void mouseDown(QPointF point);
    void mouseDragged(QPointF point);
    void mouseUp(QPointF point);

    // Three parts along x at the image's own height: the left half, 2-point columns from the
    // image's centre, and the image's last columns for the rest.
    static DrawPlan backgroundPlan(QSizeF image, QRectF frame);

private:
    // Recomputes the track and the kept part once both track images are set.
    void refreshLayout();
    void redraw();
    void select(std::int32_t element);

    QSizeF viewSize_;
    QRectF spindleRect_;
    QRectF trimRect_;
    float currentPosition_ = 0;
    float leftPosition_ = 0;
    float rightPosition_ = 1;
    float minValue_ = 0;
    std::int32_t state_ = kStateNone;
    QPointF originalMouseLocation_;
    KDTrimViewDelegate* delegate_ = nullptr;
    mv::UndoManager* undoManager_ = nullptr;
    std::function<void()> needsDisplay_;
    bool leftShowsSelected_ = false;
    bool rightShowsSelected_ = false;
    bool sliderShowsSelected_ = false;
    QImage leftButtonNormal_;
    QImage rightButtonNormal_;
    QImage sliderNormal_;
    float spindlePadding_ = 8.0F;
    QImage backgound_;
    QImage forgound_;
    QImage leftButtonSelected_;
    QImage rightButtonSelected_;
    QImage sliderSelected_;
    std::int64_t trimButtonPosition_ = 0;
    // Guards the positions and the kept part's rectangle.
    mutable std::mutex mutex_;
};
