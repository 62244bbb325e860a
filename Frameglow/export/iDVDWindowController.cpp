/*
 * Passes a finished movie to the disc program and shows an error panel for an outcome other than a
 * burned disc.
 */
#include "iDVDWindowController.h"

#include "ExportMessages.h"

#include <DiscBurnProgram.h>
#include <HandoffSettings.h>

#include <QPointer>

void iDVDWindowController::movieBuilt(const QString& path)
{
    // The result may arrive after the sheet is gone; the guarded pointer then reads null and the
    // result is dropped.
    QPointer<iDVDWindowController> self(this);
    DiscBurnProgram::run(HandoffSettings::discCommand(path), [self, path](const DiscBurnResult& result) {
        // A program that did not start has no exit code, so -1 stands in for it below.
        if (result.status == DiscBurnStatus::Burned || !self)
            return;
        // The movie stays where it was built.
        const int number = result.status == DiscBurnStatus::NotStarted ? -1 : result.exitCode;
        const QString detail = result.detail.isEmpty() && result.status == DiscBurnStatus::NotConfigured
            ? QStringLiteral("no disc program is set")
            : result.detail;
        self->messages().showHandoffError(QStringLiteral("AttachAScript Error"),
                                          DiscBurnProgram::errorMessage(number, handlerName(), {path}, detail));
    });
}
