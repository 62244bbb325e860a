/*
 * Ties the document, its main window, the menus and the output sheets together and fixes the order
 * in which they come and go. ProgramDocumentHost makes the document controller first, then the
 * window over the document's slideshows, then the menus over both, and takes the menus down before
 * the window and the controller. ProgramOutputHost holds one output sheet at a time and turns each
 * new request away while that sheet is building. Work that should not be cut short unasked is
 * found through the shared RunningWorkRegistry, which askBeforeEndingWork consults.
 */
#include "ProgramHost.h"

#include "BlockedWindowClose.h"
#include "ExportWindowController.h"
#include "FaceBookShareWindowController.h"
#include "HBDocument.h"
#include "HandoffMenuItems.h"
#include "MovieSavePanel.h"
#include "iDVDWindowController.h"
#include "iTunesExportWindowController.h"
#include "KDConfig.h"
#include "KDProgressWinController.h"
#include "MainWindowController.h"
#include "ProgramParts.h"
#include "RunningWork.h"
#include "YoutubeShareWindowController.h"

#include <Localization.h>
#include <Log.h>
#include <QMCodec.h>
#include <SystemPaths.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

// Qt calls a key that two actions share ambiguous and triggers neither, so a key held by a menu
// item is taken from the window's other actions. An action with Ctrl+S and F2 keeps F2 when a menu
// has Ctrl+S.
void leaveMenuKeysToMenus(QMainWindow& window)
{
    QList<QKeySequence> menuKeys;
    QList<QAction*> menuItems;
    if (QMenuBar* bar = window.menuBar()) {
        for (QMenu* menu : bar->findChildren<QMenu*>()) {
            for (QAction* item : menu->actions()) {
                menuItems.append(item);
                menuKeys.append(item->shortcuts());
            }
        }
    }
    for (QAction* action : window.actions()) {
        // The same action may sit in a menu and on the window; its keys are the menu's own and
        // must stay.
        if (menuItems.contains(action))
            continue;
        QList<QKeySequence> kept;
        for (const QKeySequence& key : action->shortcuts())
            if (!menuKeys.contains(key))
                kept.append(key);
        if (kept.size() != action->shortcuts().size())
            action->setShortcuts(kept);
    }
}

void ProgramCodecLayer::initialize()
{
    QMInitCodec();
}

void ProgramCodecLayer::shutDown()
{
    QMUnInitCodec();
}

ProgramOutputHost::~ProgramOutputHost()
{
    delete sheet_.data();
    delete savePanel_.data();
}

// True tells the caller to drop its request. Each output method asks this first, because keepSheet
// deletes whatever sheet is there.
bool ProgramOutputHost::bringRunningBuildForward()
{
    if (!sheet_ || !sheet_->isBuilding())
        return false;
    // One build at a time: the one running is shown, not replaced.
    sheet_->show();
    sheet_->raise();
    sheet_->activateWindow();
    return true;
}

void ProgramOutputHost::startSheet(ExportWindowController* sheet, const MovieOutput& output)
{
    keepSheet(sheet, output);
    sheet->begin();
}

void ProgramOutputHost::keepSheet(ExportWindowController* sheet, const MovieOutput& output)
{
    // The previous sheet's build has ended: the sheets are modal to the document's window.
    delete sheet_.data();
    sheet_ = sheet;
    // The sheet gets the whole output before its work starts: startSheet calls begin only after
    // this, and the two sharing methods do not call begin themselves.
    sheet->setSlideshows(output.slideshows);
    sheet->setExportFilePath(output.path);
    sheet->setExportFormat(output.format);
    sheet->setExportResolution(QSizeF(output.size));
    sheet->setExportQuality(output.quality);
}

void ProgramOutputHost::buildLocalMovie(const SlideshowArrayPtr& slideshows, const QString& directory, const QString& fileName)
{
    if (bringRunningBuildForward())
        return;
    // Taken before the panel opens, so the build sheet later hangs on the window the request came
    // from and not on the panel.
    QWidget* window = QApplication::activeWindow();
    delete savePanel_.data();
    auto* panel = new MovieSavePanel(window, directory, fileName);
    savePanel_ = panel;
    // The panel opens without blocking, so the rest happens here once it is finished. The panel is
    // also the context object: deleting it ends this connection.
    QObject::connect(panel, &QFileDialog::finished, panel, [this, panel, window, slideshows](int result) {
        // An accepted panel with an empty path counts as cancelled; either way no build follows,
        // so the full-screen permission is given back here.
        if (result != QDialog::Accepted || panel->moviePath().isEmpty()) {
            KDConfig::showFlowPlayAndFullButton(true);
            return;
        }
        OutputSettingViewController& settings = *panel->settingsView();
        const QSizeF size = settings.selectResolution();
        startSheet(new ExportWindowController(window),
                   MovieOutput {slideshows, panel->moviePath(), size.toSize(), settings.selectFormat(),
                                settings.selectQuality(), {}});
    });
    panel->open();
}

void ProgramOutputHost::buildToDisc(const MovieOutput& output)
{
    if (bringRunningBuildForward())
        return;
    startSheet(new iDVDWindowController(QApplication::activeWindow()), output);
}

void ProgramOutputHost::exportToMediaLibrary(const MovieOutput& output)
{
    if (bringRunningBuildForward())
        return;
    startSheet(new iTunesExportWindowController(QApplication::activeWindow()), output);
}

void ProgramOutputHost::shareToYoutube(const MovieOutput& output, const QString& clientID, const QString& clientSecret)
{
    if (bringRunningBuildForward())
        return;
    QWidget* window = QApplication::activeWindow();
    auto* sheet = new YoutubeShareWindowController(window);
    keepSheet(sheet, output);
    sheet->setUploadEnded(output.ended);
    // The credentials and the callback must be in place before signInYoutube, the last call.
    sheet->setClientID(clientID);
    sheet->setClientSecret(clientSecret);
    sheet->signInYoutube();
}

void ProgramOutputHost::shareToFacebook(const MovieOutput& output)
{
    if (bringRunningBuildForward())
        return;
    // The window signs in as it is made and shows itself once the user is signed in.
    auto* sheet = new FaceBookShareWindowController(QApplication::activeWindow());
    keepSheet(sheet, output);
    sheet->setUploadEnded(output.ended);
}

ProgramDocumentHost::ProgramDocumentHost() = default;

QStringList ProgramDocumentHost::recoveryFolders()
{
    // The state folder keeps the copies; the private cache and temporary folders take them when
    // it cannot (a full or read-only disk, a folder that is not the user's).
    const auto under = [](const QString& folder) {
        return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Recovery"));
    };
    // In order of preference; a folder that is not known gives an empty entry, so the list keeps
    // three.
    return {under(mv::stateFolder()), under(mv::privateCacheFolder()), under(mv::privateTemporaryFolder())};
}

ProgramDocumentHost::~ProgramDocumentHost()
{
    // The menus were built on the window and the controller, and the merge on the window's
    // slideshows, so both go before what they refer to; the controller is last.
    menus_.reset();
    openedMerge_.reset();
    windowController_.reset();
    controller_.reset();
}

void ProgramDocumentHost::makeDocumentController()
{
    if (controller_)
        return;
    controller_ = std::make_unique<MyDocumentController>(MyDocumentController::Parts {
        questions_,
        [this](SlideshowArrayPtr slideshows) {
            return std::make_unique<HBDocument>(std::move(slideshows),
                                                Document::Parts {progress_, questions_, &output_, &RunningWorkRegistry::shared()});
        },
        recoveryFolders()});
    controller_->setDocumentMade([this](Document& document) { documentMade(document); });
    controller_->setStateChanged([this] {
        if (menus_)
            menus_->updateWindowState();
    });
}

void ProgramDocumentHost::documentMade(Document& document)
{
    // The first document is opened before the menus exist; openUntitledDocument sets their effect
    // checks itself.
    if (menus_) {
        menus_->initLanguage();
        menus_->setEffectChecks(document.setEffectOption());
    }
}

void ProgramDocumentHost::openUntitledDocument()
{
    if (windowController_)
        return;
    makeDocumentController();
    Document& document = controller_->openUntitledDocument();
    MainWindowController::Parts parts;
    parts.slideshows = document.slideshows();
    parts.makers = parts_;
    // The real parts wherever no other part was given.
    const MainWindowPartMakers real = programPartMakers(*controller_);
    if (!parts.makers.timeline)
        parts.makers.timeline = real.timeline;
    if (!parts.makers.preview)
        parts.makers.preview = real.preview;
    if (!parts.makers.toolBar)
        parts.makers.toolBar = real.toolBar;
    if (!parts.makers.topBar)
        parts.makers.topBar = real.topBar;
    // A project read before the window existed is copied into the window's slideshow on a
    // worker, under the progress sheet.
    parts.openSlideshow = [this](KDSlideshowPtr opened) {
        // windowController_ is still null when this lambda is made; it is read only when a project
        // arrives. The new merge replaces an earlier one.
        openedMerge_ = std::make_unique<ProjectMerge>(windowController_->slideshows(),
                                                      std::vector<KDSlideshowPtr> {std::move(opened)}, progress_,
                                                      &RunningWorkRegistry::shared(), [] { });
    };
    windowController_ = std::make_unique<HBWindowController>(std::move(parts));
    windowController_->windowDidLoad();
    QMainWindow* window = windowController_->window();
    questions_.setWindow(window);
    KDProgressWinController::shareProgressController().setWindowForSheets(window);
    menus_ = std::make_unique<DocumentMenus>(*window, *controller_);
    menus_->setEndGuard([this](std::function<void()> proceed) { askBeforeEndingWork(std::move(proceed)); });
    // The window manager's close button under the build sheet takes the road of Quit.
    blockedClose_ = std::make_unique<BlockedWindowClose>(*window, [this] {
        if (RunningWorkRegistry::shared().hasWorkThatAsksBeforeEnding())
            if (QMainWindow* main = mainWindow())
                main->close();
    });
    // Runs after DocumentMenus is made, because it compares against the menu bar's items as they
    // are at that moment.
    leaveMenuKeysToMenus(*window);
    menus_->setEffectChecks(document.setEffectOption());
    HandoffMenuItems::follow(*menus_);
    windowController_->showWindow();
    // Zero delay puts the recovery offer into the event loop, after this method has returned and
    // the window was shown. The document controller may have been released by then, hence the
    // check.
    QTimer::singleShot(0, window, [this] {
        if (controller_)
            controller_->offerRecovery();
    });
}

bool ProgramDocumentHost::isCurrentDocumentEdited() const
{
    const Document* document = controller_ ? controller_->currentDocument() : nullptr;
    return document && document->isDocumentEdited();
}

void ProgramDocumentHost::reopenDocument(const QString& path)
{
    if (controller_)
        controller_->reopenDocument(path);
}

void ProgramDocumentHost::openDocument(const QString& path)
{
    if (!controller_)
        return;
    // A project still being opened (a second start handing over a file meanwhile) is merged
    // first; the next one follows it rather than being dropped.
    if (controller_->isBusy()) {
        // The timer belongs to the window, so a window destroyed meanwhile drops the waiting path.
        // Each turn goes back through openDocument, which looks at isBusy again and waits another
        // 100 ms if needed.
        if (QMainWindow* window = mainWindow())
            QTimer::singleShot(100, window, [this, path] {
                if (!isCurrentDocumentEdited()) {
                    openDocument(path);
                    return;
                }
                // Edited in the meantime: saved or thrown away first, as any open asks.
                askToSave([this, path](SavePromptAnswer answer) {
                    // A failed save keeps the current document and gives up the new path; so does
                    // any answer other than Save or DontSave.
                    if (answer == SavePromptAnswer::Save && !saveCurrentDocument())
                        return;
                    if (answer == SavePromptAnswer::DontSave)
                        clearCurrentDocumentChanges();
                    if (answer != SavePromptAnswer::Other)
                        openDocument(path);
                });
            });
        return;
    }
    controller_->openDocumentAtPath(path);
}

bool ProgramDocumentHost::saveCurrentDocument()
{
    return controller_ && controller_->saveDocument();
}

void ProgramDocumentHost::clearCurrentDocumentChanges()
{
    if (Document* document = controller_ ? controller_->currentDocument() : nullptr)
        document->updateChangeCount(Document::Change::Cleared);
}

void ProgramDocumentHost::askToSave(std::function<void(SavePromptAnswer)> answered)
{
    if (!controller_)
        return;
    controller_->askToSave([answered = std::move(answered)](SaveAnswer answer) {
        answered(answer == SaveAnswer::Save       ? SavePromptAnswer::Save
                 : answer == SaveAnswer::DontSave ? SavePromptAnswer::DontSave
                                                  : SavePromptAnswer::Other);
    });
}

void ProgramDocumentHost::askBeforeEndingWork(std::function<void()> proceed)
{
    // With nothing to ask about, proceed runs at once, inside this call; otherwise it runs later
    // from the box, if at all.
    if (!RunningWorkRegistry::shared().hasWorkThatAsksBeforeEnding()) {
        proceed();
        return;
    }
    // A second request while the question is open is dropped together with its proceed.
    if (endQuestionOpen_)
        return;
    endQuestionOpen_ = true;
    auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(),
                                mv::localizedString(QStringLiteral("Lan_QuitDuringBuild")));
    box->setInformativeText(mv::localizedString(QStringLiteral("Lan_QuitDuringBuildTip")));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    QPushButton* stop = box->addButton(mv::localizedString(QStringLiteral("Lan_StopBuildAndQuit")), QMessageBox::DestructiveRole);
    QPushButton* keep = box->addButton(mv::localizedString(QStringLiteral("Lan_KeepBuilding")), QMessageBox::RejectRole);
    // Enter and Escape both keep the build, so stopping it takes a deliberate choice.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    QObject::connect(box, &QMessageBox::finished, box, [this, box, stop, proceed = std::move(proceed)] {
        endQuestionOpen_ = false;
        if (box->clickedButton() != stop)
            return;
        // The build stops and its partial movie goes before the save question.
        RunningWorkRegistry::shared().cancelAndJoinAll();
        proceed();
    });
    box->open();
}

void ProgramDocumentHost::releaseMainWindowController()
{
    // What was built on the window goes first: the close handler, the menus, the window held by
    // questions_ and the merge into its slideshows. The document controller outlives them and is
    // left to releaseCurrentDocument.
    blockedClose_.reset();
    menus_.reset();
    questions_.setWindow(nullptr);
    openedMerge_.reset();
    windowController_.reset();
}

void ProgramDocumentHost::releaseCurrentDocument()
{
    controller_.reset();
}

QMainWindow* ProgramDocumentHost::mainWindow() const
{
    // Null before the window is made and after it is released, so callers check it.
    return windowController_ ? windowController_->window() : nullptr;
}
