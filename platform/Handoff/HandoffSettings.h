#pragma once
// Where a built movie is handed: the disc program and the media library, both chosen by the user
// in the user defaults. A hand-off that is not configured offers no menu item.

#include <QString>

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

    static bool discConfigured() { return !discProgram().trimmed().isEmpty(); }
    static bool mediaLibraryConfigured()
    {
        return !mediaLibraryFolder().trimmed().isEmpty() || !mediaLibraryPlayer().trimmed().isEmpty();
    }
};
