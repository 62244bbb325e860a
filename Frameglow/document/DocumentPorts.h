#pragma once
// What the document reaches outside itself, each behind a small interface: the main window's
// tool bar, the progress sheet, the questions put to the user and the output windows. The
// program gives the window forms; tests give fakes that record and answer.

#include "RecoveryStore.h"
#include "SlideshowArray.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// The document's main window, as far as the document's menu actions reach it.
class DocumentWindow {
public:
    virtual ~DocumentWindow() = default;

    // The tool bar's answers that enable Delete and Select All.
    virtual bool deleteAble() const = 0;
    virtual bool hasSelectedObject() const = 0;
    // The tool bar's switch for fitting the picture to the music.
    virtual void setSyncAble(bool syncAble) = 0;

    virtual void selectAll() = 0;
    virtual void deleteSelected() = 0;
    virtual void syncAudioDuration() = 0;
};

// The shared progress sheet, shown over the document's window while an opened project is
// merged. Called from the merging worker.
class MergeProgress {
public:
    virtual ~MergeProgress() = default;
    virtual void start(const QString& message) = 0;
    virtual void close() = 0;
};

enum class SaveAnswer { Save, DontSave, Cancel };
enum class ChangedFileAnswer { SaveOver, SaveAs, Cancel };

// The questions and messages of the document's file actions.
class DocumentQuestions {
public:
    virtual ~DocumentQuestions() = default;

    // Whether to save the edited project first ("Lan_Save", "Lan_NoSave", "Lan_Cancel").
    virtual void askToSave(std::function<void(SaveAnswer)> answered) = 0;
    // The project file to open; nothing when the user cancels.
    virtual std::optional<QString> chooseProjectToOpen() = 0;
    // Where to save the project; nothing when the user cancels.
    virtual std::optional<QString> chooseProjectSavePath(const QString& suggestedName) = 0;
    // Whether to restore a project that was being edited when a run of the program stopped; a
    // copy not restored is set aside.
    virtual bool offerRecovery(const RecoveryCopy& copy) = 0;
    // The project's file was changed by someone else since it was opened or saved: whether to
    // save over it, save elsewhere, or not save.
    virtual ChangedFileAnswer askToSaveOverChangedFile(const QString& path) = 0;
    virtual void showError(const QString& message) = 0;
    // Opens an address (the feedback mail, the support page) with the desktop.
    virtual void openURL(const QString& url) = 0;
};

// One movie to be made from the project.
struct MovieOutput {
    SlideshowArrayPtr slideshows;
    QString path;
    QSize size;
    QString format;
    int quality = 0;
    // Uploads only: called on the main thread once the upload window is done with the movie
    // (uploaded, failed or stopped), so that the temporary movie can go.
    std::function<void()> ended;
};

// The output windows: the build sheet and the upload windows.
class OutputHost {
public:
    virtual ~OutputHost() = default;

    // The save panel with the output settings, then the build sheet. A cancelled panel stores
    // YES again as the full-screen setting.
    virtual void buildLocalMovie(const SlideshowArrayPtr& slideshows, const QString& directory,
                                 const QString& fileName) = 0;
    virtual void buildToDisc(const MovieOutput& output) = 0;
    virtual void exportToMediaLibrary(const MovieOutput& output) = 0;
    // The upload windows call the output's `ended` when they are done with the movie.
    virtual void shareToYoutube(const MovieOutput& output, const QString& clientID, const QString& clientSecret) = 0;
    virtual void shareToFacebook(const MovieOutput& output) = 0;
};
