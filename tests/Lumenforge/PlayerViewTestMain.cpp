// Test entry point of the preview player view: a QApplication for the widget, on the X server
// when there is one and the offscreen platform otherwise. Settings live in memory.
#include <QApplication>
#include <QMCodec.h>
#include <UserDefaults.h>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    QMInitCodec();
    const int result = RUN_ALL_TESTS();
    QMUnInitCodec();
    return result;
}
