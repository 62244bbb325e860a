/*
 * Hands a movie to a library folder or, when none is given, to a player. A copy that fails is
 * reported and not followed by the player. copyIntoFolder makes the folder, gets an unused name
 * from freeFileName and copies there; its path or error text becomes the result's detail.
 */
#include "MediaLibrary.h"

#include <Log.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

MediaLibraryResult MediaLibrary::addMovie(const QString& moviePath, const QString& folder, const QStringList& playerCommand)
{
    if (!folder.trimmed().isEmpty()) {
        const auto copy = copyIntoFolder(moviePath, folder);
        if (!copy) {
            MV_LOG_WARN("The movie cannot be added to the media library: {}", copy.error().toStdString());
            return {MediaLibraryStatus::Failed, copy.error()};
        }
        return {MediaLibraryStatus::Added, copy.value()};
    }
    if (!playerCommand.isEmpty() && !playerCommand.first().trimmed().isEmpty()) {
        const QString player = playerCommand.first();
        // The player runs on its own and only its start is known here, so Opened does not say that
        // the movie was added.
        if (!QProcess::startDetached(player, playerCommand.mid(1))) {
            MV_LOG_WARN("The media player {} cannot start", player.toStdString());
            return {MediaLibraryStatus::Failed, QStringLiteral("The player %1 cannot be started").arg(player)};
        }
        return {MediaLibraryStatus::Opened, moviePath};
    }
    return {};
}

mv::Result<QString> MediaLibrary::copyIntoFolder(const QString& moviePath, const QString& folder)
{
    if (!QFileInfo(moviePath).isFile())
        return mv::fail(QStringLiteral("The movie %1 does not exist").arg(moviePath));
    if (!QDir().mkpath(folder))
        return mv::fail(QStringLiteral("The folder %1 cannot be made").arg(folder));
    const QString target = QDir(folder).filePath(freeFileName(folder, QFileInfo(moviePath).fileName()));
    // QFile::copy does not overwrite: a file that takes the name after freeFileName looked is
    // kept, and the copy fails.
    if (!QFile::copy(moviePath, target))
        return mv::fail(QStringLiteral("The movie cannot be copied to %1").arg(target));
    return target;
}

QString MediaLibrary::freeFileName(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    const QFileInfo name(fileName);
    // Only the last suffix is split off: with "trip.v1.mov" taken, the next names are "trip.v1
    // 2.mov" and "trip.v1 3.mov".
    const QString base = name.completeBaseName();
    const QString suffix = name.suffix().isEmpty() ? QString() : QStringLiteral(".") + name.suffix();
    QString candidate = fileName;
    for (int n = 2; dir.exists(candidate); ++n)
        candidate = QStringLiteral("%1 %2%3").arg(base).arg(n).arg(suffix);
    return candidate;
}
