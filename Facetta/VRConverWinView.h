#pragma once
// The content of the full-screen control overlay: it makes no controls of its own but asks its
// data source, once, for up to eighteen control views and stacks those it gets; dragging it on
// an empty place moves the whole overlay, kept on the main screen (and inside a lock rectangle),
// and every press, drag and release tells the delegate to restart the controls' auto-hide time.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

class VRConverWinView;

// Every method is optional. The getters answer a view to add (the overlay takes it over) or
// nothing; they are asked in the order they are declared here.
class VRConvertWinViewDataSource {
public:
    virtual ~VRConvertWinViewDataSource() = default;
    virtual QWidget* backgroundView(VRConverWinView* view);
    virtual QWidget* playController(VRConverWinView* view);
    virtual QWidget* playInEditorController(VRConverWinView* view);
    virtual QWidget* voiceLogoController(VRConverWinView* view);
    virtual QWidget* voiceSliderController(VRConverWinView* view);
    virtual QWidget* exitFullScreenController(VRConverWinView* view);
    virtual QWidget* nextController(VRConverWinView* view);
    virtual QWidget* previousController(VRConverWinView* view);
    virtual QWidget* progressController(VRConverWinView* view);
    virtual QWidget* cutSliderController(VRConverWinView* view);
    virtual QWidget* leftLabelController(VRConverWinView* view);
    virtual QWidget* rightLabelController(VRConverWinView* view);
    virtual QWidget* backController(VRConverWinView* view);
    virtual QWidget* exportController(VRConverWinView* view);
    virtual QWidget* trimController(VRConverWinView* view);
    virtual QWidget* cancelTrimController(VRConverWinView* view);
    virtual QWidget* startLabelController(VRConverWinView* view);
    virtual QWidget* endLabelController(VRConverWinView* view);

    virtual void mouseEnterOnConverWinView() { }
    virtual void mouseExitedOnConverWinView() { }
    virtual void mouseDownOnConverWinView() { }
    // The overlay's new origin (y-up, on the main screen) while it is dragged inside its lock
    // rectangle.
    virtual void dragPoint(QPointF origin) { (void)origin; }
};

class VRConvertWinViewDelegate {
public:
    virtual ~VRConvertWinViewDelegate() = default;
    // Mouse activity over the overlay: the controls' hide countdown starts again.
    virtual void restoreAutoHideTime() { }
};

// Where a dragged overlay goes, everything y-up on the main screen: its origin moved by the
// mouse's travel since the press, kept on the screen and, with a lock rectangle, inside it with
// 22 points left free at its top.
QPointF overlayDragOrigin(QPointF originalPoint, QPointF startPoint, QPointF mouse, QSizeF window, QSizeF screen,
                          std::optional<QRectF> lockRect);

class VRConverWinView : public QWidget {
    Q_OBJECT
public:
    // Asks `dataSource` for the controls at once.
    VRConverWinView(const QRect& frame, VRConvertWinViewDataSource* dataSource,
                    VRConvertWinViewDelegate* delegate, QWidget* parent = nullptr);

    VRConvertWinViewDataSource* convertWinViewDataSource() const { return dataSource_; }
    void setConvertWinViewDataSource(VRConvertWinViewDataSource* dataSource) { dataSource_ = dataSource; }
    VRConvertWinViewDelegate* convertWinViewDelegate() const { return delegate_; }
    void setConvertWinViewDelegate(VRConvertWinViewDelegate* delegate) { delegate_ = delegate; }

    void clearAutoHideTime();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void addControlOnConvertView();

    VRConvertWinViewDelegate* delegate_ = nullptr;
    VRConvertWinViewDataSource* dataSource_ = nullptr;
    // y-up on the main screen: the mouse and the overlay's origin when the button went down.
    QPointF startPoint_;
    QPointF originalPoint_;
};
