/*
 * Puts three tool bars through a series of states by calling the methods that mouse and tab
 * actions would lead to, and pictures each state. The bars talk to ports that answer without doing
 * any work. State carries over from one picture to the next within a bar, so the order of the
 * calls matters.
 */
#include "EditToolBarGallery.h"
#include "GalleryEditPorts.h"

#include <MiddleToolViewController.h>
#include <TopBarViewController.h>
#include <UserDefaults.h>

#include <QMenu>
#include <QToolButton>

GallerySheet editToolBarsSheet()
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    GallerySheet sheet(QStringLiteral("Edit tool bars"));
    StillPreview preview;
    StillRoot root;
    StillBrowser browser;
    MiddleToolViewController::Ports ports;
    // The ports are plain pointers to locals declared before the bars, so they outlive them.
    ports.preview = &preview;
    ports.timeline = &root;
    ports.mediaBrowser = &browser;

    QWidget window;
    // The bar is a local with a parent. Being declared after the window, it is destroyed first and
    // leaves the window's child list, so the window does not delete it again.
    HBMiddleToolViewController bar(ports, &window);
    bar.resize(1000, bar.height());
    bar.setPlayerContainerFrame(QRectF(600, 0, 400, 300));
    bar.updateMediaTypeContanerPosition();
    sheet.add(QStringLiteral("edit bar: nothing selected"), bar);
    bar.timelineMouseDownAtTrack(SelectionTrack::Title, 0, 0, mv::kNotFound);
    sheet.add(QStringLiteral("edit bar: a title selected"), bar);
    bar.timelineMouseDownAtTrack(SelectionTrack::Sound, 0, 0, mv::kNotFound);
    sheet.add(QStringLiteral("edit bar: a sound clip selected"), bar);
    // StillPreview only flips its running flag, so the bar shows its playing state with no player
    // behind it.
    bar.playNpause();
    sheet.add(QStringLiteral("edit bar: playing (pause shown)"), bar);

    MiddleToolViewController base(ports, &window);
    base.resize(1000, base.height());
    base.setPlayerContainerFrame(QRectF(600, 0, 400, 300));
    base.setMediaBrowserX(330);
    base.setSyncAble(true);
    base.changeMediaType(2);
    base.updateMediaTypeContanerPosition();
    sheet.add(QStringLiteral("base bar: movie tab, icon slider, fit to music"), base);

    TopBarViewController::Ports topPorts;
    topPorts.mediaBrowser = &browser;
    // Answers no for every application asked about, so the build menu does not depend on what this
    // machine has installed.
    topPorts.applicationAvailable = [](const QString&) { return false; };
    TopBarViewController top(topPorts, &window);
    top.resize(1000, top.height());
    top.updateMediaButtonPosition();
    top.changeMediaType(0);
    sheet.add(QStringLiteral("top bar: photos"), top);
    top.changeMediaType(4);
    sheet.add(QStringLiteral("top bar: titles"), top);
    QMenu* menu = top.buildButton()->menu();
    menu->adjustSize();
    sheet.add(QStringLiteral("build menu (no disc or music-library application)"), *menu);
    // Starts a fresh store again, so settings written by these bars do not carry over to the next
    // sheet.
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    return sheet;
}
