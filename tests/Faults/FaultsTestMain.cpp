// Test entry point of the fault tests. Started with "--run <photo folder> <autosave delay>", the
// program is a run of the document layer that the tests drive and kill (see ProgramRun.h).
#include "ProgramRun.h"

#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (argc == 4 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--run")) {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Montavio"));
        return runProgramRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
    }
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Montavio"));
    return RUN_ALL_TESTS();
}
