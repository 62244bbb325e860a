/*
 * Adds a yes and a no button to the caller's message box and shows it without waiting for the
 * answer.
 */
#include "TwoButtonQuestion.h"

#include <Localization.h>

#include <QMessageBox>
#include <QPushButton>

void askWithTwoButtons(QMessageBox* box, const char* yesKey, const char* noKey, std::function<void(bool yes)> answered)
{
    QPushButton* yes = box->addButton(mv::localizedString(QLatin1String(yesKey)), QMessageBox::AcceptRole);
    box->addButton(mv::localizedString(QLatin1String(noKey)), QMessageBox::RejectRole);
    box->setDefaultButton(yes);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Anything but the yes button answers false, Escape included; the box is still alive during
    // the call.
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, yes, answered = std::move(answered)] { answered(box->clickedButton() == yes); });
    box->show();
}
