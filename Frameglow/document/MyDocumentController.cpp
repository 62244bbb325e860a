#include "MyDocumentController.h"

#include "RecentProjects.h"

#include <Log.h>
#include <ProjectArchive.h>
#include <UserDefaults.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kNewDocumentKey = QStringLiteral("newDocument");

} // namespace

MyDocumentController::MyDocumentController(Parts parts)
    : parts_(std::move(parts))
{
}

MyDocumentController::~MyDocumentController() = default;

Document& MyDocumentController::makeDocument()
{
    auto& defaults = mv::UserDefaults::standard();
    const bool newRequested = defaults.boolForKey(kNewDocumentKey);
    if (newRequested)
        defaults.setBool(kNewDocumentKey, false);
    if (current_ && newRequested) {
        current_->clearSlideshows();
        if (current_->documentPath().isEmpty()) {
            current_->updateChangeCount(Document::Change::Cleared);
            current_->documentWillBeReused();
            return *current_;
        }
        // A fresh untitled document takes over the same list.
        auto fresh = parts_.makeDocument(current_->slideshows());
        current_ = std::move(fresh);
    } else if (current_) {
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
    if (stateChanged_)
        stateChanged_();
}

Document& MyDocumentController::openUntitledDocument()
{
    return current_ ? *current_ : makeDocument();
}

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
    parts_.questions.askToSave([this](SaveAnswer answer) {
        if (answer == SaveAnswer::DontSave || (answer == SaveAnswer::Save && saveDocument()))
            proceedNew();
    });
}

void MyDocumentController::proceedNew()
{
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
    parts_.questions.askToSave([this](SaveAnswer answer) {
        if (answer == SaveAnswer::DontSave || (answer == SaveAnswer::Save && saveDocument()))
            runOpenPanel();
    });
}

void MyDocumentController::runOpenPanel()
{
    if (const auto path = parts_.questions.chooseProjectToOpen())
        openDocumentAtPath(*path);
}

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
    auto project = readProjectFile(path);
    if (!project) {
        parts_.questions.showError(project.error());
        return false;
    }
    Document& document = makeDocument();
    document.undoManager().removeAllActions();
    document.setDocumentPath(path);
    document.readProject(std::move(project).value());
    document.updateChangeCount(Document::Change::Cleared);
    removeRecovery();
    RecentProjects::note(path);
    return true;
}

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
    current_->setDocumentPath(path);
    current_->updateChangeCount(Document::Change::Cleared);
    removeRecovery();
    RecentProjects::note(path);
    return true;
}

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

bool MyDocumentController::saveDocument()
{
    if (!current_ || isBusy())
        return false;
    if (current_->documentPath().isEmpty())
        return saveDocumentAs();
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
    if (QFileInfo(*path).suffix().isEmpty())
        *path += QLatin1Char('.') + QLatin1String(Document::kProjectExtension);
    return write(*path, Document::SaveOperation::SaveAs);
}

QString MyDocumentController::recoveryPath() const
{
    if (parts_.recoveryFolder.isEmpty())
        return {};
    return QDir(parts_.recoveryFolder).filePath(QStringLiteral("Untitled.") + QLatin1String(Document::kProjectExtension));
}

QString MyDocumentController::recoveryOriginPath() const
{
    if (parts_.recoveryFolder.isEmpty())
        return {};
    return QDir(parts_.recoveryFolder).filePath(QStringLiteral("Untitled.origin"));
}

void MyDocumentController::autosave()
{
    if (!current_ || isBusy() || !current_->isDocumentEdited())
        return;
    const QString path = recoveryPath();
    if (path.isEmpty() || !QDir().mkpath(parts_.recoveryFolder)) {
        MV_LOG_WARN("no folder for the recovery of the edited project");
        return;
    }
    // The user's own file is written only when the user saves: the copy is kept for a crash, and
    // the project stays edited. A project with a file notes where it belongs.
    if (const auto written = current_->writeToFile(path, Document::SaveOperation::Autosave); !written) {
        MV_LOG_WARN("autosave failed: {}", written.error().toStdString());
        return;
    }
    const QString origin = recoveryOriginPath();
    if (current_->documentPath().isEmpty()) {
        QFile::remove(origin);
        return;
    }
    QSaveFile file(origin);
    if (!file.open(QIODevice::WriteOnly) || file.write(current_->documentPath().toUtf8()) < 0 || !file.commit())
        MV_LOG_WARN("the recovery copy's project path could not be written");
}

void MyDocumentController::offerRecovery()
{
    const QString path = recoveryPath();
    if (path.isEmpty() || !QFileInfo::exists(path) || !current_)
        return;
    if (!parts_.questions.offerRecovery()) {
        removeRecovery();
        return;
    }
    auto project = readProjectFile(path);
    if (!project) {
        parts_.questions.showError(project.error());
        removeRecovery();
        return;
    }
    QString origin;
    if (QFile file(recoveryOriginPath()); file.open(QIODevice::ReadOnly))
        origin = QString::fromUtf8(file.readAll());
    Document& document = makeDocument();
    document.undoManager().removeAllActions();
    // A project that had a file belongs to it again; saving writes there.
    if (!origin.isEmpty())
        document.setDocumentPath(origin);
    document.readProject(std::move(project).value());
    // Restored, not saved: the project is edited until the user saves it.
    document.updateChangeCount(Document::Change::Done);
}

void MyDocumentController::closeDocument(std::function<void(bool proceed)> decided)
{
    if (!current_ || !current_->isDocumentEdited()) {
        removeRecovery();
        decided(true);
        return;
    }
    parts_.questions.askToSave([this, decided = std::move(decided)](SaveAnswer answer) {
        switch (answer) {
        case SaveAnswer::Save:
            decided(saveDocument());
            break;
        case SaveAnswer::DontSave:
            removeRecovery();
            decided(true);
            break;
        case SaveAnswer::Cancel:
            decided(false);
            break;
        }
    });
}

void MyDocumentController::removeRecovery()
{
    if (const QString path = recoveryPath(); !path.isEmpty())
        QFile::remove(path);
    if (const QString origin = recoveryOriginPath(); !origin.isEmpty())
        QFile::remove(origin);
}
