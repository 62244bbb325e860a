// Test entry point of the skin: a QGuiApplication, since title templates and the watermark draw
// text. Without an X display the tests use Qt's offscreen platform.
#include "SkinFixture.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    SkinFixture::release();
    return result;
}
