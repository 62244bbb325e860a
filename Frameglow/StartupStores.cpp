#include "StartupStores.h"

#include <UserDefaults.h>

namespace {

mv::DefaultsStore timeline()
{
    return mv::DefaultsStore(QStringLiteral("timeline_"));
}

} // namespace

std::optional<QString> DefaultStartupStores::timelineDownloadFolder() const
{
    if (!timeline().contains(QStringLiteral("downloadFolderPath")))
        return std::nullopt;
    return timeline().stringFor(QStringLiteral("downloadFolderPath"));
}

void DefaultStartupStores::setTimelineDownloadFolder(const QString& folder)
{
    timeline().setString(QStringLiteral("downloadFolderPath"), folder);
}

void DefaultStartupStores::setTimelineImageAspect(double aspect)
{
    timeline().setDouble(QStringLiteral("imageAspect"), aspect);
}

void DefaultStartupStores::setTimelinePixelsPerSecond(double pixelsPerSecond)
{
    timeline().setDouble(QStringLiteral("pixelsPerSecond"), pixelsPerSecond);
}

void DefaultStartupStores::setMediaBrowserDownloadFolder(const QString& folder)
{
    mediaBrowserDownloadFolder_ = folder;
}
