// Test entry point of the upload windows: a QApplication on the main thread (off screen).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Montavio"));
    return RUN_ALL_TESTS();
}
