/*
 * Draws menus of the window's menu bar and of the top bar as if they were open, without showing a
 * window. One document controller serves both. The two build menus are drawn before and after the
 * hand-off settings are written, and openMenu announces each showing, so that a menu can bring its
 * items up to date first.
 */
#include "ProgramMenusGallery.h"

#include "GalleryDocuments.h"

#include <DocumentMenus.h>
#include <HBDocument.h>
#include <HandoffMenuItems.h>
#include <HandoffSettings.h>
#include <MyDocumentController.h>
#include <TopBarPart.h>
#include <TopBarViewController.h>
#include <UserDefaults.h>

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolButton>

namespace {

// A menu drawn open, as its layout stands after it was asked to show (hidden items and the
// separators they leave alone take no room).
QImage openMenu(QMenu& menu)
{
    // Nothing opens the menu here, so the signal is sent by hand, before the size is taken: its
    // handlers may hide or show items.
    emit menu.aboutToShow();
    menu.ensurePolished();
    menu.adjustSize();
    menu.resize(menu.sizeHint());
    QImage picture(menu.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0x24, 0x25, 0x28));
    menu.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

GallerySheet programMenusSheet()
{
    GallerySheet sheet(QStringLiteral("ProgramMenus"));
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    GalleryDocuments documents;
    MyDocumentController& controller = documents.controller;
    controller.openUntitledDocument();

    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Montavio")));
    DocumentMenus menus(window, controller);
    HandoffMenuItems::follow(menus);
    // The menus are taken by position below (0 application, 4 Build, 6 Help): one added or moved
    // in the bar shifts these numbers.
    const QList<QAction*> bar = window.menuBar()->actions();

    // The top bar as the program's window has it.
    TopBarPart top(controller);
    QMenu& buildMenu = *top.bar().buildButton()->menu();

    sheet.add(QStringLiteral("application menu"), openMenu(*bar.at(0)->menu()));
    sheet.add(QStringLiteral("Help"), openMenu(*bar.at(6)->menu()));
    sheet.add(QStringLiteral("Build, no hand-off set up"), openMenu(*bar.at(4)->menu()));
    sheet.add(QStringLiteral("top bar's build menu, no hand-off set up"), openMenu(buildMenu));
    HandoffSettings::setDiscProgram(QStringLiteral("/usr/bin/brasero"));
    HandoffSettings::setMediaLibraryFolder(QStringLiteral("/home/me/Videos/Library"));
    sheet.add(QStringLiteral("Build, disc and media library set up"), openMenu(*bar.at(4)->menu()));
    sheet.add(QStringLiteral("top bar's build menu, disc and media library set up"), openMenu(buildMenu));
    // Drops the two hand-off values, so that a sheet made later in the same run does not start
    // with them.
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    return sheet;
}

} // namespace

void appendProgramMenusSheets(std::vector<GallerySheetMaker>& sheets)
{
    sheets.push_back({QStringLiteral("ProgramMenus"), programMenusSheet});
}
