/*
 * Drives a document controller whose questions are answered at once, and pictures the window and
 * its menus as the document changes. The window and File menu are taken while the document is
 * untitled; a save and a further change come before the others. Each menu is painted into an image
 * without being popped up. The window, menus and controller share one document, so the order of
 * changes and pictures decides what each picture shows.
 */
#include "DocumentGallery.h"

#include "GalleryDocuments.h"

#include <DocumentMenus.h>
#include <HBDocument.h>
#include <MyDocumentController.h>
#include <UserDefaults.h>

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// A menu drawn open, with the window's title above it, since the title bar is the desktop's.
QImage openMenu(QMenu* menu, const QString& title)
{
    // The menu is never popped up, so it must be styled and sized by hand before its size hint can
    // set the picture's size.
    menu->ensurePolished();
    menu->adjustSize();
    const QSize size = menu->sizeHint();
    QImage picture(size.width(), size.height() + 22, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0x24, 0x25, 0x28));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size.width(), 20), Qt::AlignLeft | Qt::AlignVCenter, title);
    // Ends the painter before render() starts its own on the same image, since a paint device
    // takes one painter at a time.
    painter.end();
    menu->resize(size);
    menu->render(&picture, QPoint(0, 22), QRegion(), QWidget::DrawChildren);
    return picture;
}

// Qt keeps the "[*]" marker in windowTitle() and fills it in only on the real title bar. Here
// "Trip[*]" becomes "Trip *" when the window is modified and "Trip" otherwise.
QString titleOf(const QMainWindow& window)
{
    QString title = window.windowTitle();
    return title.replace(QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral(" *") : QString());
}

} // namespace

GallerySheet documentMenusSheet()
{
    GallerySheet sheet(QStringLiteral("DocumentMenus"));
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    QTemporaryDir dir;
    GalleryDocuments documents;
    documents.questions.savePath = dir.filePath(QStringLiteral("Trip.montavio"));
    MyDocumentController& controller = documents.controller;
    Document& document = controller.openUntitledDocument();
    auto slideshow = std::make_shared<KDSlideshow>();
    document.slideshows()->append(slideshow);

    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Montavio")));
    window.resize(640, 120);
    DocumentMenus menus(window, controller);
    controller.setStateChanged([&] { menus.updateWindowState(); });
    menus.setEffectChecks(document.setEffectOption());

    window.show();
    sheet.add(QStringLiteral("window: ") + titleOf(window), window);
    const QList<QAction*> bar = window.menuBar()->actions();
    // Menus are picked by their position in the bar, so reordering the bar would put the wrong
    // menu under a caption.
    sheet.add(QStringLiteral("File, untitled"), openMenu(bar.at(1)->menu(), titleOf(window)));

    document.updateChangeCount(Document::Change::Done);
    controller.saveDocument();
    // This change comes after the save, so the later pictures show a document edited since it was
    // saved.
    document.updateChangeCount(Document::Change::Done);
    QMenu* edit = bar.at(2)->menu();
    menus.validateMenuItems();
    sheet.add(QStringLiteral("Edit, nothing selected"), openMenu(edit, titleOf(window)));
    sheet.add(QStringLiteral("Effect, option 5"), openMenu(bar.at(3)->menu(), titleOf(window)));
    sheet.add(QStringLiteral("Build"), openMenu(bar.at(4)->menu(), titleOf(window)));
    sheet.add(QStringLiteral("Help"), openMenu(bar.at(6)->menu(), titleOf(window)));
    return sheet;
}
