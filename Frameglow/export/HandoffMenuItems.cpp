/*
 * Shows or hides two menu items from the hand-off settings, once at follow and again before the
 * menu opens.
 */
#include "HandoffMenuItems.h"

#include "DocumentMenus.h"

#include <HandoffSettings.h>

#include <QAction>
#include <QMenu>

void HandoffMenuItems::follow(DocumentMenus& menus)
{
    update(menus);
    QAction* disc = menus.action(DocumentMenus::Item::BurnWithiDVD);
    // With no action, or one whose parent isn't a QMenu, only the first update applies. Passing
    // menus as context ends the connection with it.
    if (auto* menu = disc ? qobject_cast<QMenu*>(disc->parent()) : nullptr)
        QObject::connect(menu, &QMenu::aboutToShow, &menus, [&menus] { update(menus); });
}

void HandoffMenuItems::update(DocumentMenus& menus)
{
    if (QAction* disc = menus.action(DocumentMenus::Item::BurnWithiDVD))
        disc->setVisible(HandoffSettings::discConfigured());
    if (QAction* library = menus.action(DocumentMenus::Item::ExportToiTunes))
        library->setVisible(HandoffSettings::mediaLibraryConfigured());
}
