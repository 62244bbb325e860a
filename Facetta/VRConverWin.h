#pragma once
// The full-screen control overlay: one borderless, transparent window per process that floats
// above everything and holds the transport controls its data source hands in. Geometry here is
// in the desktop's own screen coordinates (y down).

#include "VRConverWinView.h"

#include <Locked.h>

#include <QPointer>
#include <QWidget>

class QEnterEvent;

// Both optional.
class VRConvertWinDelegate {
public:
    virtual ~VRConvertWinDelegate() = default;
    virtual void mouseEnterCoverWin(QEnterEvent* event) { (void)event; }
    virtual void mouseExitCoverWin(QEvent* event) { (void)event; }
};

class VRConverWin : public QWidget {
    Q_OBJECT
public:
    // The single instance, or none.
    static VRConverWin* convertWin();
    // Makes the instance when there is none (asking for its controls), then shows it in front
    // and active. An existing instance keeps its frame, data source and controls.
    static VRConverWin* showConverWinWithFrame(const QRect& frame, VRConvertWinViewDataSource* dataSource,
                                               VRConvertWinViewDelegate* delegate, bool isPlaying);
    // The existing instance, or a new one that is not shown yet.
    static VRConverWin* showConverWinAsChildWithFrame(const QRect& frame, VRConvertWinViewDataSource* dataSource,
                                                      VRConvertWinViewDelegate* delegate, bool isPlaying,
                                                      QWidget* parentWin);
    // Hides (`orderOut`) or detaches from its parent and closes the instance, then lets it go.
    static void destrayAsChildConverWin(bool orderOut);
    static void destrayConverWin();

    VRConverWin(const QRect& frame, VRConvertWinViewDataSource* dataSource, VRConvertWinViewDelegate* delegate,
                bool isPlaying);
    ~VRConverWin() override;

    // In full screen the overlay stays above everything and the window goes back to the normal
    // level; otherwise the overlay rides above the window (a full-screen one too) as its child,
    // leaving the keyboard with it.
    void addToParentWindow(QWidget* window, bool isFullScreen);
    void removeFromParentWin();
    QWidget* parentWin() const { return parentWin_; }

    VRConverWinView* converView() const { return converView_; }
    bool lockWin() const { return lockWin_; }
    void setLockWin(bool lock) { lockWin_ = lock; }
    QRect lockRect() const { return lockRect_.get(); }
    void setLockRect(const QRect& rect) { lockRect_.set(rect); }
    VRConvertWinDelegate* converWinDelegate() const { return converWinDelegate_; }
    void setConverWinDelegate(VRConvertWinDelegate* delegate) { converWinDelegate_ = delegate; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    static QPointer<VRConverWin>& instance();
    // Lets the instance go once control is back in the event loop (a control on it may be
    // what asked).
    static void release();

    VRConverWinView* converView_ = nullptr;
    QPointer<QWidget> parentWin_;
    bool lockWin_ = false;
    mv::Locked<QRect> lockRect_;
    VRConvertWinDelegate* converWinDelegate_ = nullptr;
};
