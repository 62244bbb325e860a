/*
 * Derives the five folder paths from the movies folder and the executable name without making
 * anything on disk; create() then makes the missing ones, the application folder before those
 * inside it.
 */
#include "MediaFolders.h"

#include <QDir>
#include <QFileInfo>

MediaFolders MediaFolders::under(const QString& moviesFolder, const QString& executableName)
{
    const QDir application(QDir(moviesFolder).filePath(executableName));
    return {application.path(), application.filePath(QStringLiteral("Download")),
            application.filePath(QStringLiteral("Local")), application.filePath(QStringLiteral("iDVD")),
            application.filePath(QStringLiteral("iTunes"))};
}

void MediaFolders::create() const
{
    for (const QString& folder : {application, download, local, iDVD, iTunes}) {
        if (!QFileInfo::exists(folder))
            QDir().mkpath(folder);
    }
}
