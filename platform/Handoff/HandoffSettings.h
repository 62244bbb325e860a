#pragma once
// Where a built movie is handed: the disc program and the media library. The user's settings
// win (a program, a library folder or a player); without them the desktop's own disc-burning
// program and music player are used when the machine has one. A hand-off that has neither offers
// no menu item.

#include <QString>
#include <QStringList>

class HandoffSettings {
public:
    // The program that takes a movie for a disc; it is run with the movie's path as its one
    // argument.
    static QString discProgram();
    static void setDiscProgram(const QString& program);
    // The folder of the user's media library; a movie is copied into it.
    static QString mediaLibraryFolder();
    static void setMediaLibraryFolder(const QString& folder);
    // The player that adds a movie to its library when it opens it (used without a folder).
    static QString mediaLibraryPlayer();
    static void setMediaLibraryPlayer(const QString& program);

    // The argument vector that hands `moviePath` to the disc program: the set one, else the
    // desktop's; empty when there is none.
    static QStringList discCommand(const QString& moviePath);
    // The same for the media library's player (used when no library folder is set).
    static QStringList mediaLibraryPlayerCommand(const QString& moviePath);

    static bool discConfigured();
    static bool mediaLibraryConfigured();
};
