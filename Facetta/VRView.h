#pragma once
// The base view of the skinned controls: a background image drawn nine-part (or a plain colour)
// under whatever a subclass draws, with clicks, mouse moves and scroll-wheel events reported to
// a delegate.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include <optional>

class QWheelEvent;
class VRView;

// Every method is optional: the defaults do nothing.
class VRViewDelegate {
public:
    virtual ~VRViewDelegate() = default;
    virtual void clickView(VRView* view) { (void)view; }
    // The pointer's place in the window's y-up coordinates.
    virtual void pointInRect(QPointF windowPoint) { (void)windowPoint; }
    virtual void onScrollWheel(QWheelEvent* event) { (void)event; }
};

class VRView : public QWidget {
    Q_OBJECT
public:
    explicit VRView(QWidget* parent = nullptr);

    VRViewDelegate* delegate() const { return delegate_; }
    void setDelegate(VRViewDelegate* delegate) { delegate_ = delegate; }
    QImage backGroundImage() const { return backGroundImage_; }
    void setBackGroundImage(const QImage& image) { backGroundImage_ = image; }
    std::optional<QColor> backGroundColor() const { return backGroundColor_; }
    void setBackGroundColor(std::optional<QColor> color) { backGroundColor_ = color; }
    // Clicks are reported only while enabled.
    bool bEnabled() const { return bEnabled_; }
    void setBEnabled(bool enabled) { bEnabled_ = enabled; }
    // Without an image, fill with the colour (red when there is none).
    bool bDrawBackground() const { return bDrawBackground_; }
    void setBDrawBackground(bool draw) { bDrawBackground_ = draw; }
    bool bUseScrollWheel() const { return bUseScrollWheel_; }
    void setBUseScrollWheel(bool use) { bUseScrollWheel_ = use; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The background; subclasses draw on top of it.
    void drawBackground(QPainter& painter, const QRect& dirty);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Mouse moves are reported while the view has the keyboard focus.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    VRViewDelegate* delegate_ = nullptr;
    QImage backGroundImage_;
    std::optional<QColor> backGroundColor_;
    bool bEnabled_ = false;
    bool bDrawBackground_ = false;
    bool bUseScrollWheel_ = false;
};
