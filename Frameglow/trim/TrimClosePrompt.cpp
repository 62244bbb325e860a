/*
 * Builds a three-button message box, opens it without blocking and turns the pressed button into a
 * TrimCloseAnswer, delivered by a queued call on the window. The box deletes itself on closing, so
 * the returned pointer must not be kept beyond that.
 */
#include "TrimClosePrompt.h"

#include <Localization.h>

#include <QMessageBox>
#include <QPushButton>

QMessageBox* showTrimClosePrompt(QWidget* window, std::function<void(TrimCloseAnswer)> answered)
{
    auto* prompt = new QMessageBox(window);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    prompt->setWindowModality(Qt::WindowModal);
    prompt->setWindowTitle(mv::localizedString(QStringLiteral("Lan_MovieTrim_CloseTitle")));
    prompt->setText(mv::localizedString(QStringLiteral("Lan_MovieTrim_CloseTitle")));
    prompt->setInformativeText(mv::localizedString(QStringLiteral("Lan_No_Cut")));
    QPushButton* trim = prompt->addButton(mv::localizedString(QStringLiteral("Lan_Trim")), QMessageBox::AcceptRole);
    QPushButton* noTrim =
        prompt->addButton(mv::localizedString(QStringLiteral("Lan_NoTrim")), QMessageBox::DestructiveRole);
    prompt->addButton(mv::localizedString(QStringLiteral("Lan_Cancel")), QMessageBox::RejectRole);
    prompt->setDefaultButton(trim);
    // The window is the context object: if it is destroyed first, the connection goes with it and
    // no answer is delivered.
    QObject::connect(prompt, &QMessageBox::finished, window, [window, prompt, trim, noTrim, answered] {
        const QAbstractButton* clicked = prompt->clickedButton();
        // Worked out now, while the box still exists, because the queued call runs later. Whatever
        // is not one of the two remembered buttons counts as Cancel.
        const TrimCloseAnswer answer = clicked == trim     ? TrimCloseAnswer::Trim
                                       : clicked == noTrim ? TrimCloseAnswer::NoTrim
                                                           : TrimCloseAnswer::Cancel;
        // Answered after the question has gone.
        QMetaObject::invokeMethod(window, [answered, answer] { answered(answer); }, Qt::QueuedConnection);
    });
    prompt->open();
    return prompt;
}
