#include "ProgramHost.h"

#include "KDProgressWinController.h"

#include <Localization.h>
#include <Log.h>
#include <QMCodec.h>

#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

void ProgramCodecLayer::initialize()
{
    QMInitCodec();
}

void ProgramCodecLayer::shutDown()
{
    QMUnInitCodec();
}

ProgramDocumentHost::ProgramDocumentHost() = default;
ProgramDocumentHost::~ProgramDocumentHost() = default;

void ProgramDocumentHost::makeDocumentController() { }

void ProgramDocumentHost::openUntitledDocument()
{
    if (mainWindow_)
        return;
    mainWindow_ = std::make_unique<QMainWindow>();
    mainWindow_->setObjectName(QStringLiteral("MainWindow"));
    mainWindow_->setWindowTitle(QStringLiteral("Montavio"));
    auto* placeholder = new QLabel(QStringLiteral("Montavio"), mainWindow_.get());
    placeholder->setAlignment(Qt::AlignCenter);
    mainWindow_->setCentralWidget(placeholder);
    mainWindow_->resize(1024, 640);
    KDProgressWinController::shareProgressController().setWindowForSheets(mainWindow_.get());
    mainWindow_->show();
}

bool ProgramDocumentHost::isCurrentDocumentEdited() const
{
    return false;
}

void ProgramDocumentHost::reopenDocument(const QString& path)
{
    MV_LOG_WARN("projects cannot be read yet: {}", path.toStdString());
}

void ProgramDocumentHost::saveCurrentDocument() { }

void ProgramDocumentHost::clearCurrentDocumentChanges() { }

void ProgramDocumentHost::askToSave(std::function<void(SavePromptAnswer)> answered)
{
    auto* box = new QMessageBox(QMessageBox::Information, mv::localizedString(QStringLiteral("Lan_Information")),
                                mv::localizedString(QStringLiteral("Lan_SavePromp")));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    QPushButton* save = box->addButton(mv::localizedString(QStringLiteral("Lan_Save")), QMessageBox::AcceptRole);
    QPushButton* dontSave = box->addButton(mv::localizedString(QStringLiteral("Lan_NoSave")), QMessageBox::DestructiveRole);
    box->setDefaultButton(save);
    QObject::connect(box, &QMessageBox::finished, box, [box, save, dontSave, answered = std::move(answered)] {
        const auto* clicked = box->clickedButton();
        answered(clicked == save ? SavePromptAnswer::Save
                                 : clicked == dontSave ? SavePromptAnswer::DontSave : SavePromptAnswer::Other);
    });
    box->open();
}

void ProgramDocumentHost::releaseMainWindowController()
{
    mainWindow_.reset();
}

void ProgramDocumentHost::releaseCurrentDocument() { }

QMainWindow* ProgramDocumentHost::mainWindow() const
{
    return mainWindow_.get();
}
