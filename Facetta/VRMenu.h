#pragma once
// A skinned menu: a frameless tool window hanging down from a point, a column of 22-point items
// built from a list of texts or from a nested dictionary whose sub-dictionaries open as side
// sub-menus. It never takes the keyboard focus and never grabs the mouse; it closes when the
// shared "popupDownMenuItemKey" notification arrives (when its delegate takes `menuClosed`), when
// its owner closes it, or with its parent. Closing deletes it later, never inside a handler.

#include "VRMenuItem.h"
#include "VRView.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <vector>

// Every method is optional: the defaults do nothing.
class VRMenuDelegate {
public:
    virtual ~VRMenuDelegate() = default;
    virtual void willSelectMenuItemWithIndexKeyStr(const QString& indexKeyStr) { (void)indexKeyStr; }
    // A choice in a menu of the list form.
    virtual void selectMenuItemAtIndex(std::int64_t index, const QString& strValue)
    {
        (void)index;
        (void)strValue;
    }
    // A choice in a menu of the dictionary form: the item's key text, no text, and the path of
    // keys that leads to its menu.
    virtual void selectMenuItemAtIndexWithSelectKey(const QString& indexKeyStr, const QString& strValue,
                                                    const QString& selectKey)
    {
        (void)indexKeyStr;
        (void)strValue;
        (void)selectKey;
    }
    // A menu whose delegate does not take `menuClosed` ignores the shared closing notification.
    virtual bool answersMenuClosed() const { return false; }
    virtual void menuClosed() {}
};

class VRMenu : public QWidget, public VRMenuItemDelegate, public VRViewDelegate {
    Q_OBJECT
public:
    // Dictionary form; `start` and the window are in the main screen's y-up space. The window
    // becomes a child of `parent` (the window it hangs from), if any.
    VRMenu(const QVariantMap& menuDictionary, QPointF start, std::int64_t selectIndex, double menuWidth,
           QWidget* parent = nullptr);
    // List form.
    VRMenu(const QStringList& menuItems, QPointF start, std::int64_t selectIndex, double menuWidth,
           QWidget* parent = nullptr);
    ~VRMenu() override;

    VRMenuDelegate* menuDelegate() const { return menuDelegate_; }
    void setMenuDelegate(VRMenuDelegate* delegate) { menuDelegate_ = delegate; }
    QWidget* parentMenuWindow() const { return parentMenuWindow_; }
    void setParentMenuWindow(QWidget* window) { parentMenuWindow_ = window; }
    VRMenu* subMenuWindow() const { return subMenuWindow_; }
    QString selectKey() const { return selectKey_; }
    void setSelectKey(const QString& key) { selectKey_ = key; }
    QStringList menuKeyItems() const { return menuKeyItems_; }
    std::int64_t dictKeyCnt() const { return dictKeyCnt_; }
    std::int64_t oldIdx() const { return oldIdx_; }
    // The items in the order they were made.
    const std::vector<VRMenuItem*>& items() const { return items_; }
    VRView* menuBackView() const { return menuBackView_; }

    // Passed to every item, each redrawn; the menu keeps neither.
    void setArrowImage(const QImage& image);
    void setBDrawDefaultArrow(bool draw);
    // The back view's skin; without one its colour fill is on.
    void setPopupMenuItemBg(const QImage& image);
    QImage popupMenuItemBg() const { return popupMenuItemBg_; }

    // Highlights the item under a point of the window's y-up space and opens its sub-menu.
    void pointInRect(QPointF windowPoint) override;
    // Opens the side sub-menu of the item in slot `position`, unless one is open or the menu
    // hangs from nothing.
    void showSubMenuWindowAtIndex(std::int64_t position, const QVariantMap& subDict);
    void closeSubMenuWindow();

    void menuItemWillClick(VRMenuItem* item) override;
    void menuItemClicked(VRMenuItem* item) override;

    // The window's frame in the main screen's y-up space.
    QRectF screenFrame() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VRMenu(QPointF start, std::int64_t itemCount, double menuWidth, QWidget* parent);
    VRMenuItem* addItem(std::int64_t position, const QVariantMap& subDict);
    void popupDownMenu();
    void stopObserving();
    void highlightOnly(std::int64_t idx);

    VRMenuDelegate* menuDelegate_ = nullptr;
    QPointer<VRMenu> subMenuWindow_;
    QStringList menuKeyItems_;
    QPointer<QWidget> parentMenuWindow_;
    QStringList menuItems_;
    VRView* menuBackView_ = nullptr;
    std::int64_t oldIdx_ = 0;
    std::int64_t lastHintIdx_ = -1;
    QString selectKey_;
    std::int64_t dictKeyCnt_ = 0;
    QImage popupMenuItemBg_;
    // Each item with its slot, counted from the bottom.
    std::vector<VRMenuItem*> items_;
    std::vector<std::int64_t> positions_;
    bool observing_ = false;
};
