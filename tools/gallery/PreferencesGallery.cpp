/*
 * Writes fixed values into a defaults store kept in memory, then opens the preferences window off
 * screen and adds one picture of it for each pane. The values are set before the window is made,
 * so that its fields can start from them.
 */
#include "PreferencesGallery.h"

#include <CodaraConfig.h>
#include <HBPreferencesWindowController.h>
#include <JYConfig.h>
#include <QApplication>
#include <QTabWidget>
#include <UserDefaults.h>
#include <memory>

GallerySheet preferencesSheet()
{
    // Comes before the setters, so that what they put into the standard defaults lands in memory.
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    JYConfig::setImageDefaultDuration(4);
    JYConfig::setTransitionDefaultDuration(2);
    JYConfig::setTitleDefaultDuration(10);
    JYConfig::setEffectOption(5);
    JYConfig::setAutoCrop(true);
    JYConfig::setDefaultFontName(QApplication::font().family());
    JYConfig::setDefaultFontSize(50);
    JYConfig::setDefaultFontColor({ 1.0, 0.85, 0.2, 1.0 });
    CodaraConfig::setFadeInOut(true);
    CodaraConfig::setFadeInDuration(3);
    CodaraConfig::setFadeOutDuration(3);
    CodaraConfig::setSubtitleFontName(QStringLiteral("Helvetica"));
    CodaraConfig::setSubtitleFontSize(35);
    CodaraConfig::setSubtitleFontColor(Qt::white);
    JYConfig::setAutoCheckSrtSubtitleFile(true);

    GallerySheet sheet(QStringLiteral("PreferencesWindowController"));
    std::unique_ptr<HBPreferencesWindowController> window(HBPreferencesWindowController::windowController(nullptr));
    // The unique_ptr owns the window: deletion on close would destroy it a second time.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    QApplication::processEvents();
    // Captions in the order of the tags; kTabCount must not exceed their number.
    const char* panes[] = { "photos", "movies", "music", "effects", "titles" };
    for (int tag = 0; tag < HBPreferencesWindowController::kTabCount; ++tag) {
        window->changeMediaType(tag);
        QApplication::processEvents();
        sheet.add(QString::fromLatin1(panes[tag]), *window);
    }
    window->hide();
    return sheet;
}
