#pragma once
// The application's start-up, its answers to file-open requests and its shut-down.

#include "AppHost.h"
#include "MediaFolders.h"

#include <QString>

class RunningWorkRegistry;
class StartupStores;

class AppDelegate {
public:
    struct Parts {
        CodecLayer& codec;
        DocumentHost& documents;
        StartupStores& stores;
        RunningWorkRegistry& runningWork;
        // The user's Movies folder and the executable's name, which name the media folders.
        QString moviesFolder;
        QString executableName;
    };

    explicit AppDelegate(Parts parts);

    // Codec layer, document controller, log lines, media folders and settings.
    void start();

    // A request to open `path` (the command line, a file manager, a second start). An unedited
    // project makes way for it at once (answer false); an edited one is first saved or thrown
    // away as the user answers (answer true), and Cancel keeps it.
    bool openFile(const QString& path);
    const QString& openFilePath() const { return openFile_; }

    // Stops running work, lets go of the window and the document, then ends the codec layer.
    void terminate();

    const MediaFolders& mediaFolders() const { return folders_; }

private:
    Parts parts_;
    MediaFolders folders_;
    QString openFile_;
};
