// Test entry point of the program tests: a home of their own, then the QApplication the program
// runs in, set up as the program's own entry point sets it up. The main thread is the program's:
// it runs the event loop from start to end, while the tests go their road on a thread of their
// own and reach the program as a user does, through the X server.
#include "ProgramRun.h"

#include <QuartzManager.h>

#include <QApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <thread>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    hands::ProgramHome home;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Montavio"));
    // The program's window closes at Quit, and the next start opens another in the same process.
    QApplication::setQuitOnLastWindowClosed(false);
    QuartzManager::useVersion(2);

    int status = 1;
    std::thread road([&status] {
        status = RUN_ALL_TESTS();
        QMetaObject::invokeMethod(qApp, [] { QApplication::exit(0); }, Qt::QueuedConnection);
    });
    QApplication::exec();
    road.join();
    return status;
}
