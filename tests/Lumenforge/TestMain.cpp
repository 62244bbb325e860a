// Test entry point of the render library: a QGuiApplication, since movie frames carry subtitles
// drawn with fonts and compositions draw text. Without a display the offscreen platform serves.
// Settings live in memory.
#include <QGuiApplication>
#include <QMCodec.h>
#include <UserDefaults.h>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    QMInitCodec();
    const int result = RUN_ALL_TESTS();
    QMUnInitCodec();
    return result;
}
