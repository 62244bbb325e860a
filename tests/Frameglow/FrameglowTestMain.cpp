// Test entry point of the program's code: a QApplication on the main thread, so that windows
// can be shown and work queued to the main thread runs while a test spins the event loop.
#include "DocumentSaveLoop.h"

#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--save-loop"))
        return runDocumentSaveLoop(QString::fromLocal8Bit(argv[2]));
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Montavio"));
    return RUN_ALL_TESTS();
}
