// Montavio's entry point: logging, the catalogue version, then the application delegate's
// start-up, the event loop until the last window closes, and the shut-down.
#include "AppDelegate.h"
#include "KDProgressWinController.h"
#include "ProgramHost.h"
#include "RunningWork.h"
#include "SingleInstance.h"
#include "StartupStores.h"

#include <Log.h>
#include <QuartzManager.h>
#include <Setwell.h>

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv)
{
    mv::initLogging({mv::defaultLogFolder()});

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Montavio"));
    QApplication::setApplicationVersion(QStringLiteral(MONTAVIO_VERSION));
    QApplication::setQuitOnLastWindowClosed(true);

    QStringList files;
    for (const QString& argument : app.arguments().mid(1))
        files.append(QFileInfo(argument).absoluteFilePath());
    SingleInstance instance(QStringLiteral("Montavio.socket"));
    if (instance.handOver(files))
        return 0;

    // Every effect catalogue made from here on is read with version 2.
    QuartzManager::useVersion(2);

    ProgramCodecLayer codec;
    ProgramDocumentHost documents;
    DefaultStartupStores stores;
    AppDelegate delegate({codec, documents, stores, RunningWorkRegistry::shared(), Setwell::movieFolder(),
                          QFileInfo(QApplication::applicationFilePath()).fileName()});
    delegate.start();

    instance.listen();
    QObject::connect(&instance, &SingleInstance::fileRequested, &app,
                     [&delegate](const QString& path) { delegate.openFile(path); });
    documents.openUntitledDocument();
    for (const QString& file : files)
        delegate.openFile(file);

    const int status = QApplication::exec();
    delegate.terminate();
    KDProgressWinController::destroyProgressController();
    mv::flushLog();
    return status;
}
