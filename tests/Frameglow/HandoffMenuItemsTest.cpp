#include "DocumentFixture.h"

#include <DocumentMenus.h>
#include <HandoffMenuItems.h>
#include <HandoffSettings.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>

namespace {

class HandoffMenuItemsTest : public DocumentTest {};

} // namespace

TEST_F(HandoffMenuItemsTest, ItemsAreShownOnlyWhileConfigured)
{
    QMainWindow window;
    DocumentMenus menus(window, *controller_);
    HandoffSettings::setDiscProgram(QString());
    HandoffSettings::setMediaLibraryFolder(QString());
    HandoffSettings::setMediaLibraryPlayer(QString());
    HandoffMenuItems::follow(menus);
    QAction* disc = menus.action(DocumentMenus::Item::BurnWithiDVD);
    QAction* library = menus.action(DocumentMenus::Item::ExportToiTunes);
    EXPECT_FALSE(disc->isVisible());
    EXPECT_FALSE(library->isVisible());
    EXPECT_TRUE(menus.action(DocumentMenus::Item::BuildLocalVideo)->isVisible());

    // Configured later: shown the next time the Build menu opens.
    HandoffSettings::setDiscProgram(QStringLiteral("/usr/bin/brasero"));
    HandoffSettings::setMediaLibraryPlayer(QStringLiteral("rhythmbox"));
    emit qobject_cast<QMenu*>(disc->parent())->aboutToShow();
    EXPECT_TRUE(disc->isVisible());
    EXPECT_TRUE(library->isVisible());
}
