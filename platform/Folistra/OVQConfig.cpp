/*
 * Keeps the browser's settings in one shared structure that the static accessors read and write
 * directly. There is no lock and no change signal, so calls belong on one thread and code that
 * holds an earlier value must ask again.
 */
#include "OVQConfig.h"

#include "OVQMediaType.h"

namespace {

struct Values {
    QString downloadFolder;
    bool appInActive = false;
    int scrollerSize = 0;
    // Empty means that no colour was set, which no real colour, black or transparent included,
    // could express.
    std::optional<QColor> spliterLineColor;
    std::optional<QColor> outlineSelectItemColor;
};

Values& values()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static Values shared;
    return shared;
}

} // namespace

QStringList OVQAllMediaTypes()
{
    return {kOVQMediaTypeImage, kOVQMediaTypeAudio, kOVQMediaTypeMovie, kOVQMediaTypeEffect, kOVQMediaTypeSubtitle};
}

void OVQConfig::setDownloadFolderPath(const QString& path)
{
    values().downloadFolder = path;
}

QString OVQConfig::downloadFolderPath()
{
    return values().downloadFolder;
}

void OVQConfig::setAppInActive(bool inactive)
{
    values().appInActive = inactive;
}

bool OVQConfig::appInActive()
{
    return values().appInActive;
}

void OVQConfig::setScrollerSize(int size)
{
    values().scrollerSize = size;
}

int OVQConfig::scrollerSize()
{
    return values().scrollerSize;
}

void OVQConfig::setSpliterLineColor(std::optional<QColor> color)
{
    values().spliterLineColor = color;
}

std::optional<QColor> OVQConfig::spliterLineColor()
{
    return values().spliterLineColor;
}

void OVQConfig::setOutlineSelectItemColor(std::optional<QColor> color)
{
    values().outlineSelectItemColor = color;
}

std::optional<QColor> OVQConfig::outlineSelectItemColor()
{
    return values().outlineSelectItemColor;
}

bool OVQConfig::isRXTarget()
{
    // A constant with no setter behind it.
    return false;
}
