/*
 * Composes the alert's words apart from the box, so they can be had without a window. The box is
 * application modal but opened with show(), which returns at once.
 */
#include "ImportAlert.h"

#include <Localization.h>

#include <QMessageBox>
#include <QPushButton>

ImportAlertText importAlertText(const QList<UnusableFile>& files)
{
    if (files.size() == 1) {
        const UnusableFile& file = files.front();
        return {mv::localizedString(QStringLiteral("Lan_NotSupportTip")).replace(QLatin1String("%@"), file.path),
                file.reason};
    }
    QStringList lines;
    // The two-argument arg() fills both places in one pass, so a path containing "%2" is kept as
    // it is.
    for (const UnusableFile& file : files)
        lines.append(QStringLiteral("%1: %2").arg(file.path, file.reason));
    return {mv::localizedString(QStringLiteral("Lan_ImportFilesNotAdded")), lines.join(QLatin1Char('\n'))};
}

QMessageBox* showUnusableFilesAlert(const QList<UnusableFile>& files)
{
    const ImportAlertText words = importAlertText(files);
    auto* alert = new QMessageBox(QMessageBox::Critical, QString(), words.text, QMessageBox::NoButton);
    alert->setInformativeText(words.informativeText);
    alert->addButton(mv::localizedString(QStringLiteral("Lan_OK")), QMessageBox::AcceptRole);
    alert->setWindowModality(Qt::ApplicationModal);
    // The returned pointer dangles once the alert is closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->show();
    return alert;
}
