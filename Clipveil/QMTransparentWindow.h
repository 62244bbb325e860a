#pragma once
// The capture-region window: a borderless window floating over the desktop whose own frame is the
// region to record. The user drags it to move it and drags its edges and corners to resize it;
// its content view outlines it. Whole-display capture and the settled state (countdown or
// recording running) freeze it: no cursors, no dragging, no outline.

#include "CaptureRegion.h"

#include <VRCountdownWindow.h>

#include <QPointF>
#include <QRectF>

class QMDragView;

class QMTransparentWindow : public VRCountdownWindow {
    Q_OBJECT
public:
    enum class Background {
        // Black at half opacity over the region; the window deletes itself when closed, so it is
        // made with new.
        HalfBlack,
        // Fully transparent.
        Clear,
    };

    // `contentRect`: the region, in the main screen's y-up space.
    explicit QMTransparentWindow(const QRectF& contentRect, Background background = Background::HalfBlack,
                                 QWidget* parent = nullptr);

    bool isFullCapture() const { return isFullCapture_; }
    void setIsFullCapture(bool full);
    bool aready() const { return aready_; }
    void setAready(bool settled);
    long resizeType() const { return resizeType_; }
    void setResizeType(long type) { resizeType_ = type; }

    // The region in the main screen's y-up space.
    QRectF regionFrame() const;
    QMDragView* dragView() const { return dragView_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool frozen() const { return isFullCapture_ || aready_; }
    void showCursor(CaptureRegion::Cursor cursor);
    void mouseDragged(QMouseEvent* event);

    Background background_;
    QMDragView* dragView_ = nullptr;
    bool isFullCapture_ = false;
    bool aready_ = false;
    long resizeType_ = CaptureRegion::kMove;
    // The pointer's global position at the last press or drag event, for the drag's deltas.
    QPointF lastGlobal_;
};
