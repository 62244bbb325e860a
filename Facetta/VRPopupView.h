#pragma once
// A label that opens a pop-up menu when pressed: a centred image (its pressed form while held)
// under the label's background and title; the press asks the delegate for the menu at the
// label's left edge.

#include "VRLabel.h"

#include <QImage>
#include <QPointF>

class VRPopupView;

// Optional: the default does nothing.
class VRPopupViewDelegate {
public:
    virtual ~VRPopupViewDelegate() = default;
    // `windowPoint` in the window's y-up coordinates: the view's left edge, half the view's
    // height above the press.
    virtual void popupMenuAtPoint(QPointF windowPoint, VRPopupView* sender)
    {
        (void)windowPoint;
        (void)sender;
    }
};

class VRPopupView : public VRLabel {
    Q_OBJECT
public:
    explicit VRPopupView(QWidget* parent = nullptr);

    VRPopupViewDelegate* popupviewDelegate() const { return popupDelegate_; }
    void setPopupviewDelegate(VRPopupViewDelegate* delegate) { popupDelegate_ = delegate; }
    QImage normalImage() const { return normalImage_; }
    void setNormalImage(const QImage& image) { normalImage_ = image; }
    QImage pressImage() const { return pressImage_; }
    void setPressImage(const QImage& image) { pressImage_ = image; }
    bool isClicked() const { return clicked_; }

    // Where the menu opens for a press at `pressInWindow` (y-up) that lies `pressXInView` from
    // the view's left edge, in a view `viewHeight` high.
    static QPointF menuPoint(QPointF pressInWindow, double pressXInView, double viewHeight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Losing the focus keeps the mouse moves coming.
    void focusOutEvent(QFocusEvent* event) override;

private:
    VRPopupViewDelegate* popupDelegate_ = nullptr;
    QImage normalImage_;
    QImage pressImage_;
    bool clicked_ = false;
};
