// Test entry point of the timeline: a QApplication (the views draw text and take events), off
// screen unless a platform is named.
#include <QApplication>

#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The views start threads of their own (seeks, photo reads): a death test runs the binary
    // again for its statement rather than fork a process that has them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
