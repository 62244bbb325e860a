// Test entry point of the trim editors: a QApplication on the main thread, so that work queued
// to the main thread runs while a test spins the event loop.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Montavio"));
    return RUN_ALL_TESTS();
}
