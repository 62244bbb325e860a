#pragma once
// The cell of a skinned pop-up button: a skin image drawn nine-part as the control's background
// and the title in a colour of its own. Without an image, or without a title colour, that part
// is drawn as the desktop style draws a combo box.

#include "YUpPainter.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

class QWidget;

class VRPopupButtonCell {
public:
    QImage popupNormalImage() const { return popupNormalImage_; }
    void setPopupNormalImage(const QImage& image) { popupNormalImage_ = image; }
    // Kept, not drawn.
    QImage popupPressImage() const { return popupPressImage_; }
    void setPopupPressImage(const QImage& image) { popupPressImage_ = image; }
    std::optional<QColor> titleColor() const { return titleColor_; }
    void setTitleColor(std::optional<QColor> color) { titleColor_ = color; }
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    QFont font() const { return font_; }
    void setFont(const QFont& font) { font_ = font; }

    // The background, then the title, in `frame` (y-up) of `view`.
    void drawInteriorWithFrame(YUpPainter& painter, const QRectF& frame, const QWidget* view) const;
    void drawTitleWithFrame(YUpPainter& painter, const QRectF& frame, const QWidget* view) const;

private:
    QImage popupNormalImage_;
    QImage popupPressImage_;
    std::optional<QColor> titleColor_;
    QString title_;
    QFont font_;
};
