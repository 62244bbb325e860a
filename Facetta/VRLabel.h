#pragma once
// A skinned label: the base view's background and one line of text, optionally shadowed,
// aligned left, centred or right, and optionally shortened to fit with "...".

#include "VRView.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>

class VRLabel : public VRView {
    Q_OBJECT
public:
    // The system's alignment values: 1 right, 2 centre, anything else left.
    static constexpr std::uint64_t kAlignRight = 1;
    static constexpr std::uint64_t kAlignCenter = 2;

    explicit VRLabel(QWidget* parent = nullptr);

    QString textTitle() const { return textTitle_; }
    // Stores the text and asks for a redraw (the other setters only store).
    void setTextTitle(const QString& title);
    // Kept for the owner; the label does not use it.
    QString textKey() const { return textKey_; }
    void setTextKey(const QString& key) { textKey_ = key; }
    QFont textFont() const { return textFont_; }
    void setTextFont(const QFont& font) { textFont_ = font; }
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color) { textColor_ = color; }
    bool bDrawShadow() const { return bDrawShadow_; }
    void setBDrawShadow(bool shadow) { bDrawShadow_ = shadow; }
    std::uint64_t textAlignment() const { return textAlignment_; }
    void setTextAlignment(std::uint64_t alignment) { textAlignment_ = alignment; }
    bool bUseDot() const { return bUseDot_; }
    void setBUseDot(bool useDot) { bUseDot_ = useDot; }

    // The text shortened for a label `labelWidth` wide when it measures `textWidth`: unchanged
    // while round(textWidth) + 13 stays below the width, else its first
    // (characters × labelWidth / textWidth) − 6 characters (none when that is below one)
    // followed by "...".
    static QString shortenedTitle(const QString& title, double textWidth, double labelWidth);
    // The text's box (y-up, in the label's coordinates) for a text of `textSize`.
    static QRectF textBox(QSizeF textSize, QSizeF labelSize, std::uint64_t alignment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString textTitle_;
    QString textKey_;
    QFont textFont_;
    QColor textColor_;
    bool bDrawShadow_ = false;
    std::uint64_t textAlignment_ = 0;
    bool bUseDot_ = false;
};
