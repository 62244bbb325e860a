/*
 * Checks that the disc and media library items of the Build menu are visible only while a setting
 * or an installed desktop program backs them. Each test clears the settings and points the shared
 * program list at an empty temporary folder before calling follow, so programs on the test machine
 * cannot decide the result. It then changes one source and emits the menu's aboutToShow, the
 * moment at which visibility is brought up to date.
 */
#include "DocumentFixture.h"

#include <DocumentMenus.h>
#include <HandoffMenuItems.h>
#include <HandoffPrograms.h>
#include <HandoffSettings.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QTemporaryDir>

namespace {

class HandoffMenuItemsTest : public DocumentTest {
protected:
    void TearDown() override
    {
        // The shared object outlives the test, whose temporary folder is already deleted here, so
        // its folder list is replaced before another test runs.
        HandoffPrograms::shared().useFolders({});
        DocumentTest::TearDown();
    }
};

} // namespace

TEST_F(HandoffMenuItemsTest, ItemsAreShownOnlyWhileConfigured)
{
    QTemporaryDir applications;
    HandoffPrograms::shared().useFolders({applications.path()});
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
    // A build item that needs no outside program stays visible, so hiding the whole menu would not
    // pass.
    EXPECT_TRUE(menus.action(DocumentMenus::Item::BuildLocalVideo)->isVisible());

    // Configured later: shown the next time the Build menu opens.
    HandoffSettings::setDiscProgram(QStringLiteral("/usr/bin/brasero"));
    HandoffSettings::setMediaLibraryPlayer(QStringLiteral("rhythmbox"));
    // One signal has to refresh both items. It is emitted by hand because the menu is never really
    // opened.
    emit qobject_cast<QMenu*>(disc->parent())->aboutToShow();
    EXPECT_TRUE(disc->isVisible());
    EXPECT_TRUE(library->isVisible());
}

TEST_F(HandoffMenuItemsTest, AProgramInstalledOnTheDesktopShowsItsItemWithoutASetting)
{
    QTemporaryDir applications;
    HandoffPrograms::shared().useFolders({applications.path()});
    HandoffSettings::setDiscProgram(QString());
    HandoffSettings::setMediaLibraryFolder(QString());
    HandoffSettings::setMediaLibraryPlayer(QString());
    QMainWindow window;
    DocumentMenus menus(window, *controller_);
    HandoffMenuItems::follow(menus);
    QAction* disc = menus.action(DocumentMenus::Item::BurnWithiDVD);
    QAction* library = menus.action(DocumentMenus::Item::ExportToiTunes);
    EXPECT_FALSE(disc->isVisible());

    // A music player is installed while the program runs: its item is there the next time.
    QFile player(applications.filePath(QStringLiteral("rhythmbox.desktop")));
    ASSERT_TRUE(player.open(QIODevice::WriteOnly));
    // Exec names a shell found on Unix systems, so the entry points to an existing program. Its
    // categories describe an audio player and nothing for discs, which is why the disc item stays
    // hidden below.
    player.write("[Desktop Entry]\nType=Application\nName=Rhythmbox\nExec=/bin/sh %U\nCategories=GNOME;AudioVideo;Audio;Player;\n");
    player.close();
    HandoffPrograms::shared().useFolders({applications.path()});
    emit qobject_cast<QMenu*>(disc->parent())->aboutToShow();
    EXPECT_FALSE(disc->isVisible());
    EXPECT_TRUE(library->isVisible());
}
