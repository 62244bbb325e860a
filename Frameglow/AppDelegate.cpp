/*
 * Brings up the codec layer, the document controller and the settings in that order, and at the
 * end stops work first and the codec layer last. In between, openFile() hands files to the
 * document host, directly or after the user's answer. The parts are held by reference, so their
 * owners must outlive this object.
 */
#include "AppDelegate.h"

#include "AppSettingsStartup.h"
#include "RunningWork.h"

#include <Log.h>

#include <QCoreApplication>
#include <QSysInfo>

// parts_ is declared before folders_, so it is already filled when the folders are derived from
// it; the argument has been moved from by then.
AppDelegate::AppDelegate(Parts parts)
    : parts_(std::move(parts))
    , folders_(MediaFolders::under(parts_.moviesFolder, parts_.executableName))
{
}

void AppDelegate::start()
{
    parts_.codec.initialize();
    parts_.documents.makeDocumentController();
    MV_LOG_INFO("System : {}", QSysInfo::prettyProductName().toStdString());
    MV_LOG_INFO("Application {} {}({}) launch...", parts_.executableName.toStdString(),
                QCoreApplication::applicationVersion().toStdString(),
                QCoreApplication::applicationVersion().toStdString());
    prepareSettingsAtStart(folders_, parts_.stores);
}

bool AppDelegate::openFile(const QString& path)
{
    MV_LOG_INFO("opening {}...", path.toStdString());
    // Recorded before the question, so openFilePath() gives the latest request even if the user
    // cancels.
    openFile_ = path;
    if (parts_.documents.isCurrentDocumentEdited()) {
        // Saved or thrown away, the edited project makes way for the file; Cancel keeps it.
        parts_.documents.askToSave([this, path](SavePromptAnswer answer) {
            // A cancelled or failed save stops here, so the edited project stays open.
            if (answer == SavePromptAnswer::Save && !parts_.documents.saveCurrentDocument())
                return;
            // The changes are cleared first, so the project no longer counts as edited when the
            // file is opened.
            if (answer == SavePromptAnswer::DontSave)
                parts_.documents.clearCurrentDocumentChanges();
            if (answer != SavePromptAnswer::Other)
                parts_.documents.openDocument(path);
        });
        return true;
    }
    parts_.documents.openDocument(path);
    return false;
}

void AppDelegate::terminate()
{
    // Jobs are joined before the documents and the codec layer, which they may still be using, are
    // let go.
    parts_.runningWork.cancelAndJoinAll();
    parts_.documents.releaseMainWindowController();
    parts_.documents.releaseCurrentDocument();
    parts_.codec.shutDown();
    MV_LOG_INFO("application terminate!");
}
