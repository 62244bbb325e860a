/*
 * Opens and closes a VRMultiMenu and carries its chosen row back into the button. bPopuped and
 * menuWindow_ together describe the open list: showMenuWindow toggles it, selectRowAtIndex ends it
 * after a choice, and closeMenus ends it through the shared notification, which comes back as
 * menuClosed.
 */
#include "VRMultiPopUpButton.h"

#include "VRCommon.h"

#include <QEvent>

VRMultiPopUpButton::VRMultiPopUpButton(QWidget* parent)
    : VRBasePopupButton(parent)
{
}

VRMultiPopUpButton::~VRMultiPopUpButton()
{
    if (menuWindow_) {
        // The list is deleted later than this button, so it must lose its delegate before it
        // closes.
        menuWindow_->setMultiMenuDelegate(nullptr);
        menuWindow_->close();
    }
}

void VRMultiPopUpButton::showMenuWindow()
{
    if (!bPopuped())
        initMenuWindow();
    else
        dismissMenu();
    // Neither branch changes the flag. It is still false while the list is being shown, so a
    // deactivation at that moment does not close it again.
    setBPopuped(!bPopuped());
    update();
}

void VRMultiPopUpButton::initMenuWindow()
{
    if (menuItems().isEmpty())
        return;
    QWidget* parentWindow = window();
    auto* menu = new VRMultiMenu(menuItems(), menuStartPoint(), selectIndex(), width(), parentWindow);
    menu->setPopupBackgroundColor(popupBackGroundColor_);
    menu->setVScrollBg(vScrollBg_);
    menu->setVScrollFg(vScrollFg_);
    menu->setMultiMenuDelegate(this);
    menu->setPopupMenuItemBg(popupMenuItemBg());
    menuWindow_ = menu;
    menu->show();
    // Qt keeps one entry per filter object, so repeating this at every opening does not double the
    // calls.
    parentWindow->installEventFilter(this);
}

void VRMultiPopUpButton::dismissMenu()
{
    if (VRMultiMenu* menu = menuWindow_) {
        menuWindow_ = nullptr;
        menu->close();
    }
}

void VRMultiPopUpButton::selectRowAtIndex(std::int64_t row, const QString&)
{
    setSelectIndex(row);
    updateItemStrValue(row);
    if (multiPopupButtonDelegate_)
        multiPopupButtonDelegate_->selectRowAtIndex(row, this);
    // Checked again because the delegate may have closed the list meanwhile. The press still comes
    // from the table, which is why it is taken out before the window closes.
    if (menuWindow_)
        menuWindow_->removeScrollView();
    setBPopuped(false);
    dismissMenu();
}

void VRMultiPopUpButton::menuClosed()
{
    menuWindow_ = nullptr;
    setBPopuped(false);
}

void VRMultiPopUpButton::closeMenus()
{
    if (!bPopuped())
        return;
    // Cleared before the broadcast, so that a deactivation caused by the closing stops at the
    // check above.
    setBPopuped(false);
    VRCommon::popupDownMenu();
    update();
}

bool VRMultiPopUpButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && (event->type() == QEvent::Move || event->type() == QEvent::WindowDeactivate))
        closeMenus();
    return VRBasePopupButton::eventFilter(watched, event);
}
