// Test entry point of the player view: a QApplication on the main thread, so that the frames the
// worker hands back arrive while a test spins the event loop.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
