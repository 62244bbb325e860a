/*
 * Puts the document's questions to the user with Qt message boxes and file dialogs, and turns each
 * outcome into an answer value. The save question and the errors are opened without waiting: the
 * call returns at once, and the save answer arrives later through the callback. The file dialogs,
 * the recovery offer and the changed-file question block until the user has decided, so their
 * answers are return values. Merge progress is passed on to the program's shared progress
 * controller.
 */
#include "WidgetDocumentQuestions.h"

#include "Document.h"
#include "KDProgressWinController.h"

#include <Localization.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace {

QString projectFilter()
{
    return QStringLiteral("Montavio (*.%1)").arg(QLatin1String(Document::kProjectExtension));
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

void WidgetDocumentQuestions::askToSave(std::function<void(SaveAnswer)> answered)
{
    // On the heap, because open() returns while the box is still showing; WA_DeleteOnClose then
    // frees it. A box on the stack would vanish as soon as this function returned.
    auto* box = new QMessageBox(QMessageBox::Information, mv::localizedString(QStringLiteral("Lan_Information")),
                                mv::localizedString(QStringLiteral("Lan_SavePromp")));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    QPushButton* save = box->addButton(mv::localizedString(QStringLiteral("Lan_Save")), QMessageBox::AcceptRole);
    QPushButton* dontSave = box->addButton(mv::localizedString(QStringLiteral("Lan_NoSave")), QMessageBox::DestructiveRole);
    box->addButton(mv::localizedString(QStringLiteral("Lan_Cancel")), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    // The box is also the connection's context, so the callback goes away with it. The callback is
    // moved into the lambda because askToSave has returned by the time it runs.
    QObject::connect(box, &QMessageBox::finished, box, [box, save, dontSave, answered = std::move(answered)] {
        const auto* clicked = box->clickedButton();
        // Whatever is neither Save nor Don't Save counts as Cancel, including a box dismissed with
        // Escape, so unsaved work is not given up by accident.
        answered(clicked == save ? SaveAnswer::Save : clicked == dontSave ? SaveAnswer::DontSave : SaveAnswer::Cancel);
    });
    box->open();
}

std::optional<QString> WidgetDocumentQuestions::chooseProjectToOpen()
{
    const QString path = QFileDialog::getOpenFileName(window_, QString(), documentsFolder(), projectFilter());
    // The dialog returns an empty path when the user cancels; callers see that as no value rather
    // than as a path.
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

std::optional<QString> WidgetDocumentQuestions::chooseProjectSavePath(const QString& suggestedName)
{
    const QString path = QFileDialog::getSaveFileName(window_, QString(), QDir(documentsFolder()).filePath(suggestedName),
                                                      projectFilter());
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

// Blocks in exec() and answers true only for the Restore button. Escape or closing the box answers
// false, the same as choosing to set the copy aside.
bool WidgetDocumentQuestions::offerRecovery(const RecoveryCopy& copy)
{
    QMessageBox box(QMessageBox::Question, mv::localizedString(QStringLiteral("Lan_Information")),
                    mv::localizedString(QStringLiteral("Lan_RecoveryOffer")).arg(copy.name), QMessageBox::NoButton,
                    window_);
    const QString when = QLocale().toString(copy.written, QLocale::ShortFormat);
    // A project never saved has no path to show, so its text takes only the time. The two-argument
    // arg() fills both places in one pass, so a percent sign in the path is not mistaken for a
    // placeholder.
    box.setInformativeText(copy.projectPath.isEmpty()
                               ? mv::localizedString(QStringLiteral("Lan_RecoveryOfferUntitled")).arg(when)
                               : mv::localizedString(QStringLiteral("Lan_RecoveryOfferFile")).arg(when, copy.projectPath));
    QPushButton* restore = box.addButton(mv::localizedString(QStringLiteral("Lan_Restore")), QMessageBox::AcceptRole);
    box.addButton(mv::localizedString(QStringLiteral("Lan_SetAside")), QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    box.exec();
    return box.clickedButton() == restore;
}

ChangedFileAnswer WidgetDocumentQuestions::askToSaveOverChangedFile(const QString& path)
{
    QMessageBox box(QMessageBox::Warning, mv::localizedString(QStringLiteral("Lan_Information")),
                    mv::localizedString(QStringLiteral("Lan_FileChangedOnDisk")).arg(QFileInfo(path).fileName()),
                    QMessageBox::NoButton, window_);
    box.setInformativeText(mv::localizedString(QStringLiteral("Lan_FileChangedOnDiskTip")));
    QPushButton* saveOver = box.addButton(mv::localizedString(QStringLiteral("Lan_SaveAnyway")), QMessageBox::DestructiveRole);
    QPushButton* saveAs = box.addButton(mv::localizedString(QStringLiteral("Lan_Save_As...")), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(mv::localizedString(QStringLiteral("Lan_Cancel")), QMessageBox::RejectRole);
    // Enter picks Save As, which leaves the changed file alone; overwriting it takes a deliberate
    // click. Escape is tied to Cancel.
    box.setDefaultButton(saveAs);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == saveOver ? ChangedFileAnswer::SaveOver
         : box.clickedButton() == saveAs   ? ChangedFileAnswer::SaveAs
                                           : ChangedFileAnswer::Cancel;
}

void WidgetDocumentQuestions::showError(const QString& message)
{
    auto* box = new QMessageBox(QMessageBox::Warning, mv::localizedString(QStringLiteral("Lan_Information")), message,
                                QMessageBox::Ok, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window modality needs a parent to block, so without a window the box blocks the whole
    // application instead.
    box->setWindowModality(window_ ? Qt::WindowModal : Qt::ApplicationModal);
    box->open();
}

void WidgetDocumentQuestions::openURL(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

void SheetMergeProgress::start(const QString& message)
{
    // The merge gives no title and passes true as the last argument, where SheetImportProgress
    // passes false.
    KDProgressWinController::shareProgressController().startUpProgressWin(message, QString(), true);
}

void SheetMergeProgress::close()
{
    KDProgressWinController::shareProgressController().closeProgressWin();
}
