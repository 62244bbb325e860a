// Test entry point for libraries without widgets: a QCoreApplication on the main thread, so
// that work queued to the main thread runs while a test spins the event loop.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
