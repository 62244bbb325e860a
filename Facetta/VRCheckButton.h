#pragma once
// The skinned check box: a box image (or a red square with a white tick) beside a shadowed
// title. A release anywhere toggles it.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

class VRCheckButton;

// Every method is optional: the defaults do nothing.
class VRCheckButtonDelegate {
public:
    virtual ~VRCheckButtonDelegate() = default;
    virtual void willClickButton(VRCheckButton* button) { (void)button; }
    virtual void clicked(VRCheckButton* button, bool buttonChecked)
    {
        (void)button;
        (void)buttonChecked;
    }
};

class VRCheckButton : public QWidget {
    Q_OBJECT
public:
    // `textTitleType` 1: the box at the left, the title to its right; anything else: the title at
    // the left, the box at the right.
    static constexpr std::int64_t kBoxLeft = 1;

    explicit VRCheckButton(QWidget* parent = nullptr);

    VRCheckButtonDelegate* delegate() const { return delegate_; }
    void setDelegate(VRCheckButtonDelegate* delegate) { delegate_ = delegate; }
    bool bChecked() const { return bChecked_; }
    void setBChecked(bool checked) { bChecked_ = checked; }
    bool bEnabled() const { return bEnabled_; }
    void setBEnabled(bool enabled) { bEnabled_ = enabled; }
    QImage normalImage() const { return normalImage_; }
    void setNormalImage(const QImage& image) { normalImage_ = image; }
    QImage checkedImage() const { return checkedImage_; }
    void setCheckedImage(const QImage& image) { checkedImage_ = image; }
    std::int64_t textTitleType() const { return textTitleType_; }
    void setTextTitleType(std::int64_t type) { textTitleType_ = type; }
    QString textTitle() const { return textTitle_; }
    void setTextTitle(const QString& title) { textTitle_ = title; }
    // Invalid colours and an unset font stand for the defaults.
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color) { textColor_ = color; }
    QColor textShadowColor() const { return textShadowColor_; }
    void setTextShadowColor(const QColor& color) { textShadowColor_ = color; }
    std::optional<QFont> textFont() const { return textFont_; }
    void setTextFont(std::optional<QFont> font) { textFont_ = std::move(font); }

    // The box (y-up, in the button): an image 2 points from its side, centred vertically; without
    // one (an empty `imageSize`) a square of the button's height.
    static QRectF boxRect(QSizeF imageSize, QSizeF buttonSize, std::int64_t textTitleType);
    // The title's box beside the box `box`, for a title `textHeight` high.
    static QRectF titleRect(const QRectF& box, double textHeight, QSizeF buttonSize, std::int64_t textTitleType);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    VRCheckButtonDelegate* delegate_ = nullptr;
    bool bChecked_ = false;
    bool bEnabled_ = true;
    QImage normalImage_;
    QImage checkedImage_;
    std::int64_t textTitleType_ = 0;
    QString textTitle_;
    QColor textColor_;
    QColor textShadowColor_;
    std::optional<QFont> textFont_;
};
