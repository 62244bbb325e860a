/*
 * Brings the settings stores into a usable state at each start: a few values are written every
 * time, the rest only until the first-run flag is set. prepareSettingsAtStart makes the media
 * folders, points the stores at them and then decides whether writeFirstRunDefaults has to run.
 * The export folder, the timeline's download folder and the durations are looked at before they
 * are written; the other values are simply overwritten.
 */
#include "AppSettingsStartup.h"

#include "KDConfig.h"

#include <CodaraConfig.h>
#include <JYConfig.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {

constexpr double kTitleSeconds = 10.0;
constexpr double kPhotoSeconds = 4.0;
constexpr double kTransitionSeconds = 4.0;
constexpr double kImageAspect = 1.6;
constexpr double kPixelsPerSecond = 18.0;
constexpr double kFadeSeconds = 3.0;
constexpr float kTitleFontPoints = 50.0f;
constexpr float kSubtitleFontPoints = 35.0f;

// The family of the system font; the font database needs a GUI application.
QString systemFontName()
{
    // The cast gives null for a console application and when no application object exists at all,
    // so both get the fixed family name.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QStringLiteral("Sans Serif");
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

void keepPositive(double (*get)(), bool (*set)(double), double fallback)
{
    // The negated test also catches NaN, which a plain get() <= 0.0 would let through; 0 and
    // negative values count as unset, while a stored 2.5 stays.
    if (!(get() > 0.0))
        set(fallback);
}

} // namespace

void prepareSettingsAtStart(const MediaFolders& folders, StartupStores& stores)
{
    KDConfig::setPrefsValue(QVariant(1.0), QStringLiteral("init"));
    // Full screen is offered until an output run withdraws it; a run the program did not see to
    // its end must not keep it withdrawn.
    KDConfig::showFlowPlayAndFullButton(true);

    folders.create();
    // Only the timeline keeps a folder it already has; the media browser is pointed back at the
    // download folder on every start.
    if (!stores.timelineDownloadFolder())
        stores.setTimelineDownloadFolder(folders.download);
    stores.setMediaBrowserDownloadFolder(folders.download);

    if (!KDConfig::inited())
        writeFirstRunDefaults(folders, stores);
}

void writeFirstRunDefaults(const MediaFolders& folders, StartupStores& stores)
{
    if (!KDConfig::exportDirectory())
        KDConfig::setExportDirectory(folders.local);
    keepPositive(&JYConfig::titleDefaultDuration, &JYConfig::setTitleDefaultDuration, kTitleSeconds);
    keepPositive(&JYConfig::imageDefaultDuration, &JYConfig::setImageDefaultDuration, kPhotoSeconds);
    keepPositive(&JYConfig::transitionDefaultDuration, &JYConfig::setTransitionDefaultDuration, kTransitionSeconds);
    stores.setTimelineImageAspect(kImageAspect);
    stores.setTimelinePixelsPerSecond(kPixelsPerSecond);
    CodaraConfig::setFadeInOut(true);
    CodaraConfig::setFadeInDuration(kFadeSeconds);
    CodaraConfig::setFadeOutDuration(kFadeSeconds);
    JYConfig::setAutoCrop(true);
    JYConfig::setDefaultFontName(systemFontName());
    JYConfig::setDefaultFontSize(kTitleFontPoints);
    JYConfig::setDefaultFontColor(mv::Rgba::white());
    JYConfig::setUseCustomFont(false);
    CodaraConfig::setSubtitleFontName(QStringLiteral("Helvetica"));
    CodaraConfig::setSubtitleFontSize(kSubtitleFontPoints);
    CodaraConfig::setSubtitleFontColor(Qt::white);
    KDConfig::setInited(true);
}
