#include "iTunesExportWindowController.h"

#include <HandoffSettings.h>
#include <MediaLibrary.h>

void iTunesExportWindowController::renderSucceed(const QString& path)
{
    // The sheet closes on the main thread; the copy is disk work, kept off it.
    ExportWindowController::renderSucceed(path);
    if (stoppedByUser())
        return;
    MediaLibrary::addMovie(path, HandoffSettings::mediaLibraryFolder(), HandoffSettings::mediaLibraryPlayerCommand(path));
}
