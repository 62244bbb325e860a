#pragma once
// The project document: the list of slideshows the main window edits, its file, its undo
// manager and the application-wide menu actions (output, Select All, Delete, Synchronize
// Duration, the effect option, the feedback mail).
//
// The slideshow list is handed from document to document for the whole run (see
// MyDocumentController), so the slideshows that the window, the timeline and the preview observe
// are refilled in place and never replaced. An opened project reaches the document already read
// and checked; when the window's slideshow exists it is merged into it on a worker under the
// progress sheet.

#include "DocumentPorts.h"
#include "DocumentRules.h"
#include "FileStamp.h"
#include "SlideshowArray.h"

#include <Result.h>
#include <UndoManager.h>

#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ProjectMerge;
class RunningWorkRegistry;

class Document {
public:
    struct Parts {
        MergeProgress& progress;
        DocumentQuestions& questions;
        OutputHost* output = nullptr;
        RunningWorkRegistry* runningWork = nullptr;
    };

    static constexpr const char* kProjectExtension = "montavio";
    static constexpr int kExportQuality = 1023;
    static QSize iDVDExportSize() { return {1280, 720}; }
    static QSize iTunesExportSize() { return {1280, 720}; }
    static QSize facebookUploadSize() { return {1280, 720}; }
    static QSize youtubeUploadSize() { return {1920, 1080}; }

    Document(SlideshowArrayPtr slideshows, Parts parts);
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The effect option stored when none is.
    virtual uint64_t effectOption() const { return 1; }
    // Runs each time the controller hands this document out for a new or opened project.
    virtual void documentWillBeReused() { }

    const SlideshowArrayPtr& slideshows() const { return slideshows_; }
    KDSlideshowPtr firstSlideshow() const { return slideshows_->at(0); }
    KDSlideshowPtr currentSlideshow() const;
    uint64_t indexOfcurrentSlideshow() const { return indexOfcurrentSlideshow_; }
    void setIndexOfcurrentSlideshow(uint64_t index) { indexOfcurrentSlideshow_ = index; }
    // Whether the first slideshow holds nothing; a document without a slideshow is not empty.
    bool isEmptyDocument() const;
    void clearSlideshows();

    // The project file; empty for an untitled project.
    const QString& documentPath() const { return documentPath_; }
    void setDocumentPath(const QString& path);
    // The file's name without its extension, or "Untitled".
    QString displayName() const;
    // The project's file as this document last read or wrote it.
    const FileStamp& fileStamp() const { return fileStamp_; }
    void setFileStamp(const FileStamp& stamp) { fileStamp_ = stamp; }
    // Whether the project's file was changed by someone else since this document read or wrote it.
    bool fileChangedOnDisk() const;

    enum class Change { Done, Undone, Redone, Cleared };
    void updateChangeCount(Change change);
    bool isDocumentEdited() const { return changeCount_ != 0; }
    mv::UndoManager& undoManager() { return undoManager_; }
    // Called on the main thread after the path, the edited state or a merge changes.
    void setStateObserver(std::function<void()> observer) { stateObserver_ = std::move(observer); }

    void setWindow(DocumentWindow* window) { window_ = window; }
    DocumentWindow* window() const { return window_; }

    // ---- the file ----
    enum class SaveOperation { Save, SaveAs, Autosave };
    // Writes the project through a temporary file beside `path` that is renamed over it; the
    // previous file stays whole whatever happens to the write, and a failure says why in plain
    // words. A plain save or save-as records the path and the file's stamp once written.
    mv::Result<bool> writeToFile(const QString& path, SaveOperation operation);
    // The project as the bytes of its file.
    mv::Result<QByteArray> projectData() const;
    // Takes a project that was read and checked. When the window's slideshow exists the project
    // is merged into it on a worker under the progress sheet (isMerging() until done); before
    // that its slideshows are appended for the window to take.
    void readProject(std::vector<KDSlideshowPtr> project);
    // Each slideshow of the project is copied into the live one of the same index, here and now.
    void reopenProject(const std::vector<KDSlideshowPtr>& project);
    bool isMerging() const;
    static QString version();

    // ---- menu actions ----
    // Stores the class default when no effect option is stored; answers the option in force,
    // which the Effect menu checks.
    uint64_t setEffectOption();
    void effectOptionsClick(uint64_t tag);

    enum class MenuAction { DeleteSelected, SelectAll, SyncDuration };
    bool validateMenuItem(MenuAction action) const;
    void selectAll();
    void deleteSelected();
    void syncDuration();

    // The build pop-up's item; nothing for an empty project or an index that names no action.
    void buildMovieAtIndex(int64_t index);
    // The Build menu's items: the output whatever the project holds.
    void runOutput(DocumentRules::OutputAction action);
    enum class Upload { YouTube, Facebook };
    // An upload window ended: its temporary movie is removed.
    void uploadEnded(Upload upload);
    QString uploadFilePath(Upload upload) const;

    QString clientID() const;
    QString clientSecret() const;

    static QString mailBox();
    static QString mailSubject();
    static QString mailBody();
    static QString facebookLink();
    void sendMail();
    void accessFaceBookSupport();

private:
    struct TemporaryFile {
        explicit TemporaryFile(QString filePath);
        ~TemporaryFile();
        TemporaryFile(const TemporaryFile&) = delete;
        TemporaryFile& operator=(const TemporaryFile&) = delete;
        QString path;
    };

    void mergeFinished(std::uint64_t merge);
    void notifyState();
    void doExportToFolder(DocumentRules::OutputAction action);
    void doShare(Upload upload);

    SlideshowArrayPtr slideshows_;
    Parts parts_;
    QString documentPath_;
    FileStamp fileStamp_;
    int64_t changeCount_ = 0;
    uint64_t indexOfcurrentSlideshow_ = 0;
    mv::UndoManager undoManager_;
    DocumentWindow* window_ = nullptr;
    std::function<void()> stateObserver_;
    std::unique_ptr<TemporaryFile> youtubeUpload_;
    std::unique_ptr<TemporaryFile> facebookUpload_;
    // Queued calls from the merging worker reach the document through this object, so that a
    // call arriving after the document is gone is dropped.
    QObject mainThreadContext_;
    std::unique_ptr<ProjectMerge> merge_;
    std::uint64_t mergeCount_ = 0; // merges started, the current one's number
};
