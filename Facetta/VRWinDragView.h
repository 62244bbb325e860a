#pragma once
// The drag bar of a drag window: the base view, whose mouse presses, drags, releases and moves
// are reported to its delegate after the base handling.

#include "VRView.h"

class QMouseEvent;

// Every method is optional: the defaults do nothing.
class VRWinDragViewDelegate {
public:
    virtual ~VRWinDragViewDelegate() = default;
    virtual void winViewMouseDown(QMouseEvent* event) { (void)event; }
    virtual void winViewDragged(QMouseEvent* event) { (void)event; }
    virtual void winViewMouseUp(QMouseEvent* event) { (void)event; }
    virtual void winViewMouseMoved(QMouseEvent* event) { (void)event; }
};

class VRWinDragView : public VRView {
    Q_OBJECT
public:
    explicit VRWinDragView(QWidget* parent = nullptr);

    VRWinDragViewDelegate* winDragViewDelelate() const { return winDragViewDelelate_; }
    void setWinDragViewDelelate(VRWinDragViewDelegate* delegate) { winDragViewDelelate_ = delegate; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Moves are followed whether or not the bar has the focus.
    void focusOutEvent(QFocusEvent* event) override;

private:
    VRWinDragViewDelegate* winDragViewDelelate_ = nullptr;
};
