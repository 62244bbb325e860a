#pragma once
// The program's own codec layer and document host. The document host makes the document
// controller with its recovery folders, the main window (its controller, with the main menu in
// its title bar) and the questions.

#include "AppHost.h"
#include "DocumentMenus.h"
#include "DocumentPorts.h"
#include "MainWindowParts.h"
#include "ProjectMerge.h"
#include "MyDocumentController.h"
#include "WidgetDocumentQuestions.h"

#include <QPointer>
#include <QTimer>

#include <memory>

class BlockedWindowClose;
class HBWindowController;
class QMainWindow;

// The window's own keys are added with its parts, before its menus exist. A key that a menu item
// also carries is left to the item: two actions on one key answer neither.
void leaveMenuKeysToMenus(QMainWindow& window);

class ProgramCodecLayer final : public CodecLayer {
public:
    void initialize() override;
    void shutDown() override;
};

// The output actions: the save panel and the build sheet, the disc and media-library sheets, the
// YouTube and Facebook upload windows. A sheet is kept until the next output action, so that its
// build never reports into a released sheet.
class ExportWindowController;
class MovieSavePanel;

class ProgramOutputHost final : public OutputHost {
public:
    ~ProgramOutputHost() override;

    void buildLocalMovie(const SlideshowArrayPtr& slideshows, const QString& directory, const QString& fileName) override;
    void buildToDisc(const MovieOutput& output) override;
    void exportToMediaLibrary(const MovieOutput& output) override;
    void shareToYoutube(const MovieOutput& output, const QString& clientID, const QString& clientSecret) override;
    void shareToFacebook(const MovieOutput& output) override;

private:
    bool bringRunningBuildForward();
    void startSheet(ExportWindowController* sheet, const MovieOutput& output);
    // Gives the sheet its movie and keeps it, in place of the previous one.
    void keepSheet(ExportWindowController* sheet, const MovieOutput& output);

    QPointer<ExportWindowController> sheet_;
    // The last save panel, closed. A file chooser writes the toolkit's own settings file as it
    // goes, which can take long while a build writes its movie: it goes when the next one opens.
    QPointer<MovieSavePanel> savePanel_;
};

class ProgramDocumentHost final : public DocumentHost {
public:
    ProgramDocumentHost();
    ~ProgramDocumentHost() override;

    void makeDocumentController() override;
    void openUntitledDocument() override;

    bool isCurrentDocumentEdited() const override;
    void reopenDocument(const QString& path) override;
    void openDocument(const QString& path) override;
    bool saveCurrentDocument() override;
    void clearCurrentDocumentChanges() override;
    void askToSave(std::function<void(SavePromptAnswer)> answered) override;

    void releaseMainWindowController() override;
    void releaseCurrentDocument() override;

    // The window's parts; those not given are plain stand-ins. Set before the window opens.
    void setMainWindowParts(MainWindowPartMakers parts) { parts_ = std::move(parts); }

    QMainWindow* mainWindow() const;
    HBWindowController* windowController() const { return windowController_.get(); }
    // A message for the user on the window (once it exists).
    void showMessage(const QString& message) { questions_.showError(message); }
    // Where the recovery copies go, the preferred place first.
    static QStringList recoveryFolders();
    MyDocumentController* documentController() const { return controller_.get(); }

private:
    void documentMade(Document& document);
    // Before the program ends with a build running: whether to stop it; `proceed` when yes.
    void askBeforeEndingWork(std::function<void()> proceed);

    WidgetDocumentQuestions questions_;
    SheetMergeProgress progress_;
    ProgramOutputHost output_;
    std::unique_ptr<MyDocumentController> controller_;
    MainWindowPartMakers parts_;
    std::unique_ptr<ProjectMerge> openedMerge_;
    std::unique_ptr<HBWindowController> windowController_;
    std::unique_ptr<DocumentMenus> menus_;
    std::unique_ptr<BlockedWindowClose> blockedClose_;
    bool endQuestionOpen_ = false;
};
