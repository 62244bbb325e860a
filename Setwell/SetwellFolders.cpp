/*
 * Gives the media folders and the record folders as free functions, with the record folders built
 * on `recordFolder` so that they share one layout and one way of being created.
 */
#include "Setwell.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// `base` / application name / `leaf`, made with its parents when missing; answered even when it
// cannot be made.
QString recordFolder(const QString& base, const QString& leaf)
{
    // With a base of /home/u/Videos, an application called App and the leaf RecordVideo, this
    // gives /home/u/Videos/App/RecordVideo.
    const QString folder = QDir(base).filePath(currentApplicationName() + QLatin1Char('/') + leaf);
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}

} // namespace

QString currentApplicationName()
{
    return Setwell::currentApplicationName();
}

QString movieFolder()
{
    return Setwell::movieFolder();
}

QString audioFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
}

QString RecordVideoFolder()
{
    return recordFolder(movieFolder(), QStringLiteral("RecordVideo"));
}

// Shares its leaf with `RecordAudioFolder` but lies under the movie folder instead of the music
// folder.
QString UWTRecordAudioFolder()
{
    return recordFolder(movieFolder(), QStringLiteral("RecordAudio"));
}

QString RecordAudioFolder()
{
    return recordFolder(audioFolder(), QStringLiteral("RecordAudio"));
}
