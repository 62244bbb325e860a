#pragma once
// The document controller: makes the one live document, asks before New, Open and closing throw
// away an edited project, reads projects into the live document, saves, autosaves to a recovery
// copy and offers back the projects that were being edited when a run of the program stopped.
//
// Only Save, Save As and the save questions write the user's file. An edited project is copied
// to the recovery store a few seconds after each change (and at the latest a while after the
// first one that is not yet copied), never while a save question is open; the copy is made on
// the main thread and written by a worker. A copy that cannot be written in its place falls back
// on the next one, and the user is told once.
//
// Making a document (New, Open, reopen) keeps the slideshow list: an open, and a New on an
// untitled project, clear and reuse the document itself; a New on a project that has a file
// makes a fresh untitled document that takes over the same list.
//
// A project file is read and checked before anything of the live project changes: a file that
// is not a project is refused with a message and leaves the project and its path as they were.

#include "AutosaveWriter.h"
#include "Document.h"
#include "RecoveryStore.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class MyDocumentController {
public:
    using DocumentFactory = std::function<std::unique_ptr<Document>(SlideshowArrayPtr)>;

    struct Parts {
        DocumentQuestions& questions;
        DocumentFactory makeDocument;
        // Where recovery copies go, the preferred place first (see RecoveryStore); none, no copies.
        QStringList recoveryFolders;
        // The quiet time after a change before the project is copied, and the longest time a
        // change waits for its copy while changes keep coming.
        int autosaveDelayMs = kAutosaveDelayMs;
        int autosaveLongestWaitMs = kAutosaveLongestWaitMs;
        // This run's identity; the current process's when empty.
        QString instance = {};
    };

    static constexpr int kAutosaveDelayMs = 3000;
    static constexpr int kAutosaveLongestWaitMs = 20000;

    explicit MyDocumentController(Parts parts);
    ~MyDocumentController();
    MyDocumentController(const MyDocumentController&) = delete;
    MyDocumentController& operator=(const MyDocumentController&) = delete;

    Document* currentDocument() const { return current_.get(); }
    // The current document's undo manager; none without a document.
    mv::UndoManager* currentUndoManager() const { return current_ ? &current_->undoManager() : nullptr; }

    // The window whose tool bar answers Delete and Select All: given to the current document and
    // to every document made after it; none takes it back.
    void setDocumentWindow(DocumentWindow* window);

    // Called with each document made (once per document), to give it its window and menus.
    void setDocumentMade(std::function<void(Document&)> made) { documentMade_ = std::move(made); }
    // Called whenever the current document's path or edited state changes, or it is replaced.
    void setStateChanged(std::function<void()> changed) { stateChanged_ = std::move(changed); }

    // The untitled document of the start.
    Document& openUntitledDocument();

    // Asks to save an edited project (save, don't save, cancel); saved or thrown away, the project
    // is cleared for a new one.
    void newDocument();
    // Asks to save an edited project, then lets the user choose the project to open.
    void openDocument();
    // Reads the project at `path` into the live document; false, with a message, when the file
    // is refused. Media files the project names that are not there are listed, each once.
    bool openDocumentAtPath(const QString& path);
    // Open Recent: a project that is not there any more is said to be missing (its entry stays,
    // for a disk that comes back); an edited project is saved or thrown away first.
    void openRecentDocument(const QString& path);
    // Copies the project at `path` into the live slideshows of the same indexes, here and now.
    bool reopenDocument(const QString& path);

    // A project without a file is saved as a new file.
    bool saveDocument();
    bool saveDocumentAs();

    // Makes the recovery copy of an edited project now (never over the user's own file); the
    // project stays edited. A project with a file notes its path beside the copy.
    void autosave();
    // Waits until the copies asked for are written: before the program ends.
    void finishAutosaves();
    // The path this program's copy of the current project has in the preferred folder.
    QString recoveryPath() const;
    RecoveryStore& recoveryStore() { return *store_; }
    // At start, with the window up: offers back the projects of the copies that ended runs left,
    // newest first, until one is restored; the others wait for the next start.
    void offerRecovery();

    // Asks whether to save the edited project (save, don't save, cancel); no autosave is made
    // while the question is open.
    void askToSave(std::function<void(SaveAnswer)> answered);
    bool isSaveQuestionOpen() const { return questionOpen_; }

    // Closing the window or quitting: asks to save an edited project; `decided` learns whether
    // to go on.
    void closeDocument(std::function<void(bool proceed)> decided);
    // Ending without questions (the session is ending): an edited project gets a last recovery
    // copy, written before this returns.
    void endWithoutQuestions();

    // Whether a file action may run now (not while an opened project is being merged).
    bool isBusy() const;

private:
    Document& makeDocument();
    void initialise(Document& document);
    void proceedNew();
    void runOpenPanel();
    mv::Result<std::vector<KDSlideshowPtr>> readProjectFile(const QString& path);
    bool write(const QString& path, Document::SaveOperation operation);
    void removeRecovery();
    void notifyState();
    void scheduleAutosave();
    void writeCopy();
    void autosaveWritten(const AutosaveWriter::Outcome& outcome);
    bool restore(const RecoveryCopy& copy);

    Parts parts_;
    std::unique_ptr<RecoveryStore> store_;
    // Outcomes of the writer reach the main thread through this object, which outlives it.
    QObject mainThreadContext_;
    std::unique_ptr<AutosaveWriter> writer_;
    QTimer quietTimer_;
    QTimer longestWaitTimer_;
    bool questionOpen_ = false;
    bool ending_ = false;
    // What the user was last told about the autosaves: nothing, a fallback folder, or a failure.
    enum class AutosaveTold { Nothing, FellBack, Failed };
    AutosaveTold autosaveTold_ = AutosaveTold::Nothing;
    std::unique_ptr<Document> current_;
    DocumentWindow* documentWindow_ = nullptr;
    std::function<void(Document&)> documentMade_;
    std::function<void()> stateChanged_;
};
