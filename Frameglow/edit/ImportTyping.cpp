#include "ImportTyping.h"

#include <LocalFile.h>
#include <Localization.h>
#include <QMMediaInfoManager.h>

#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QUrl>

namespace {

// What stands for a problem when a file cannot be opened at all.
ImportProblem openProblem(const QString& localPath)
{
    return codara::openLocalFile(localPath) ? ImportProblem::None : ImportProblem::Missing;
}

bool namedAsMovie(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.name().startsWith(QLatin1String("video/"));
}

} // namespace

bool isDeviceCaptureFile(const QString& path)
{
    return path.contains(QLatin1String("DeviceCapture://"));
}

bool isWebAddress(const QString& path)
{
    const QUrl url(path, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool hasImageExtension(const QString& path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toUtf8();
    return !suffix.isEmpty() && QImageReader::supportedImageFormats().contains(suffix);
}

TypedFile typeForVideoLane(const QString& localPath)
{
    if (const ImportProblem problem = openProblem(localPath); problem != ImportProblem::None)
        return {ImportKind::Unusable, problem};
    if (hasImageExtension(localPath)) {
        auto file = codara::openLocalFile(localPath);
        QImageReader reader(file.value().get(), codara::imageFormatHint(localPath));
        if (reader.canRead() && reader.size().isValid())
            return {ImportKind::Image, ImportProblem::None};
        return {ImportKind::Unusable, ImportProblem::Damaged};
    }
    if (QMMediaInfoManager::canOpenFile(localPath)) {
        if (QMMediaInfoManager(localPath).hasVideo())
            return {ImportKind::Movie, ImportProblem::None};
        return {ImportKind::Unusable, ImportProblem::Unsupported};
    }
    return {ImportKind::Unusable, namedAsMovie(localPath) ? ImportProblem::Damaged : ImportProblem::Unsupported};
}

TypedFile typeForSoundLane(const QString& localPath)
{
    if (const ImportProblem problem = openProblem(localPath); problem != ImportProblem::None)
        return {ImportKind::Unusable, problem};
    if (QMMediaInfoManager::canOpenFile(localPath) && QMMediaInfoManager(localPath).hasAudio())
        return {ImportKind::Sound, ImportProblem::None};
    return {ImportKind::Unusable, ImportProblem::Unsupported};
}

QString problemText(ImportProblem problem)
{
    switch (problem) {
    case ImportProblem::None:
        return {};
    case ImportProblem::Missing:
        return mv::localizedString(QStringLiteral("Lan_ImportFileMissing"));
    case ImportProblem::Damaged:
        return mv::localizedString(QStringLiteral("Lan_ImportFileDamaged"));
    case ImportProblem::Unsupported:
        return mv::localizedString(QStringLiteral("Lan_ImportFileUnsupported"));
    case ImportProblem::NotDownloaded:
        return mv::localizedString(QStringLiteral("Lan_ImportFileNotDownloaded"));
    }
    return {};
}
