#pragma once
// The document controller: makes the one live document, asks before New, Open and closing throw
// away an edited project, reads projects into the live document, saves, autosaves to a recovery
// copy and offers back the project that was being edited when the program stopped.
//
// Making a document (New, Open, reopen) keeps the slideshow list: an open, and a New on an
// untitled project, clear and reuse the document itself; a New on a project that has a file
// makes a fresh untitled document that takes over the same list.
//
// A project file is read and checked before anything of the live project changes: a file that
// is not a project is refused with a message and leaves the project and its path as they were.

#include "Document.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MyDocumentController {
public:
    using DocumentFactory = std::function<std::unique_ptr<Document>(SlideshowArrayPtr)>;

    struct Parts {
        DocumentQuestions& questions;
        DocumentFactory makeDocument;
        // Where an untitled project is autosaved.
        QString recoveryFolder;
    };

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
    // is refused.
    bool openDocumentAtPath(const QString& path);
    // Copies the project at `path` into the live slideshows of the same indexes, here and now.
    bool reopenDocument(const QString& path);

    // A project without a file is saved as a new file.
    bool saveDocument();
    bool saveDocumentAs();

    // An edited project is copied to the recovery file (never over the user's own file) and stays
    // edited; a project with a file notes its path beside the copy.
    void autosave();
    QString recoveryPath() const;
    QString recoveryOriginPath() const;
    // At start, with the window up: offers back the project of the recovery file, if any.
    void offerRecovery();

    // Closing the window or quitting: asks to save an edited project; `decided` learns whether
    // to go on.
    void closeDocument(std::function<void(bool proceed)> decided);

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

    Parts parts_;
    std::unique_ptr<Document> current_;
    DocumentWindow* documentWindow_ = nullptr;
    std::function<void(Document&)> documentMade_;
    std::function<void()> stateChanged_;
};
