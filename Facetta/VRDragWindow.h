#pragma once
// A window with a 22-point drag bar along its top edge, under the window's other views, whose
// mouse presses, drags and releases, and the pointer entering and leaving the window, are
// reported to the window's delegate. The window does not move itself.

#include "VRWinDragView.h"

#include <QWidget>

class QEnterEvent;

// Every method is optional: the defaults do nothing.
class VRDragWindowDelegate {
public:
    virtual ~VRDragWindowDelegate() = default;
    virtual void dragWindowMouseDown(QMouseEvent* event) { (void)event; }
    virtual void dragWindowMouseUp(QMouseEvent* event) { (void)event; }
    virtual void windowDragged(QMouseEvent* event) { (void)event; }
    virtual void dragWindowMouseEnter(QEvent* event) { (void)event; }
    virtual void dragWindowMouseExit(QEvent* event) { (void)event; }
};

class VRDragWindow : public QWidget, public VRWinDragViewDelegate {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 22;

    explicit VRDragWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);

    VRDragWindowDelegate* dragWindowDelegate() const { return dragWindowDelegate_; }
    void setDragWindowDelegate(VRDragWindowDelegate* delegate) { dragWindowDelegate_ = delegate; }
    VRWinDragView* drawBarView() const { return drawBarView_; }

    void winViewMouseDown(QMouseEvent* event) override;
    void winViewMouseUp(QMouseEvent* event) override;
    void winViewDragged(QMouseEvent* event) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    VRDragWindowDelegate* dragWindowDelegate_ = nullptr;
    VRWinDragView* drawBarView_ = nullptr;
};
