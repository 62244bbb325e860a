#pragma once
// The common base of the skinned pop-up buttons: the item texts, the selected index, the shown
// text and the button's skin. An enabled press toggles the menu, which the subclasses make.

#include "YUpPainter.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>

class VRBasePopupButton : public QWidget {
    Q_OBJECT
public:
    explicit VRBasePopupButton(QWidget* parent = nullptr);

    // Stores the index and a copy of the texts.
    void initItems(const QStringList& items, std::int64_t selectIndex);

    QStringList menuItems() const { return menuItems_; }
    bool bPopuped() const { return bPopuped_; }
    bool bEnabled() const { return bEnabled_; }
    void setBEnabled(bool enabled) { bEnabled_ = enabled; }
    // The last press, y-up in the button.
    QPointF viewPt() const { return viewPt_; }
    std::int64_t selectIndex() const { return selectIndex_; }
    void setSelectIndex(std::int64_t index) { selectIndex_ = index; }
    QString drawStr() const { return drawStr_; }
    QImage normalImage() const { return normalImage_; }
    void setNormalImage(const QImage& image) { normalImage_ = image; }
    QImage pressImage() const { return pressImage_; }
    void setPressImage(const QImage& image) { pressImage_ = image; }
    QImage popupMenuItemBg() const { return popupMenuItemBg_; }
    void setPopupMenuItemBg(const QImage& image) { popupMenuItemBg_ = image; }
    std::int64_t fontSize() const { return fontSize_; }
    void setFontSize(std::int64_t size) { fontSize_ = size; }

    // The shown text becomes item `index`'s (nothing for an index outside the items), redrawn.
    void updateItemStrValue(std::int64_t index);
    void updateItemWithStrValue(const QString& text);

    // The arrow's place, y-up, from the normal image's size or 8 x 8.
    QRectF arrawRect() const;

protected:
    // Toggle the menu; the base has none.
    virtual void initMenuWindow() {}
    virtual void showMenuWindow() {}

    void setBPopuped(bool popuped) { bPopuped_ = popuped; }
    // The press in the main screen's y-up space less the press in the button: the button's
    // bottom-left corner on the screen, where its menu hangs from.
    QPointF menuStartPoint() const { return pressScreenPoint_ - viewPt_; }

    // For subclasses: the whole image centred in the button (faded while disabled), and a white
    // triangle pointing down filling `frame` (y-up).
    void drawCenterImage(YUpPainter& painter, const QImage& image) const;
    static void drawDefaultArrowAtFrame(YUpPainter& painter, const QRectF& frame);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QStringList menuItems_;
    bool bPopuped_ = false;
    bool bEnabled_ = true;
    QPointF viewPt_;
    QPointF pressScreenPoint_;
    std::int64_t selectIndex_ = 0;
    QString drawStr_;
    QImage normalImage_;
    QImage pressImage_;
    QImage popupMenuItemBg_;
    std::int64_t fontSize_ = 13;
};
