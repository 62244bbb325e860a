// Test entry point of the recording window: a QApplication on the main thread, and a home of its
// own, since recordings go into the user's Movies folder.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_VIDEOS_DIR");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Montavio"));
    return RUN_ALL_TESTS();
}
