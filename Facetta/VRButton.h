#pragma once
// The skinned push button: an image for each of its looks (normal, pressed, disabled) drawn
// centred, and an optional shadowed title. A press keeps its pressed look wherever the pointer
// goes; the release decides: inside the button it is a click, outside it cancels the press.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

class QMouseEvent;
class VRButton;

// Every method is optional: the defaults do nothing.
class VRButtonDelegate {
public:
    virtual ~VRButtonDelegate() = default;
    virtual void buttonDown(VRButton* button) { (void)button; }
    // A release inside the button: first with the release event, then without.
    virtual void buttonUpWithEvent(VRButton* button, QMouseEvent* event)
    {
        (void)button;
        (void)event;
    }
    virtual void buttonUp(VRButton* button) { (void)button; }
    virtual void pressCanceled(VRButton* button) { (void)button; }
    virtual void spaceKeyDown(VRButton* button) { (void)button; }
};

class VRButton : public QWidget {
    Q_OBJECT
public:
    // The system's alignment values: 0 left, 1 right, anything else centred.
    static constexpr std::uint64_t kAlignLeft = 0;
    static constexpr std::uint64_t kAlignRight = 1;
    static constexpr std::uint64_t kAlignCenter = 2;
    // Opacity of a disabled button's images and title.
    static constexpr double kDisabledOpacity = 0.3;

    explicit VRButton(QWidget* parent = nullptr);

    VRButtonDelegate* delegate() const { return delegate_; }
    void setDelegate(VRButtonDelegate* delegate) { delegate_ = delegate; }

    QImage normalImage() const { return normalImage_; }
    void setNormalImage(const QImage& image) { normalImage_ = image; }
    QImage pressImage() const { return pressImage_; }
    void setPressImage(const QImage& image) { pressImage_ = image; }
    QImage disableImage() const { return disableImage_; }
    void setDisableImage(const QImage& image) { disableImage_ = image; }

    bool bEnabled() const { return bEnabled_; }
    void setBEnabled(bool enabled) { bEnabled_ = enabled; }
    bool bPressed() const { return bPressed_; }
    void setBPressed(bool pressed) { bPressed_ = pressed; }
    // A number the owner tells its buttons apart by.
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    // Whether the last press ended outside the button.
    bool isCanceled() const { return canceled_; }

    QString textTitle() const { return textTitle_; }
    void setTextTitle(const QString& title) { textTitle_ = title; }
    std::uint64_t textAlignment() const { return textAlignment_; }
    void setTextAlignment(std::uint64_t alignment) { textAlignment_ = alignment; }
    QFont textFont() const { return textFont_; }
    void setTextFont(const QFont& font) { textFont_ = font; }
    QColor textNormalColor() const { return textNormalColor_; }
    void setTextNormalColor(const QColor& color) { textNormalColor_ = color; }
    QColor textPressColor() const { return textPressColor_; }
    void setTextPressColor(const QColor& color) { textPressColor_ = color; }
    // An invalid colour stands for none: the normal colour is used.
    QColor textDisableColor() const { return textDisableColor_; }
    void setTextDisableColor(const QColor& color) { textDisableColor_ = color; }
    // An invalid colour stands for none: black is used.
    QColor textShadowColor() const { return textShadowColor_; }
    void setTextShadowColor(const QColor& color) { textShadowColor_ = color; }
    bool bShadowText() const { return bShadowText_; }
    void setBShadowText(bool shadow) { bShadowText_ = shadow; }
    float yOffSet() const { return yOffSet_; }
    void setYOffSet(float offset) { yOffSet_ = offset; }

    // Where the last press happened, in the button's y-up coordinates.
    QPointF clickMousePoint() const { return clickMousePoint_; }

    // The title's box (y-up, in the button) for a title of `textSize`: 5 points from the left or
    // right edge, or centred and two points higher; `yOffSet` added.
    static QRectF titleRect(QSizeF textSize, QSizeF buttonSize, std::uint64_t alignment, double yOffSet);
    // The image shown: the press image while pressed, else the normal one; disabled, the disable
    // image, or the normal one when there is none.
    static const QImage& imageFor(
        bool enabled, bool pressed, const QImage& normal, const QImage& press, const QImage& disable);
    // The colour with its alpha replaced: 1 enabled, 0.3 disabled.
    static QColor CGColor(const QColor& color, bool enable);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A drag neither changes the look nor reaches the parent: the release decides.
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    VRButtonDelegate* delegate_ = nullptr;
    QImage normalImage_;
    QImage pressImage_;
    QImage disableImage_;
    bool bEnabled_ = true;
    bool bPressed_ = false;
    bool canceled_ = false;
    long tag_ = 0;
    QString textTitle_ = QStringLiteral("Title");
    std::uint64_t textAlignment_ = kAlignCenter;
    QFont textFont_;
    QColor textNormalColor_ = Qt::white;
    QColor textPressColor_ = Qt::white;
    QColor textDisableColor_ = Qt::gray;
    QColor textShadowColor_;
    bool bShadowText_ = true;
    float yOffSet_ = 0;
    QPointF clickMousePoint_;
};
