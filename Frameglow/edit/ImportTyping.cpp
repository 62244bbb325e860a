#include "ImportTyping.h"

#include <GFPhotoReader.h>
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

// Whether the whole picture of a photo decodes. A header alone is not enough: a JPEG whose data
// is cut short or scrambled still tells its size, and would show grey where its picture is.
// Decoded at the smallest size the reader offers, which reads every part of the data quickly.
bool photoReads(const QString& path)
{
    const GFPhotoReader reader(path);
    if (reader.size().isEmpty())
        return false;
    const QImage picture = reader.read(1.0 / 8.0);
    return !picture.isNull() && reader.errorString().isEmpty();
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
        if (photoReads(localPath))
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
