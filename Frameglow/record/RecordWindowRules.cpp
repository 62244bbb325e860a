#include "RecordWindowRules.h"

#include <CaptureDevice.h>

#include <QDir>

#include <algorithm>
#include <cmath>

double meterLevel(float decibels)
{
    return std::min(1.0, (static_cast<double>(decibels) + 100.0) / 100.0);
}

bool reachedAutoStop(CaptureTime recorded, bool autoStop, uint64_t minutes, uint64_t seconds)
{
    if (!autoStop || !recorded.isValid())
        return false;
    const double limit = static_cast<double>(minutes * 60 + seconds + 1);
    return recorded.seconds() >= limit;
}

QString recordFileName(const QDateTime& when, bool audioEnable, bool videoEnable)
{
    const bool soundOnly = audioEnable && !videoEnable;
    return when.toString(QStringLiteral("yyyyMMddHHmmss")) + (soundOnly ? QStringLiteral(".m4a") : QStringLiteral(".mov"));
}

QString recordFolderPath(const QString& moviesFolder, const QString& executableName, bool audio)
{
    return QDir(moviesFolder).filePath(executableName + QLatin1Char('/')
                                       + (audio ? QStringLiteral("RecordAudio") : QStringLiteral("RecordVideo")));
}

QString deviceItemTitle(DeviceItem item, const QString& description)
{
    switch (item) {
    case DeviceItem::Microphone:
        return description.isEmpty() ? QStringLiteral("Microphone") : description;
    case DeviceItem::ComputerSound:
        return description.isEmpty() ? QStringLiteral("Computer sound")
                                     : QStringLiteral("Computer sound (%1)").arg(description);
    case DeviceItem::InstallLoopback:
        return QStringLiteral("Computer sound (not available)");
    }
    return {};
}

DeviceMenuState initialDeviceMenu(bool loopbackInstalled, int64_t storedIndex)
{
    if (loopbackInstalled)
        return {DeviceItem::ComputerSound, false, storedIndex >= 2 ? 2 : 1};
    return {DeviceItem::InstallLoopback, true, 1};
}

QString deviceNameForItem(DeviceItem item)
{
    switch (item) {
    case DeviceItem::Microphone:
        return kMicrophoneDeviceName;
    case DeviceItem::ComputerSound:
        return kLoopbackDeviceName;
    case DeviceItem::InstallLoopback:
        return {};
    }
    return {};
}

QRectF screenCropRect(const QRectF& frame)
{
    double width = std::trunc(frame.width());
    const double height = std::trunc(frame.height());
    const auto whole = static_cast<int64_t>(width);
    if (whole % 4 != 0)
        width = static_cast<double>(whole + (4 - whole % 4));
    return {frame.x(), frame.y(), width, height};
}

QUrl audioletDownloadAddress(const QString& site)
{
    QUrl address(site.trimmed());
    if (!address.isValid() || address.host().isEmpty())
        address = QUrl(kDefaultAudioletDownloadSite);
    QUrl result;
    result.setScheme(address.scheme());
    result.setHost(address.host());
    result.setPort(address.port());
    result.setPath(QStringLiteral("/downloads/Audiolet.pkg"));
    return result;
}
