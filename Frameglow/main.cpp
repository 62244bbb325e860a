// Montavio's entry point: logging, the lock that keeps one program per user (a later start hands
// its files to the running one and ends), the catalogue version, then the application
// delegate's start-up, the event loop until the last window closes, and the shut-down, which
// waits for the settings to reach their file.
#include "ProgramLook.h"
#include "ProgramSession.h"
#include "SingleInstance.h"
#include "TerminationSignals.h"
#include "UnfinishedFiles.h"

#include <Log.h>
#include <QuartzManager.h>
#include <UserDefaults.h>

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <utility>

int main(int argc, char** argv)
{
    mv::initLogging({mv::defaultLogFolder()});
    // Before anything else: two programs at once would share the user's projects unawares.
    SingleInstance instance(SingleInstance::defaultLockPath(), SingleInstance::defaultSocketPath());
    const bool first = instance.lock();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Montavio"));
    QApplication::setApplicationVersion(QStringLiteral(MONTAVIO_VERSION));
    QApplication::setQuitOnLastWindowClosed(true);
    ProgramLook::apply();

    QStringList files;
    for (const QString& argument : app.arguments().mid(1))
        files.append(QFileInfo(argument).absoluteFilePath());
    if (!first && instance.handOver(files))
        return 0;
    if (!instance.isFirst()) {
        std::fprintf(stderr, "Montavio is already running but does not answer.\n");
        return 1;
    }
    // No other program of the user runs: what a crash left half written goes.
    UnfinishedFiles::shared().cleanUpAfterCrash();
    // Files handed over while the session starts wait for it.
    bool started = false;
    QStringList handedOver;
    ProgramSession* running = nullptr;
    QObject::connect(&instance, &SingleInstance::fileRequested, &app, [&](const QString& path) {
        if (started)
            running->openFile(path);
        else
            handedOver.append(path);
    });
    instance.listen();

    // Every effect catalogue made from here on is read with version 2.
    QuartzManager::useVersion(2);

    ProgramSession session;
    running = &session;
    session.start(files);
    started = true;
    for (const QString& path : std::exchange(handedOver, {}))
        session.openFile(path);
    // Logout, shutdown or a terminal end the program as Quit does, without questions.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, [&session] { session.endWithoutQuestions(); });

    const int status = QApplication::exec();
    session.terminate();
    mv::UserDefaults::standard().waitUntilWritten();
    mv::flushLog();
    return status;
}
