#pragma once
// The application's media folders: Movies / <executable name> and its "Download", "Local",
// "iDVD" and "iTunes" folders.

#include <QString>

struct MediaFolders {
    QString application;
    QString download;
    QString local;
    QString iDVD;
    QString iTunes;

    static MediaFolders under(const QString& moviesFolder, const QString& executableName);

    // Makes each folder that does not exist yet, in order, with its parents. A folder that
    // cannot be made is left out; the program goes on with its path.
    void create() const;
};
