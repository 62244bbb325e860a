#include "MainWindowGallery.h"

#include "GalleryDocuments.h"
#include "GalleryMedia.h"

#include <AppSettingsStartup.h>
#include <DocumentMenus.h>
#include <HBDocument.h>
#include <HBTimelineViewController.h>
#include <MainWindowController.h>
#include <MyDocumentController.h>
#include <OVQMediaType.h>
#include <OVQMediaViewController.h>
#include <ProgramParts.h>
#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <TimelinePart.h>
#include <UserDefaults.h>
#include <VRImageBrowserView.h>

namespace {

// Silence as a mono 16-bit WAVE file.
void writeSound(const QString& path, int seconds)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const quint32 rate = 8000;
    const quint32 bytes = rate * 2 * static_cast<quint32>(seconds);
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    file.write(QByteArray(static_cast<qsizetype>(bytes), '\0'));
}

// The window on a screen of `screen`, with a folder of photos and one of sound.
GallerySheet mainWindowSheet(QSize screen)
{
    GallerySheet sheet(QStringLiteral("MainWindow %1x%2").arg(screen.width()).arg(screen.height()));
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    QTemporaryDir media;
    DefaultStartupStores stores;
    prepareSettingsAtStart(MediaFolders::under(media.filePath(QStringLiteral("Movies")), QStringLiteral("Montavio")), stores);
    for (int i = 0; i < 14; ++i)
        writePhoto(media.filePath(QStringLiteral("Holiday %1.jpg").arg(i + 1, 2, 10, QChar(u'0'))), i, QSize(640, 427));
    GalleryDocuments documents;
    MyDocumentController& controller = documents.controller;
    Document& document = controller.openUntitledDocument();
    MainWindowController::Parts parts;
    parts.slideshows = document.slideshows();
    parts.screens = [screen] { return QList<QRect> {QRect(QPoint(), screen)}; };
    parts.makers = programPartMakers(controller);
    HBWindowController window(std::move(parts));
    window.windowDidLoad();
    // A small project: the first photos dropped on the timeline.
    if (auto* timeline = dynamic_cast<TimelinePart*>(window.timelineViewController())) {
        QStringList photos;
        for (int i = 0; i < 5; ++i)
            photos << media.filePath(QStringLiteral("Holiday %1.jpg").arg(i + 1, 2, 10, QChar(u'0')));
        timeline->controller().timelineVideoTrackAddMedias(photos, 0, 0);
        spin(10000, [&] { return window.firstSlideshow()->videoTrack()->quartzObjectCount() > 0; });
    }
    DocumentMenus menus(*window.window(), controller);
    menus.setEffectChecks(document.setEffectOption());
    OVQMediaViewController* browser = window.mediaViewController();
    browser->addFolder(QString(kOVQMediaTypeImage), media.path());
    const QString image(kOVQMediaTypeImage);
    spin(10000, [&] { return browser->shownItems(image).size() == 14; });
    VRImageBrowserView* grid = browser->browserForMedia(image);
    window.window()->show();
    spin(5000, [&] {
        for (const OVQMediaItem& item : browser->shownItems(image)) {
            if (!grid->loader().isCached(item.path))
                return false;
        }
        return true;
    });
    spin(200);
    sheet.add(QStringLiteral("first window: %1 x %2").arg(window.window()->width()).arg(window.window()->height()),
              *window.window());
    return sheet;
}

// The browser beside the window, one state per media type.
GallerySheet browserSheet()
{
    GallerySheet sheet(QStringLiteral("OVQMediaViewController"));
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    QTemporaryDir media;
    for (int i = 0; i < 9; ++i)
        writePhoto(media.filePath(QStringLiteral("Photo %1.jpg").arg(i + 1)), i + 3, QSize(640, 427));
    for (int i = 0; i < 4; ++i)
        writeSound(media.filePath(QStringLiteral("Song %1.wav").arg(i + 1)), 20 + i * 47);
    MainWindowController::Parts parts;
    parts.slideshows = std::make_shared<SlideshowArray>();
    parts.screens = [] { return QList<QRect> {QRect(0, 0, 1440, 900)}; };
    HBWindowController window(std::move(parts));
    window.windowDidLoad();
    OVQMediaViewController* browser = window.mediaViewController();
    browser->setParent(nullptr);
    browser->resize(660, 420);
    browser->show();
    for (const QString& type : {QString(kOVQMediaTypeImage), QString(kOVQMediaTypeAudio)})
        browser->addFolder(type, media.path());
    for (const QString& type : browser->mediaTypes()) {
        browser->selectTabViewItemWithIdentifier(type);
        spin(8000, [&] {
            const QList<OVQMediaItem> items = browser->shownItems(type);
            VRImageBrowserView* grid = browser->browserForMedia(type);
            if (items.isEmpty())
                return false;
            for (const OVQMediaItem& item : items) {
                const QString shown = item.thumbnail.isEmpty() ? item.path : item.thumbnail;
                if (!grid->loader().isCached(shown))
                    return false;
            }
            if (type == QLatin1String(kOVQMediaTypeAudio))
                return items.first().durationUs >= 0;
            return true;
        });
        spin(100);
        sheet.add(type, *browser);
    }
    browser->setParent(window.mainView());
    return sheet;
}

} // namespace

void appendMainWindowSheets(std::vector<GallerySheetMaker>& sheets)
{
    sheets.push_back({QStringLiteral("MainWindow1440x900"), [] { return mainWindowSheet(QSize(1440, 900)); }});
    sheets.push_back({QStringLiteral("MainWindow1920x1080"), [] { return mainWindowSheet(QSize(1920, 1080)); }});
    sheets.push_back({QStringLiteral("OVQMediaViewController"), browserSheet});
}
