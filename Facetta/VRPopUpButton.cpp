/*
 * Runs a pop-up button whose VRMenu is built from nested dictionaries or from a plain list. A
 * choice comes back in one of two ways: by index, with the text to show, or by key path, with the
 * text looked up in menuDicts_. menuWindow_ and bPopuped track the open menu. The button closes
 * its own menu through dismissMenu, and the whole set of open menus through the shared
 * notification.
 */
#include "VRPopUpButton.h"

#include "VRCommon.h"
#include "VRMenuGeometry.h"

#include <QEvent>

VRPopUpButton::VRPopUpButton(QWidget* parent)
    : VRBasePopupButton(parent)
{
}

VRPopUpButton::~VRPopUpButton()
{
    // The menu may outlive the button by a turn of the event loop; it must not call back.
    if (menuWindow_) {
        menuWindow_->setMenuDelegate(nullptr);
        menuWindow_->close();
    }
}

// Only stores the values: a menu already open is not given the new dictionary, which is used at
// the next opening.
void VRPopUpButton::initDicts(const QVariantMap& dicts, std::int64_t selectIndex)
{
    setSelectIndex(selectIndex);
    menuDicts_ = dicts;
}

void VRPopUpButton::initDicts(const QVariantMap& dicts, std::int64_t selectIndex, float yOffSet)
{
    initDicts(dicts, selectIndex);
    // The shorter overload leaves this offset as it was.
    yOffSet_ = yOffSet;
}

void VRPopUpButton::drawItemDefaultArrow(bool draw)
{
    bDrawDefaultArrow_ = draw;
    // The stored value serves later menus; one already open is told directly.
    if (menuWindow_)
        menuWindow_->setBDrawDefaultArrow(draw);
}

void VRPopUpButton::drawItemArrowWithImage(const QImage& image)
{
    arrowImage_ = image;
    if (menuWindow_)
        menuWindow_->setArrowImage(image);
}

void VRPopUpButton::showMenuWindow()
{
    if (!bPopuped())
        initMenuWindow();
    else
        dismissMenu();
    // Flipped after the branch, which must leave it alone: false during opening, true during
    // dismissal.
    setBPopuped(!bPopuped());
    update();
}

void VRPopUpButton::initMenuWindow()
{
    // Menu coordinates are y-up, so a positive yOffSet_ raises the menu.
    const QPointF start = menuStartPoint() + QPointF(xOffSet_, yOffSet_);
    QWidget* parentWindow = window();
    VRMenu* menu = nullptr;
    // The dictionary wins when both sources are filled; with both empty no menu is made.
    if (!menuDicts_.isEmpty())
        menu = new VRMenu(menuDicts_, start, selectIndex(), width(), parentWindow);
    else if (!menuItems().isEmpty())
        menu = new VRMenu(menuItems(), start, selectIndex(), width(), parentWindow);
    if (!menu)
        return;
    menu->setMenuDelegate(this);
    menu->setBDrawDefaultArrow(bDrawDefaultArrow_);
    menu->setArrowImage(arrowImage_);
    menu->setPopupMenuItemBg(popupMenuItemBg());
    menuWindow_ = menu;
    menu->show();
    // Moving or leaving the button's window closes the menus, and so does the menu's own loss
    // of the focus (it never takes it, being a window the desktop does not activate).
    parentWindow->installEventFilter(this);
    menu->installEventFilter(this);
}

void VRPopUpButton::dismissMenu()
{
    if (VRMenu* menu = menuWindow_) {
        // Dropped before close(), so that eventFilter no longer takes a deactivation of the
        // closing menu for one of the open menu, which would run closeMenus in the middle of the
        // toggle.
        menuWindow_ = nullptr;
        menu->close();
    }
}

void VRPopUpButton::closeMenus()
{
    if (!bPopuped())
        return;
    // Cleared first, so that window events raised by the closing find nothing left to close.
    setBPopuped(false);
    update();
    VRCommon::popupDownMenu();
}

void VRPopUpButton::selectItemStrWithKey(const QString& path, const QString& keyText)
{
    // When nothing matches, the shown text stays. That is also the outcome for a plain list, whose
    // menuDicts_ is empty.
    if (const auto text = VRMenuGeometry::selectItemStrWithKey(menuDicts_, path, keyText))
        updateItemWithStrValue(*text);
}

void VRPopUpButton::willSelectMenuItemWithIndexKeyStr(const QString&)
{
    update();
}

void VRPopUpButton::selectMenuItemAtIndex(std::int64_t index, const QString& strValue)
{
    setBPopuped(false);
    setSelectIndex(index);
    // The delegate is called with the index already set and the menu marked closed, but before the
    // new text is shown.
    if (delegate_)
        delegate_->itemSelect(this, index);
    dismissMenu();
    updateItemWithStrValue(strValue);
}

void VRPopUpButton::selectMenuItemAtIndexWithSelectKey(const QString& indexKeyStr, const QString&,
                                                       const QString& selectKey)
{
    setBPopuped(false);
    // selectKey is the path of the menu and indexKeyStr the chosen entry. With "Size" holding
    // "Large" = "L", the path "Size" and entry "Large" show "L".
    selectItemStrWithKey(selectKey, indexKeyStr);
    update();
    // The choice may come from a sub-menu, so the broadcast is used to close its parents too;
    // dismissMenu reaches just the menu held here.
    VRCommon::popupDownMenu();
}

void VRPopUpButton::menuClosed()
{
    // The pointer is only forgotten: the menu reports its own closing and needs no second close().
    menuWindow_ = nullptr;
    setBPopuped(false);
    update();
}

bool VRPopUpButton::eventFilter(QObject* watched, QEvent* event)
{
    // A move counts for the button's window alone, a deactivation for that window or the menu. The
    // event is then passed on, not consumed.
    const bool ownWindow = watched == window();
    const bool menu = menuWindow_ && watched == menuWindow_;
    if ((ownWindow && event->type() == QEvent::Move) ||
        ((ownWindow || menu) && event->type() == QEvent::WindowDeactivate))
        closeMenus();
    return VRBasePopupButton::eventFilter(watched, event);
}
