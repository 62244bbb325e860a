#pragma once
// One item of a skinned menu: a line of text, highlighted or not, with an arrow when it opens a
// side sub-menu. A press and a release are reported to the menu.

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>

class VRMenuItem;

// Every method is optional: the defaults do nothing.
class VRMenuItemDelegate {
public:
    virtual ~VRMenuItemDelegate() = default;
    virtual void menuItemWillClick(VRMenuItem* item) { (void)item; }
    virtual void menuItemClicked(VRMenuItem* item) { (void)item; }
};

class VRMenuItem : public QWidget {
    Q_OBJECT
public:
    // `subDict`: the entries of the item's side sub-menu; empty for a plain item.
    explicit VRMenuItem(QWidget* parent = nullptr, const QVariantMap& subDict = {});

    VRMenuItemDelegate* delegate() const { return delegate_; }
    void setDelegate(VRMenuItemDelegate* delegate) { delegate_ = delegate; }
    QString itemStringValue() const { return itemStringValue_; }
    void setItemStringValue(const QString& text) { itemStringValue_ = text; }
    std::int64_t idx() const { return idx_; }
    void setIdx(std::int64_t idx) { idx_ = idx; }
    QString indexKeyStr() const { return indexKeyStr_; }
    void setIndexKeyStr(const QString& key) { indexKeyStr_ = key; }
    bool bIsSelect() const { return bIsSelect_; }
    void setBIsSelect(bool select) { bIsSelect_ = select; }
    QVariantMap subDict() const { return subDict_; }
    QImage arrowImage() const { return arrowImage_; }
    void setArrowImage(const QImage& image) { arrowImage_ = image; }
    bool bDrawDefaultArrow() const { return bDrawDefaultArrow_; }
    void setBDrawDefaultArrow(bool draw) { bDrawDefaultArrow_ = draw; }

    // Where the arrow goes, y-up in an item of `size`: 4 from the right edge, centred 2 low;
    // 8 x 8 without an image.
    static QRectF arrawRect(QSizeF size, const QImage& arrowImage);
    // The text colour, highlighted or not.
    static QColor textColor(bool highlighted);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Moves are the menu's (it watches its items); they go no further.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    VRMenuItemDelegate* delegate_ = nullptr;
    QString itemStringValue_;
    std::int64_t idx_ = 0;
    QString indexKeyStr_;
    bool bIsSelect_ = false;
    QVariantMap subDict_;
    QImage arrowImage_;
    bool bDrawDefaultArrow_ = false;
};
