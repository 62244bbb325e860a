/*
 * Builds a small project in the program's main window and draws the screen, first with that window
 * alone, then with editors and other windows opened over it in turn. The photos, movie and song
 * are made in a temporary folder just before. openAndDraw handles each opening: it tells new
 * windows from those shown earlier, has screenPicture compose the picture and closes what came, so
 * that the next opening starts from the main window again. The clips must be in the timeline
 * before the editors, which are opened by clip index.
 */
#include "ScreenGallery.h"

#include "GalleryDocuments.h"
#include "GalleryMedia.h"

#include <AppSettingsStartup.h>
#include <DocumentMenus.h>
#include <EditorOpening.h>
#include <HBTimelineViewController.h>
#include <KDAudioTrack.h>
#include <KDSlideshow.h>
#include <KDTitleTrack.h>
#include <KDVideoTrack.h>
#include <MainWindowController.h>
#include <MiddleToolViewController.h>
#include <MyDocumentController.h>
#include <ProgramParts.h>
#include <TimelinePart.h>
#include <ToolBarPart.h>
#include <UserDefaults.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Blocks for up to 120 s. The result is false when the program cannot be started, is still running
// at the limit or ends with a code other than 0. -nostdin keeps it from waiting for keys, and -y
// lets it replace an existing file without asking.
bool ffmpeg(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList {"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments);
    return process.waitForFinished(120000) && process.exitCode() == 0;
}

// The windows shown, as they lie on the screen: each top-level window drawn at its place, the
// main window first, then the others in the order they were made.
QImage screenPicture(QSize screen, QWidget* mainWindow)
{
    QImage picture(screen, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0x10, 0x12, 0x16));
    QPainter painter(&picture);
    QList<QWidget*> windows {mainWindow};
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != mainWindow && widget->isVisible() && !widget->testAttribute(Qt::WA_DontShowOnScreen))
            windows << widget;
    for (QWidget* window : windows) {
        if (!window || !window->isVisible())
            continue;
        // geometry() and grab() both leave out the window manager's frame, so place and picture
        // agree.
        painter.drawPixmap(window->geometry().topLeft(), window->grab());
        // The window's edge, where a window manager would draw its frame.
        painter.setPen(QColor(0x70, 0x74, 0x7c));
        // drawRect covers one pixel more than the rectangle's width and height. For a window at x
        // 100 that is 200 wide, the lines fall on 99 and 300, just outside its own pixels 100 to
        // 299.
        painter.drawRect(window->geometry().adjusted(-1, -1, 0, 0));
    }
    // What lies outside the screen is not seen: a red line marks the screen's edge.
    painter.setPen(QPen(QColor(0xe0, 0x30, 0x30), 2));
    // The pen is two wide and centred on the line: moved in by one, the rectangle keeps the full
    // width of the line inside the picture.
    painter.drawRect(QRect(QPoint(0, 0), screen).adjusted(1, 1, -1, -1));
    return picture;
}

// Counts windows marked WA_DontShowOnScreen too, which screenPicture leaves out. The set is for
// comparing: subtracting an earlier one gives the windows that have come since, and the pointers
// of the earlier one are not followed, as those windows may be gone.
QSet<QWidget*> shownWindows()
{
    QSet<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            shown.insert(widget);
    return shown;
}

// Presses the first button of `within` whose text or tool tip is one of `names`.
bool press(QWidget* within, const QStringList& names)
{
    if (!within)
        return false;
    // The order of the names decides, not that of the buttons: with Cancel before Done, Cancel is
    // pressed where both show. The mnemonic's & is removed from a copy of the text, so the button
    // keeps it.
    for (const QString& name : names)
        for (QAbstractButton* button : within->findChildren<QAbstractButton*>())
            if (button->isVisible() && (button->text().remove(QLatin1Char('&')) == name || button->toolTip() == name)) {
                button->click();
                return true;
            }
    return false;
}

// Opens a window of the program with `open`, draws the screen once it has come, and closes it
// with `close` (or, for a window of its own, its Cancel or Done button, else by closing it). A
// window that runs its own loop is drawn and closed from inside that loop.
void openAndDraw(GallerySheet& sheet, const QString& caption, QSize screen, QWidget* mainWindow,
                 const std::function<void()>& open, const std::function<void()>& close = {})
{
    const QSet<QWidget*> before = shownWindows();
    bool drawn = false;
    const auto drawAndClose = [&] {
        if (drawn)
            return;
        // Set before spin(), which lets events through: the timer can fire again during the wait
        // and must find the work taken.
        drawn = true;
        // Laid out and its pictures read.
        spin(1500);
        // Where each window it opened lies: one the program does not place lies where the window
        // system puts it (here the screen's corner).
        QStringList places;
        for (QWidget* window : shownWindows() - before)
            places << QStringLiteral("%1 x %2 at %3, %4").arg(window->width()).arg(window->height()).arg(window->x()).arg(window->y());
        sheet.add(places.isEmpty() ? caption : caption + QStringLiteral(": ") + places.join(QStringLiteral("; ")),
                  screenPicture(screen, mainWindow));
        if (close)
            close();
        // Asks for the windows again, since `close` may already have taken some away. What is left
        // gets its button pressed or is closed; a dialog that still shows is rejected, which ends
        // its exec() loop and lets open() return.
        for (QWidget* window : shownWindows() - before) {
            if (!press(window, {QStringLiteral("Cancel"), QStringLiteral("Done"), QStringLiteral("Close")}))
                window->close();
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
                dialog->reject();
        }
        spin(200);
    };
    QTimer watcher;
    watcher.setInterval(100);
    // A window with its own loop keeps open() from returning, so code after that call would come
    // too late. The timer also fires inside that loop, sees the new window and draws and closes it
    // from there.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!(shownWindows() - before).isEmpty())
            drawAndClose();
    });
    watcher.start();
    open();
    // For an open() that returns at once: gives the timer up to 3 s to see a window, and stops
    // waiting once the picture is drawn.
    spin(3000, [&] { return drawn; });
    watcher.stop();
    // Draws now if no new window came, as with an editor inside the main window; otherwise `drawn`
    // makes this do nothing.
    drawAndClose();
}

} // namespace

GallerySheet screenSheet(QSize screen)
{
    GallerySheet sheet(QStringLiteral("Screen %1x%2").arg(screen.width()).arg(screen.height()));
    const QScreen* platformScreen = QGuiApplication::primaryScreen();
    if (!platformScreen || platformScreen->geometry().size() != screen)
        std::fprintf(stderr, "montavio-gallery: the platform's screen is not %dx%d\n", screen.width(), screen.height());
    // The store in memory is in place before the start settings are prepared, so that they begin
    // from empty defaults.
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());

    // Declared ahead of the documents and the window: locals are destroyed in reverse order, so
    // the folder with their media is removed after them.
    QTemporaryDir media;
    DefaultStartupStores stores;
    prepareSettingsAtStart(MediaFolders::under(media.filePath(QStringLiteral("Movies")), QStringLiteral("Montavio")), stores);
    QStringList photos;
    for (int i = 0; i < 4; ++i) {
        photos << media.filePath(QStringLiteral("Holiday %1.jpg").arg(i + 1));
        writePhoto(photos.last(), i, QSize(960, 640));
    }
    const QString movie = media.filePath(QStringLiteral("Beach.mp4"));
    const QString song = media.filePath(QStringLiteral("Song.m4a"));
    ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=6", "-f", "lavfi", "-i",
            "sine=frequency=440:duration=6", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
            "aac", movie});
    ffmpeg({"-f", "lavfi", "-i", "sine=frequency=330:duration=30", "-c:a", "aac", song});

    // The program's window on this screen, as a first start lays it out.
    GalleryDocuments documents;
    MyDocumentController& controller = documents.controller;
    Document& document = controller.openUntitledDocument();
    MainWindowController::Parts parts;
    parts.slideshows = document.slideshows();
    parts.makers = programPartMakers(controller);
    HBWindowController window(std::move(parts));
    window.windowDidLoad();
    DocumentMenus menus(*window.window(), controller);
    menus.setEffectChecks(document.setEffectOption());
    window.showWindow();
    QWidget* main = window.window();

    // A project with photos, the movie, a song and a title.
    auto* timeline = dynamic_cast<TimelinePart*>(window.timelineViewController());
    auto* toolBar = dynamic_cast<ToolBarPart*>(window.middleToolViewController());
    const KDSlideshowPtr slideshow = window.firstSlideshow();
    if (!timeline || !toolBar || !slideshow) {
        std::fprintf(stderr, "montavio-gallery: the program's window has no timeline or tool bar\n");
        return sheet;
    }
    timeline->controller().timelineVideoTrackAddMedias(photos + QStringList {movie}, 0, 0);
    // The medias may arrive after the call has returned, so this waits up to 20 s for a movie to
    // appear in the track. The search for clip indexes below would otherwise run on an unfinished
    // track.
    spin(20000, [&] {
        const KDVideoTrackPtr video = slideshow->videoTrack();
        for (int64_t i = 0; i < video->quartzObjectCount(); ++i)
            if (video->quartzObjectAtIndex(i)->isVideo())
                return true;
        return false;
    });
    if (!slideshow->audioTracks().empty())
        slideshow->audioTracks().front()->insertAudio(song, 0.0, 30.0);
    if (slideshow->titleTracks().empty())
        slideshow->addTitleTrack();
    slideshow->titleTracks().front()->insertTitle(QStringLiteral("Headline"), 1.0, 4.0);
    waitForTimelinePhotos(*main);
    spin(500);
    sheet.add(QStringLiteral("the main window, %1 x %2 at %3, %4")
                  .arg(main->width())
                  .arg(main->height())
                  .arg(main->x())
                  .arg(main->y()),
              screenPicture(screen, main));

    // -1 means none found, and the editors that need such a clip are then skipped. `motion` keeps
    // the first object that is no movie and whose needTransition() is false, `clip` the last
    // movie.
    int64_t motion = -1;
    int64_t clip = -1;
    const KDVideoTrackPtr video = slideshow->videoTrack();
    for (int64_t i = 0; i < video->quartzObjectCount(); ++i) {
        const KDQuartzObjectPtr object = video->quartzObjectAtIndex(i);
        if (object->isVideo())
            clip = i;
        else if (motion < 0 && !object->needTransition())
            motion = i;
    }
    MiddleToolViewController& bar = toolBar->bar();
    // Returns an opener with its own copy of the request, because the local one is gone by the
    // time openAndDraw calls it. `bar` is held by reference and outlives the openers.
    const auto editor = [&](EditorKind kind, int64_t index, int64_t offset, bool kenBurns = false) {
        EditorRequest request;
        request.kind = kind;
        request.index = index;
        request.offset = offset;
        request.kenBurnsOffered = kenBurns;
        return [&bar, request] { bar.openEditor(request); };
    };
    // For editors inside the player box: they are no top-level windows, so the closing loop of
    // openAndDraw would not reach them.
    const auto closeInBox = [&] {
        if (!press(window.playerBox(), {QStringLiteral("Cancel"), QStringLiteral("Done")}))
            std::fprintf(stderr, "montavio-gallery: the editor in the player box has no Cancel or Done\n");
        spin(300);
    };
    if (motion >= 0) {
        openAndDraw(sheet, QStringLiteral("Ken Burns editor"), screen, main, editor(EditorKind::KenBurns, motion, 0), closeInBox);
        openAndDraw(sheet, QStringLiteral("crop editor"), screen, main, editor(EditorKind::Crop, motion, 0, true), closeInBox);
    }
    if (clip >= 0)
        openAndDraw(sheet, QStringLiteral("movie trim window"), screen, main, editor(EditorKind::MovieTrim, clip, 0));
    openAndDraw(sheet, QStringLiteral("music trim window"), screen, main, editor(EditorKind::MusicTrim, 0, 0));
    openAndDraw(sheet, QStringLiteral("title editor"), screen, main, editor(EditorKind::Title, 0, 0), [&] { bar.closeSubtitleEditor(); });
    if (motion >= 0)
        openAndDraw(sheet, QStringLiteral("duration panel"), screen, main,
                    [&] { timeline->controller().timelineSettingDurationForQuartzViewAtIndex(motion); });
    openAndDraw(sheet, QStringLiteral("recording window"), screen, main, [&] { bar.soundRecord(); });
    // Finds the item by its menu role, so the picture does not depend on its text or on the menu
    // that holds it.
    openAndDraw(sheet, QStringLiteral("preferences window"), screen, main, [&] {
        for (QAction* top : window.window()->menuBar()->actions())
            if (top->menu())
                for (QAction* item : top->menu()->actions())
                    if (item->menuRole() == QAction::PreferencesRole && item->isEnabled())
                        item->trigger();
    });
    main->hide();
    return sheet;
}
