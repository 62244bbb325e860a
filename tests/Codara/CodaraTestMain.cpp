// Test entry point of the codec layer: a QGuiApplication, since subtitles are drawn with fonts.
// Without a display the offscreen platform serves.
#include <QGuiApplication>

#include <QMCodec.h>
#include <UserDefaults.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    QMInitCodec();
    const int result = RUN_ALL_TESTS();
    QMUnInitCodec();
    return result;
}
