/*
 * Passes the timeline's settings straight to TLConfig, which also answers for the timeline's
 * download folder, while the media browser's download folder is kept in a member of this object
 * instead.
 */
#include "StartupStores.h"

#include <TLConfig.h>

std::optional<QString> DefaultStartupStores::timelineDownloadFolder() const
{
    return TLConfig::downloadFolderPath();
}

void DefaultStartupStores::setTimelineDownloadFolder(const QString& folder)
{
    TLConfig::setDownloadFolderPath(folder);
}

void DefaultStartupStores::setTimelineImageAspect(double aspect)
{
    TLConfig::setImageAspect(aspect);
}

void DefaultStartupStores::setTimelinePixelsPerSecond(double pixelsPerSecond)
{
    TLConfig::setPixelsPerSecond(pixelsPerSecond);
}

void DefaultStartupStores::setMediaBrowserDownloadFolder(const QString& folder)
{
    mediaBrowserDownloadFolder_ = folder;
}
