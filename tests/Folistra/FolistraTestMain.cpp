// Test entry point of the media browser: a QApplication, off screen unless a platform is named,
// and settings kept in memory.
#include <UserDefaults.h>

#include <QApplication>
#include <QStandardPaths>

#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    return RUN_ALL_TESTS();
}
