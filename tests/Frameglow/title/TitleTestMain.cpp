// Test entry point of the title editor: a QApplication on the main thread, so that its windows
// can be shown and driven.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Montavio"));
    return RUN_ALL_TESTS();
}
