/*
 * Keeps the one live document and leads it through new, open, save, close and recovery. File
 * actions stop while a project is merging, ask about unsaved changes, and go on only after a save
 * that succeeded or changes given up. Changes reach notifyState through the document's observer,
 * which starts two timers; whichever fires first hands a recovery copy to the writer. The writer's
 * outcome comes back through the event queue. Saving, opening or discarding removes the copies,
 * while ending without questions writes a last one and waits for it.
 */
#include "MyDocumentController.h"

#include "ProgramInstance.h"
#include "RecentProjects.h"

#include <Localization.h>
#include <Log.h>
#include <ProjectArchive.h>
#include <UserDefaults.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

namespace {

const QString kNewDocumentKey = QStringLiteral("newDocument");

} // namespace

MyDocumentController::MyDocumentController(Parts parts)
    : parts_(std::move(parts))
    , store_(std::make_unique<RecoveryStore>(parts_.recoveryFolders,
                                             parts_.instance.isEmpty() ? ProgramInstance::current() : parts_.instance))
{
    writer_ = std::make_unique<AutosaveWriter>(*store_, [this](const AutosaveWriter::Outcome& outcome) {
        // The outcome is copied and queued to the thread of mainThreadContext_, because
        // autosaveWritten shows messages and changes autosaveTold_ without a lock.
        QMetaObject::invokeMethod(&mainThreadContext_, [this, outcome] { autosaveWritten(outcome); },
                                  Qt::QueuedConnection);
    });
    quietTimer_.setSingleShot(true);
    longestWaitTimer_.setSingleShot(true);
    QObject::connect(&quietTimer_, &QTimer::timeout, [this] { autosave(); });
    QObject::connect(&longestWaitTimer_, &QTimer::timeout, [this] { autosave(); });
}

MyDocumentController::~MyDocumentController()
{
    quietTimer_.stop();
    longestWaitTimer_.stop();
    // The observer holds a pointer to this controller, so it is taken off before the controller's
    // members go.
    if (current_)
        current_->setStateObserver({});
    // What was asked of the writer is done before it goes.
    writer_.reset();
}

// Gives an emptied document in one of three ways: the live one reused, a fresh one on the same
// slideshow list, or the very first one. Callers fill in path, stamp and change count themselves,
// and must read a new project before calling, since the old slideshows are cleared here.
Document& MyDocumentController::makeDocument()
{
    auto& defaults = mv::UserDefaults::standard();
    // The request is a stored setting that is cleared as soon as it is read, so it counts for one
    // call only.
    const bool newRequested = defaults.boolForKey(kNewDocumentKey);
    if (newRequested)
        defaults.setBool(kNewDocumentKey, false);
    if (current_ && newRequested) {
        current_->clearSlideshows();
        // An untitled document can serve again as it is. One with a path is replaced instead, so
        // that the new project does not inherit the old file.
        if (current_->documentPath().isEmpty()) {
            current_->updateChangeCount(Document::Change::Cleared);
            current_->documentWillBeReused();
            return *current_;
        }
        // A fresh untitled document takes over the same list.
        auto fresh = parts_.makeDocument(current_->slideshows());
        current_ = std::move(fresh);
    } else if (current_) {
        // Without a request for a new document, the live object stays even when it has a path.
        // Both reuse branches return before initialise, keeping the observer and window it already
        // has.
        current_->clearSlideshows();
        current_->documentWillBeReused();
        return *current_;
    } else {
        current_ = parts_.makeDocument(std::make_shared<SlideshowArray>());
    }
    initialise(*current_);
    notifyState();
    return *current_;
}

void MyDocumentController::setDocumentWindow(DocumentWindow* window)
{
    documentWindow_ = window;
    if (current_)
        current_->setWindow(window);
}

// Sets up a document that was just made. The documentMade_ callback comes last, so it meets a
// document that already has its window, observer and effect option.
void MyDocumentController::initialise(Document& document)
{
    document.setWindow(documentWindow_);
    document.setIndexOfcurrentSlideshow(0);
    document.setStateObserver([this] { notifyState(); });
    document.setEffectOption();
    if (documentMade_)
        documentMade_(document);
}

void MyDocumentController::notifyState()
{
    scheduleAutosave();
    if (stateChanged_)
        stateChanged_();
}

// Every change of the project restarts the quiet time; the longest wait runs from the first
// change that has no copy yet.
void MyDocumentController::scheduleAutosave()
{
    // An unedited project needs no copy, and once the program is ending no timer may start again.
    if (!current_ || !current_->isDocumentEdited() || ending_) {
        quietTimer_.stop();
        longestWaitTimer_.stop();
        return;
    }
    quietTimer_.start(parts_.autosaveDelayMs);
    // Only an idle timer is started, so steady editing cannot put the copy off for ever. With a
    // quiet time of 2 s and a longest wait of 10 s, a change every second still brings a copy
    // after 10 s.
    if (!longestWaitTimer_.isActive())
        longestWaitTimer_.start(parts_.autosaveLongestWaitMs);
}

// Puts the save question and passes the answer on. While questionOpen_ is set, autosave writes
// nothing and only starts its timers again.
void MyDocumentController::askToSave(std::function<void(SaveAnswer)> answered)
{
    questionOpen_ = true;
    parts_.questions.askToSave([this, answered = std::move(answered)](SaveAnswer answer) {
        // Reset before the answer is acted on, since that may replace the document or end in
        // another question.
        questionOpen_ = false;
        answered(answer);
        // Changes kept by Cancel get the copy that waited for the answer.
        scheduleAutosave();
    });
}

Document& MyDocumentController::openUntitledDocument()
{
    return current_ ? *current_ : makeDocument();
}

// The guard of the file actions: a project being merged must not be replaced or saved halfway.
bool MyDocumentController::isBusy() const
{
    return current_ && current_->isMerging();
}

void MyDocumentController::newDocument()
{
    if (!current_ || isBusy() || current_->isEmptyDocument())
        return;
    if (!current_->isDocumentEdited()) {
        proceedNew();
        return;
    }
    // Saved or thrown away, the new project follows; a save that did not happen stops it.
    askToSave([this](SaveAnswer answer) {
        // The order matters: saveDocument runs only for the answer Save, and its false, from a
        // failed write or a cancelled panel, keeps the current project.
        if (answer == SaveAnswer::DontSave || (answer == SaveAnswer::Save && saveDocument()))
            proceedNew();
    });
}

void MyDocumentController::proceedNew()
{
    // This setting is how makeDocument learns that a new project is wanted; it has to be set just
    // before the call, which clears it again.
    mv::UserDefaults::standard().setBool(kNewDocumentKey, true);
    Document& document = makeDocument();
    document.undoManager().removeAllActions();
    removeRecovery();
}

void MyDocumentController::openDocument()
{
    if (isBusy())
        return;
    if (!current_ || !current_->isDocumentEdited()) {
        runOpenPanel();
        return;
    }
    askToSave([this](SaveAnswer answer) {
        if (answer == SaveAnswer::DontSave || (answer == SaveAnswer::Save && saveDocument()))
            runOpenPanel();
    });
}

void MyDocumentController::runOpenPanel()
{
    if (const auto path = parts_.questions.chooseProjectToOpen())
        openDocumentAtPath(*path);
}

// Turns a readable file without slideshows into an error, so callers that get a value have at
// least one entry.
mv::Result<std::vector<KDSlideshowPtr>> MyDocumentController::readProjectFile(const QString& path)
{
    auto project = ProjectArchive::readDocumentFile(path);
    if (project && project.value().empty())
        return mv::fail(QStringLiteral("The file %1 holds no project.").arg(path));
    return project;
}

bool MyDocumentController::openDocumentAtPath(const QString& path)
{
    if (isBusy())
        return false;
    // Read before makeDocument clears the live slideshows: a file that cannot be read leaves the
    // current project as it was.
    auto project = readProjectFile(path);
    if (!project) {
        parts_.questions.showError(project.error());
        return false;
    }
    // Gathered now because the project is moved into the document below; the message waits until
    // the project is in place.
    const QStringList missing = DocumentRules::missingMediaFiles(project.value());
    Document& document = makeDocument();
    document.undoManager().removeAllActions();
    document.setFileStamp(FileStamp::of(path));
    document.setDocumentPath(path);
    document.readProject(std::move(project).value());
    document.updateChangeCount(Document::Change::Cleared);
    removeRecovery();
    RecentProjects::note(path);
    if (!missing.isEmpty())
        parts_.questions.showError(DocumentRules::missingMediaMessage(document.displayName(), missing));
    return true;
}

void MyDocumentController::openRecentDocument(const QString& path)
{
    if (!current_ || isBusy())
        return;
    // Checked before the save question, so that nobody has to decide about their changes for a
    // file that is gone.
    if (!QFileInfo(path).isFile()) {
        parts_.questions.showError(mv::localizedString(QStringLiteral("Lan_RecentMissing"))
                                       .arg(QFileInfo(path).fileName(), QFileInfo(path).absolutePath()));
        return;
    }
    if (!current_->isDocumentEdited()) {
        openDocumentAtPath(path);
        return;
    }
    askToSave([this, path](SaveAnswer answer) {
        if (answer == SaveAnswer::DontSave || (answer == SaveAnswer::Save && saveDocument()))
            openDocumentAtPath(path);
    });
}

// Puts a file's project into the live document through reopenProject, without makeDocument. It
// asks nothing about unsaved changes, so a caller that wants them kept has to ask first.
bool MyDocumentController::reopenDocument(const QString& path)
{
    if (!current_ || isBusy())
        return false;
    const auto project = readProjectFile(path);
    if (!project) {
        parts_.questions.showError(project.error());
        return false;
    }
    current_->reopenProject(project.value());
    current_->undoManager().removeAllActions();
    // The live project is now the file's: saving must write there, not over the previous file.
    current_->setFileStamp(FileStamp::of(path));
    current_->setDocumentPath(path);
    current_->updateChangeCount(Document::Change::Cleared);
    removeRecovery();
    RecentProjects::note(path);
    return true;
}

// The last step of both saves; current_ must be set. On a failure the project stays edited and its
// recovery copies remain, and only a written file clears them and enters the recent list.
bool MyDocumentController::write(const QString& path, Document::SaveOperation operation)
{
    const auto written = current_->writeToFile(path, operation);
    if (!written) {
        parts_.questions.showError(written.error());
        return false;
    }
    current_->updateChangeCount(Document::Change::Cleared);
    removeRecovery();
    RecentProjects::note(path);
    return true;
}

// Returns true only when the project was written. The save questions rely on this to decide
// whether the next step may follow.
bool MyDocumentController::saveDocument()
{
    if (!current_ || isBusy())
        return false;
    if (current_->documentPath().isEmpty())
        return saveDocumentAs();
    // Someone else wrote the file since: their work is not thrown away unasked.
    if (current_->fileChangedOnDisk()) {
        switch (parts_.questions.askToSaveOverChangedFile(current_->documentPath())) {
        case ChangedFileAnswer::SaveOver:
            break;
        case ChangedFileAnswer::SaveAs:
            return saveDocumentAs();
        case ChangedFileAnswer::Cancel:
            return false;
        }
    }
    return write(current_->documentPath(), Document::SaveOperation::Save);
}

bool MyDocumentController::saveDocumentAs()
{
    if (!current_ || isBusy())
        return false;
    const QString suggested = current_->displayName() + QLatin1Char('.') + QLatin1String(Document::kProjectExtension);
    auto path = parts_.questions.chooseProjectSavePath(suggested);
    if (!path || path->isEmpty())
        return false;
    // Only a name without any suffix gets the project extension: "Trip" is completed, while
    // "Trip.v2" already counts as having one and stays.
    if (QFileInfo(*path).suffix().isEmpty())
        *path += QLatin1Char('.') + QLatin1String(Document::kProjectExtension);
    return write(*path, Document::SaveOperation::SaveAs);
}

// The name joins the program instance and a key made from the project's path, in the preferred
// folder. Without such a folder or a document the path is empty.
QString MyDocumentController::recoveryPath() const
{
    const QString folder = store_->preferredFolder();
    if (folder.isEmpty() || !current_)
        return {};
    return QDir(folder).filePath(QStringLiteral("%1_%2.%3")
                                     .arg(parts_.instance.isEmpty() ? ProgramInstance::current() : parts_.instance,
                                          RecoveryStore::keyFor(current_->documentPath()),
                                          QLatin1String(Document::kProjectExtension)));
}

void MyDocumentController::autosave()
{
    // Either timer may have led here, so both are stopped; the other would otherwise write the
    // same changes again.
    quietTimer_.stop();
    longestWaitTimer_.stop();
    if (!current_ || !current_->isDocumentEdited() || store_->folders().isEmpty())
        return;
    // A save question decides what becomes of the changes; the copy waits for its answer. A
    // project being merged is not whole yet.
    if (questionOpen_ || isBusy()) {
        // Both timers start afresh, so the attempt is repeated until the question is answered or
        // the merge is over.
        scheduleAutosave();
        return;
    }
    writeCopy();
}

void MyDocumentController::writeCopy()
{
    // The data is taken from the document here, before the writer gets it, so the writer works on
    // its own bytes and not on the live project. A failure is only logged, and the project stays
    // edited.
    auto data = current_->projectData();
    if (!data) {
        MV_LOG_ERROR("the project cannot be copied for recovery: {}", data.error().toStdString());
        return;
    }
    RecoveryCopy facts;
    facts.projectPath = current_->documentPath();
    facts.name = current_->displayName();
    // The stamp travels with the copy, so that a restored project still knows which state of its
    // file it came from.
    facts.fileStamp = current_->fileStamp();
    writer_->write(RecoveryStore::keyFor(facts.projectPath), std::move(data).value(), facts);
}

void MyDocumentController::finishAutosaves()
{
    writer_->waitUntilDone();
}

// The user hears of a fallback or a failure once, and again only after the copies were back in
// their place in between.
void MyDocumentController::autosaveWritten(const AutosaveWriter::Outcome& outcome)
{
    // A copy in its preferred place resets the memory, so later trouble is told again. After a
    // fallback, a second fallback, a failure and another fallback, the user has seen two messages,
    // for the first and the third.
    if (outcome.written && !outcome.where.fellBack) {
        autosaveTold_ = AutosaveTold::Nothing;
        return;
    }
    if (outcome.written) {
        if (autosaveTold_ != AutosaveTold::Nothing)
            return;
        autosaveTold_ = AutosaveTold::FellBack;
        parts_.questions.showError(mv::localizedString(QStringLiteral("Lan_AutosaveFellBack"))
                                       .arg(store_->preferredFolder(), outcome.where.preferredFailure,
                                            outcome.where.folder));
        return;
    }
    if (autosaveTold_ == AutosaveTold::Failed)
        return;
    autosaveTold_ = AutosaveTold::Failed;
    parts_.questions.showError(mv::localizedString(QStringLiteral("Lan_AutosaveFailed")).arg(outcome.failure));
}

void MyDocumentController::offerRecovery()
{
    if (!current_)
        return;
    // A project opened at the start is merged first; the offer follows.
    if (isBusy()) {
        // Tries again every 100 ms until the merge is over. The call is bound to
        // mainThreadContext_, so it lapses if that object goes first.
        QTimer::singleShot(100, &mainThreadContext_, [this] { offerRecovery(); });
        return;
    }
    // Writes that were cut off are cleared away before the leftovers are listed and offered.
    store_->removeCutOffWrites();
    for (const RecoveryCopy& copy : store_->leftovers()) {
        const bool wanted = parts_.questions.offerRecovery(copy);
        // The program is ending under the question: the copy stays as it was.
        if (ending_)
            return;
        if (!wanted) {
            // Not wanted now, and perhaps later: kept out of the way, never deleted.
            if (const auto aside = store_->setAside(copy); !aside)
                MV_LOG_WARN("the recovery copy cannot be set aside: {}", aside.error().toStdString());
            continue;
        }
        // Only one project can be live, so the first restored copy ends the round and the rest
        // stay where they are. A copy that fails to restore lets the next one be offered.
        if (restore(copy))
            return;
    }
}

// Restores one copy: the project is read into the live document, edited, and belongs to its file
// again; the copy becomes this program's. A copy that cannot be read is set aside and named.
bool MyDocumentController::restore(const RecoveryCopy& copy)
{
    auto project = readProjectFile(copy.path);
    if (!project) {
        const auto aside = store_->setAside(copy);
        parts_.questions.showError(mv::localizedString(QStringLiteral("Lan_RecoveryUnreadable"))
                                       .arg(copy.name, project.error(), aside ? aside.value() : copy.path));
        return false;
    }
    const QStringList missing = DocumentRules::missingMediaFiles(project.value());
    Document& document = makeDocument();
    document.undoManager().removeAllActions();
    // The stamp kept with the copy is used, not the file's present one, so a change made to the
    // file in the meantime is not hidden.
    document.setFileStamp(copy.fileStamp);
    if (!copy.projectPath.isEmpty())
        document.setDocumentPath(copy.projectPath);
    document.readProject(std::move(project).value());
    // When the copy cannot be taken over under this program's key, it is set aside, so that the
    // next start does not offer it as a leftover again.
    if (!store_->takeOver(copy, RecoveryStore::keyFor(copy.projectPath)))
        store_->setAside(copy);
    // Restored, not saved: the project is edited until the user saves it.
    document.updateChangeCount(Document::Change::Done);
    if (!missing.isEmpty())
        parts_.questions.showError(DocumentRules::missingMediaMessage(document.displayName(), missing));
    return true;
}

// Calls `decided` once on every path. Save passes on the result of saveDocument, so a failed or
// cancelled save keeps the window open; an unedited project closes unasked.
void MyDocumentController::closeDocument(std::function<void(bool proceed)> decided)
{
    if (!current_ || !current_->isDocumentEdited()) {
        removeRecovery();
        decided(true);
        return;
    }
    askToSave([this, decided = std::move(decided)](SaveAnswer answer) {
        switch (answer) {
        case SaveAnswer::Save:
            decided(saveDocument());
            break;
        case SaveAnswer::DontSave:
            // Changes thrown away on purpose must not come back as an offer at the next start.
            removeRecovery();
            decided(true);
            break;
        case SaveAnswer::Cancel:
            decided(false);
            break;
        }
    });
}

void MyDocumentController::endWithoutQuestions()
{
    // Set first, since it keeps scheduleAutosave from starting the timers again and makes
    // offerRecovery leave its copy alone.
    ending_ = true;
    quietTimer_.stop();
    longestWaitTimer_.stop();
    // An open save question has not been answered: the changes are kept for the next start.
    if (current_ && current_->isDocumentEdited() && !isBusy() && !store_->folders().isEmpty())
        writeCopy();
    // Waits for the writer, because the program may end right after this returns and would cut off
    // the last copy.
    finishAutosaves();
}

// The copies of this program go: the project was saved, or its changes thrown away.
void MyDocumentController::removeRecovery()
{
    // The timers stop before the copies go; one still running could write a copy of changes that
    // are already settled.
    quietTimer_.stop();
    longestWaitTimer_.stop();
    writer_->removeAll();
}
