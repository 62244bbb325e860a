#pragma once
// The program's own codec layer and document host. Until the project document and its main
// window exist, the document host opens a plain main window and holds an untitled project that
// is never edited.

#include "AppHost.h"

#include <QPointer>

#include <memory>

class QMainWindow;

class ProgramCodecLayer final : public CodecLayer {
public:
    void initialize() override;
    void shutDown() override;
};

class ProgramDocumentHost final : public DocumentHost {
public:
    ProgramDocumentHost();
    ~ProgramDocumentHost() override;

    void makeDocumentController() override;
    void openUntitledDocument() override;

    bool isCurrentDocumentEdited() const override;
    void reopenDocument(const QString& path) override;
    void saveCurrentDocument() override;
    void clearCurrentDocumentChanges() override;
    void askToSave(std::function<void(SavePromptAnswer)> answered) override;

    void releaseMainWindowController() override;
    void releaseCurrentDocument() override;

    QMainWindow* mainWindow() const;

private:
    std::unique_ptr<QMainWindow> mainWindow_;
};
