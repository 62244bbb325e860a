#pragma once
// The media-library hand-off: a built movie is copied into the user's library folder, or, when
// there is none, opened with the player (an argument vector, no shell), which adds it to its
// library.

#include <Result.h>

#include <QString>

enum class MediaLibraryStatus {
    Added,         // copied into the library folder
    Opened,        // handed to the player
    NotConfigured, // neither a folder nor a player is set
    Failed,        // the copy or the player's start failed
};

struct MediaLibraryResult {
    MediaLibraryStatus status = MediaLibraryStatus::NotConfigured;
    // The library's copy, or why it failed.
    QString detail;
};

class MediaLibrary {
public:
    // Hands the movie to the library: copied into `folder` when one is given (on the calling
    // thread, a worker's), else started as `playerCommand` (which names the movie).
    static MediaLibraryResult addMovie(const QString& moviePath, const QString& folder, const QStringList& playerCommand);

    // Copies the movie into the folder (made when missing) under its own name, or, when that is
    // taken, "<name> 2.<ext>", "<name> 3.<ext>" ...; the copy's path.
    static mv::Result<QString> copyIntoFolder(const QString& moviePath, const QString& folder);
    // The first name of that series that the folder does not hold.
    static QString freeFileName(const QString& folder, const QString& fileName);
};
