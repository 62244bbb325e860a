#pragma once
// What the application delegate drives outside itself: the codec layer and the documents with
// their window. The program's own forms live in ProgramHost; tests give fakes.

#include <QString>

#include <functional>

class CodecLayer {
public:
    virtual ~CodecLayer() = default;
    virtual void initialize() = 0;
    virtual void shutDown() = 0;
};

enum class SavePromptAnswer { Save, DontSave, Other };

class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    // Makes the shared document controller.
    virtual void makeDocumentController() = 0;
    // Opens the untitled document and its main window.
    virtual void openUntitledDocument() = 0;

    virtual bool isCurrentDocumentEdited() const = 0;
    // Reads the project file at `path` into the live document, here and now.
    virtual void reopenDocument(const QString& path) = 0;
    // Opens the project file at `path` in the window, as File > Open does.
    virtual void openDocument(const QString& path) = 0;
    // Saves the project; false when it was not saved (a cancelled panel, a failed write).
    virtual bool saveCurrentDocument() = 0;
    virtual void clearCurrentDocumentChanges() = 0;

    // Asks, attached to no window, whether to save the edited project before another is opened;
    // `answered` is called once the question is dismissed.
    virtual void askToSave(std::function<void(SavePromptAnswer)> answered) = 0;

    virtual void releaseMainWindowController() = 0;
    virtual void releaseCurrentDocument() = 0;
};
