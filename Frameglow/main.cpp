// Montavio's entry point: logging, the catalogue version, then the application delegate's
// start-up, the event loop until the last window closes, and the shut-down, which waits for the
// settings to reach their file.
#include "ProgramLook.h"
#include "ProgramSession.h"
#include "SingleInstance.h"

#include <Log.h>
#include <QuartzManager.h>
#include <UserDefaults.h>

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv)
{
    mv::initLogging({mv::defaultLogFolder()});

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Montavio"));
    QApplication::setApplicationVersion(QStringLiteral(MONTAVIO_VERSION));
    QApplication::setQuitOnLastWindowClosed(true);
    ProgramLook::apply();

    QStringList files;
    for (const QString& argument : app.arguments().mid(1))
        files.append(QFileInfo(argument).absoluteFilePath());
    SingleInstance instance(QStringLiteral("Montavio.socket"));
    if (instance.handOver(files))
        return 0;

    // Every effect catalogue made from here on is read with version 2.
    QuartzManager::useVersion(2);

    ProgramSession session;
    session.start(files);
    instance.listen();
    QObject::connect(&instance, &SingleInstance::fileRequested, &app,
                     [&session](const QString& path) { session.openFile(path); });

    const int status = QApplication::exec();
    session.terminate();
    mv::UserDefaults::standard().waitUntilWritten();
    mv::flushLog();
    return status;
}
