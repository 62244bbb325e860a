/*
 * Builds a popup column of items, follows the pointer to highlight them and open side menus, and
 * reports choices to a delegate. Moves over the items arrive through eventFilter and end in
 * pointInRect, which works with slots counted from the bottom, while clicks and the remembered
 * selection go by each item's idx. A side menu is another VRMenu, a child of this one that shares
 * its delegate and extends its key path. popupDownMenu, closeEvent and the destructor all go
 * through stopObserving, so the notification callback does not outlive the menu.
 */
#include "VRMenu.h"

#include "ScreenSpace.h"
#include "VRCommon.h"
#include "VRMenuGeometry.h"
#include "YUpPainter.h"

#include <NotificationCenter.h>

#include <QCloseEvent>
#include <QMouseEvent>

namespace {

// Frameless, above its parent, never active: the window it hangs from keeps the focus.
constexpr Qt::WindowFlags kMenuWindowFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                             Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;

} // namespace

// Shared first stage of both public constructors: it makes the window, the back view and the
// subscription, but no items. The geometry has to be set here because addItem derives item frames
// from width() and height(). The menu deletes itself on close, so it must be created with new.
VRMenu::VRMenu(QPointF start, std::int64_t itemCount, double menuWidth, QWidget* parent)
    : QWidget(parent, kMenuWindowFlags)
    , parentMenuWindow_(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(ScreenSpace::toGlobal(VRMenuGeometry::menuContentRect(start, menuWidth, itemCount)));
    menuBackView_ = new VRView(this);
    menuBackView_->setGeometry(rect());
    menuBackView_->setFocusPolicy(Qt::NoFocus);
    menuBackView_->setMouseTracking(true);
    menuBackView_->setDelegate(this);
    setPopupMenuItemBg({});
    mv::NotificationCenter::defaultCenter().addObserver(this, VRCommon::kPopupDownMenuNotification, nullptr,
                                                        [this](const mv::Notification&) { popupDownMenu(); });
    observing_ = true;
}

VRMenu::VRMenu(const QVariantMap& menuDictionary, QPointF start, std::int64_t selectIndex, double menuWidth,
               QWidget* parent)
    : VRMenu(start, menuDictionary.size(), menuWidth, parent)
{
    dictKeyCnt_ = menuDictionary.size();
    // A QVariantMap iterates its keys in ascending order: the smallest key takes the bottom slot.
    std::int64_t place = 0;
    for (auto entry = menuDictionary.constBegin(); entry != menuDictionary.constEnd(); ++entry, ++place) {
        const bool isSubMenu = entry->typeId() == QMetaType::QVariantMap;
        VRMenuItem* item = addItem(place, isSubMenu ? entry->toMap() : QVariantMap());
        // An entry holding a dictionary shows its key; any other entry shows its value. So "1" →
        // "Open" produces an item whose text and index key are both "Open", and the "1" serves
        // only for ordering.
        const QString text = isSubMenu ? entry.key() : entry->toString();
        item->setItemStringValue(text);
        item->setIndexKeyStr(text);
        item->setIdx(VRMenuGeometry::dictionaryItemIndex(place, dictKeyCnt_));
        if (VRMenuGeometry::dictionaryItemHighlighted(place, dictKeyCnt_, selectIndex)) {
            item->setBIsSelect(true);
            oldIdx_ = item->idx();
        }
        // Texts are appended in slot order, which lets showSubMenuWindowAtIndex look up an item's
        // text by its slot.
        menuKeyItems_ << text;
    }
}

VRMenu::VRMenu(const QStringList& menuItems, QPointF start, std::int64_t selectIndex, double menuWidth,
               QWidget* parent)
    : VRMenu(start, menuItems.size(), menuWidth, parent)
{
    menuItems_ = menuItems;
    const std::int64_t count = menuItems.size();
    // Items are made from last to first, so for A, B, C both items_ and menuKeyItems_ hold C, B,
    // A, while each idx remains the index in the caller's list.
    for (std::int64_t index = count - 1; index >= 0; --index) {
        VRMenuItem* item = addItem(VRMenuGeometry::listItemPosition(index, count), {});
        item->setItemStringValue(menuItems[index]);
        item->setIdx(index);
        if (index == selectIndex) {
            item->setBIsSelect(true);
            oldIdx_ = index;
        }
        menuKeyItems_ << menuItems[index];
    }
}

VRMenu::~VRMenu()
{
    stopObserving();
}

VRMenuItem* VRMenu::addItem(std::int64_t position, const QVariantMap& subDict)
{
    // The back view owns the item as its Qt parent. items_ and positions_ must grow together,
    // since pointInRect pairs them by index.
    auto* item = new VRMenuItem(menuBackView_, subDict);
    item->setGeometry(
        YUpPainter::flipped(VRMenuGeometry::itemFrame(position, width()), height()).toRect());
    item->setDelegate(this);
    item->installEventFilter(this);
    items_.push_back(item);
    positions_.push_back(position);
    return item;
}

QRectF VRMenu::screenFrame() const
{
    return ScreenSpace::fromGlobal(geometry());
}

void VRMenu::setArrowImage(const QImage& image)
{
    for (VRMenuItem* item : items_) {
        item->setArrowImage(image);
        item->update();
    }
}

void VRMenu::setBDrawDefaultArrow(bool draw)
{
    for (VRMenuItem* item : items_) {
        item->setBDrawDefaultArrow(draw);
        item->update();
    }
}

void VRMenu::setPopupMenuItemBg(const QImage& image)
{
    popupMenuItemBg_ = image;
    menuBackView_->setBackGroundImage(image);
    if (image.isNull())
        menuBackView_->setBDrawBackground(true);
    menuBackView_->update();
}

void VRMenu::pointInRect(QPointF windowPoint)
{
    std::int64_t hit = -1;
    VRMenuItem* hitItem = nullptr;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const bool inside = VRMenuGeometry::itemFrame(positions_[i], width()).contains(windowPoint);
        items_[i]->setBIsSelect(inside);
        if (inside) {
            hit = positions_[i];
            hitItem = items_[i];
        }
    }
    // With the pointer on no item, the highlight returns to the initially selected one; oldIdx_ is
    // set only during construction.
    if (!hitItem) {
        for (VRMenuItem* item : items_) {
            if (item->idx() == oldIdx_)
                item->setBIsSelect(true);
        }
    }
    for (VRMenuItem* item : items_)
        item->update();
    // Moving from slot 2 to slot 1 closes the side menu of slot 2 before the one for slot 1 can
    // open. Leaving all items closes it too but keeps lastHintIdx_ at 2, so coming back to slot 2
    // skips this step and opens its menu again.
    if (hit != lastHintIdx_) {
        if (subMenuWindow_)
            subMenuWindow_->closeSubMenuWindow();
        closeSubMenuWindow();
    }
    if (hitItem) {
        lastHintIdx_ = hit;
        if (!hitItem->subDict().isEmpty() && isVisible())
            showSubMenuWindowAtIndex(hit, hitItem->subDict());
    }
}

void VRMenu::showSubMenuWindowAtIndex(std::int64_t position, const QVariantMap& subDict)
{
    // pointInRect calls this on each move over an item with a sub-dictionary, so the check for an
    // open side menu keeps repeated moves from stacking up windows.
    if (subMenuWindow_ || !parentMenuWindow_ || position < 0 || position >= menuKeyItems_.size())
        return;
    // Passing this menu as the parent also sets the side menu's parentMenuWindow_, without which
    // it could not open side menus of its own.
    auto* sub = new VRMenu(subDict, VRMenuGeometry::subMenuStartPoint(screenFrame(), position), position,
                           VRMenuGeometry::kSubMenuWidth, this);
    sub->setSelectKey(VRMenuGeometry::subMenuSelectKey(selectKey_, menuKeyItems_[position]));
    // The delegate is copied when the side menu opens; a later setMenuDelegate on this menu does
    // not reach one already open.
    sub->setMenuDelegate(menuDelegate_);
    // The side menu wears its parent's skin rather than the bare colour fill.
    sub->setPopupMenuItemBg(popupMenuItemBg_);
    sub->installEventFilter(this);
    subMenuWindow_ = sub;
    sub->show();
}

void VRMenu::closeSubMenuWindow()
{
    if (VRMenu* sub = subMenuWindow_) {
        // The pointer is cleared before close(), so an event raised by the closing, such as the
        // window's deactivation, finds no side menu and does not close it twice.
        subMenuWindow_ = nullptr;
        sub->close();
    }
}

void VRMenu::highlightOnly(std::int64_t idx)
{
    for (VRMenuItem* item : items_) {
        item->setBIsSelect(item->idx() == idx);
        item->update();
    }
}

void VRMenu::menuItemWillClick(VRMenuItem* item)
{
    // The list form has no index keys, so its delegate gets a null string here.
    if (menuDelegate_)
        menuDelegate_->willSelectMenuItemWithIndexKeyStr(dictKeyCnt_ > 0 ? item->indexKeyStr() : QString());
    highlightOnly(item->idx());
}

void VRMenu::menuItemClicked(VRMenuItem* item)
{
    if (!menuDelegate_)
        return;
    // A dictionary count of zero marks the list form. In the dictionary form a click is dropped
    // while a side menu is open, as the choice is then to be made there. The menu does not close
    // itself after a choice.
    if (dictKeyCnt_ < 1) {
        if (item->idx() >= 0 && item->idx() < menuItems_.size())
            menuDelegate_->selectMenuItemAtIndex(item->idx(), menuItems_[item->idx()]);
    } else if (!subMenuWindow_) {
        menuDelegate_->selectMenuItemAtIndexWithSelectKey(item->indexKeyStr(), QString(), selectKey_);
    }
}

void VRMenu::popupDownMenu()
{
    // The delegate is asked first: if it does not take menuClosed, the menu stays open and keeps
    // observing.
    if (!menuDelegate_ || !menuDelegate_->answersMenuClosed())
        return;
    // Held in a local so that the final call does not depend on the menu's fields once it has been
    // closed.
    VRMenuDelegate* delegate = menuDelegate_;
    stopObserving();
    close();
    delegate->menuClosed();
}

void VRMenu::stopObserving()
{
    // The flag makes repeated calls harmless: closing through the notification passes here from
    // popupDownMenu, closeEvent and the destructor, and only the first removes the observer.
    if (observing_) {
        observing_ = false;
        mv::NotificationCenter::defaultCenter().removeObserver(this);
    }
}

void VRMenu::closeEvent(QCloseEvent* event)
{
    // Deletion comes later than closing, so the subscription ends here to keep a closed menu from
    // answering the notification in between.
    stopObserving();
    closeSubMenuWindow();
    QWidget::closeEvent(event);
}

bool VRMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        // The items cover the back view: their moves count as the back view's.
        if (auto* item = qobject_cast<VRMenuItem*>(watched)) {
            // The position is relative to the item, so it is first mapped to the window and then
            // flipped: y = 10 in a menu 88 high becomes 78 from the bottom.
            const QPointF inWindow = item->mapTo(this, static_cast<QMouseEvent*>(event)->position());
            pointInRect(QPointF(inWindow.x(), height() - inWindow.y()));
        }
    } else if (event->type() == QEvent::WindowDeactivate && watched == subMenuWindow_) {
        // A sub-menu that loses the focus is closed by its parent.
        closeSubMenuWindow();
    }
    // The events are only observed: the base filter returns false, so the items still receive
    // their mouse moves.
    return QWidget::eventFilter(watched, event);
}
