// Test entry point of the program tests: a home of their own, then the QApplication the program
// runs in, set up as the program's own entry point sets it up.
#include "ProgramHands.h"

#include <QuartzManager.h>

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    hands::ProgramHome home;
    hands::setScreenshotFolder(QStringLiteral(PROGRAM_SCREENSHOT_DIR));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Montavio"));
    QApplication::setQuitOnLastWindowClosed(false);
    QuartzManager::useVersion(2);
    return RUN_ALL_TESTS();
}
